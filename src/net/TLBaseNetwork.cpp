/*
 * Turns a prepared TLRequestSetup into a platform HTTP request, runs it, and hands the outcome to
 * a delegate as one TLNetworkResult. requestWithSetup() builds the request and starts it; a
 * blocking exchange is read on the spot, an asynchronous one comes back through
 * didRequestFinished() or didRequestFailed(). All of these end in doneDataToTargetWithDic(), which
 * picks didFail or didSuccess by whether an error is set. isCancel_ is the shared gate: it starts
 * true, is cleared when an exchange begins, and makes the asynchronous callbacks drop their
 * outcome once set again.
 */
#include "net/TLBaseNetwork.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "net/TLRepeatableFunctions.h"
#include "net/TLReplyParsing.h"
#include "net/TLRequestSetup.h"
#include "net/TLURICode.h"
#include "platform/foundation/NSBundleStrings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/HTTPRequest.h"

namespace {

using Fields = TLRequestSetup::Fields;

// The text a form or query carries for a value.
std::string fieldText(const nlohmann::json& value) {
  // Strings are taken raw, because their JSON text would add quotes: "abc" goes out as abc.
  // Booleans become 1 or 0, not true or false; numbers and nested values go out as JSON text.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return compactJSONText(value);
}

void appendEntries(Fields& fields, const nlohmann::json& dictionary) {
  // Without this check an array such as [7,8] would be walked by index and sent as fields named 0
  // and 1.
  if (!dictionary.is_object()) return;
  for (const auto& [name, value] : dictionary.items()) fields.emplace_back(name, fieldText(value));
}

// The call's fields in order: its parameters (the wrapped JSON text, or each
// plain parameter), then its client fields (the list taken when the call
// was prepared, or what its own block yields now).
Fields callFields(const TLRequestSetup& setup) {
  Fields fields;
  const auto& client = setup.clientFields();
  // The 1 is for the wrapped text's single pair; plain parameters may still make the vector grow.
  fields.reserve(1 + (client ? client->size() : 0));
  if (const std::string* text = setup.wrappedText()) {
    fields.emplace_back(setup.wrappedKey(), *text);
  } else {
    appendEntries(fields, setup.params());
  }
  if (client) {
    fields.insert(fields.end(), client->begin(), client->end());
  } else if (setup.specialParamsBlock()) {
    // The block runs anew for each request built, and a result that is not an object adds no
    // fields.
    appendEntries(fields, setup.specialParamsBlock()());
  }
  return fields;
}

}  // namespace

void TLBaseNetworkDelegate::didSuccess(TLBaseNetwork&, const TLNetworkResult&) {}
void TLBaseNetworkDelegate::didFail(TLBaseNetwork&, const TLNetworkResult&) {}

TLBaseNetwork::TLBaseNetwork(std::weak_ptr<TLBaseNetworkDelegate> delegate)
    : delegate_(std::move(delegate)) {}

TLBaseNetwork::~TLBaseNetwork() {
  destroy();
}

NSError TLBaseNetwork::noDataError() {
  return NSError{kTLRequestErrorDomain, kTLRequestErrorNoData,
                 platform::localizedString(kUnknowErrorKey)};
}

// Lets go of the request without cancelling it and keeps the delegate. With isCancel_ true again,
// a late callback is ignored.
void TLBaseNetwork::reset() {
  countOfRequests_ = 1;
  indexOfCurrentRequest_ = 0;
  canCancel_ = false;
  available_ = true;
  isCancel_ = true;
  isQueue_ = false;
  httpRequest_.reset();
  setup_.reset();
}

std::shared_ptr<platform::HTTPRequest> TLBaseNetwork::createRequestInstanceWithSetup(
    const std::shared_ptr<TLRequestSetup>& setup) {
  if (!setup || setup->serverURL().empty()) return nullptr;
  Fields fields = callFields(*setup);
  const double timeOut = setup->timeOut();
  std::shared_ptr<platform::HTTPRequest> request;
  // Exactly "POST" posts a form; any other method (none too) is a GET.
  if (setup->reqeustMethod() == "POST") {
    request = platform::HTTPRequest::requestWithURL(setup->serverURL());
    setupRequestByPostWithRequest(*request, std::move(fields));
    // Zero or a negative timeout means unset: 0 gives 60 seconds here, while 5 stays 5.
    request->setTimeOutSeconds(timeOut > 0 ? timeOut : kDefaultPostTimeOut);
    if (setup->progressView()) {
      request->setUploadProgressBlock([progress = setup->progressView()](platform::HTTPRequest&,
                                                                         std::uint64_t done,
                                                                         std::uint64_t total) {
        progress(done, static_cast<std::int64_t>(total));
      });
    }
  } else {
    // The query carries every field as it comes, each value escaped.
    std::string url = setup->serverURL();
    // Pairs are appended straight onto serverURL(), with "&" only between them: a=1 and b=2 add
    // "a=1&b=2". With no fields the address is used unchanged.
    bool first = true;
    for (const auto& [name, value] : fields) {
      if (!first) url += '&';
      first = false;
      url += name;
      url += '=';
      url += *TLURICode::escapeURIComponent(value);
    }
    request = platform::HTTPRequest::requestWithURL(std::move(url));
    request->setRequestMethod("GET");
    request->setTimeOutSeconds(timeOut > 0 ? timeOut : kDefaultGetTimeOut);
    if (setup->progressView()) {
      request->setDownloadProgressBlock(
          [progress = setup->progressView()](platform::HTTPRequest&, std::uint64_t done,
                                             std::int64_t total) { progress(done, total); });
    }
  }
  for (const auto& [name, value] : setup->requestHeader()) request->addRequestHeader(name, value);
  request->setRepeatable(isRepeatableFunction(setup->functionId()));
  // Ties the call's description to the request, which is where getSingleSetup() looks first.
  request->setUserInfo(setup);
  return request;
}

void TLBaseNetwork::setupRequestByPostWithRequest(platform::HTTPRequest& request,
                                                  const nlohmann::json& data) {
  request.setRequestMethod("POST");
  if (data.is_binary()) {
    const auto& bytes = data.get_binary();
    request.setPostBody(std::string(bytes.begin(), bytes.end()), {});
  } else if (data.is_string()) {
    request.setPostBody(data.get<std::string>(), {});
  } else if (data.is_object()) {
    Fields fields;
    for (const auto& [name, value] : data.items()) {
      // Null entries are left out here, unlike in appendEntries(), which passes them through
      // fieldText().
      if (!value.is_null()) fields.emplace_back(name, fieldText(value));
    }
    setupRequestByPostWithRequest(request, std::move(fields));
  } else {
    // An empty raw body stands in front of any field the request had.
    request.setPostBody({}, {});
  }
}

void TLBaseNetwork::setupRequestByPostWithRequest(platform::HTTPRequest& request, Fields fields) {
  request.setRequestMethod("POST");
  request.setPostValues(std::move(fields));
}

void TLBaseNetwork::requestWithSetup(const std::shared_ptr<TLRequestSetup>& setup) {
  // Must come before the start: while the flag is true, both asynchronous callbacks return without
  // reporting.
  isCancel_ = false;
  available_ = false;
  setup_ = setup;
  httpRequest_ = createRequestInstanceWithSetup(setup);
  if (!httpRequest_) {
    // A null setup or an empty address leaves no request, so the failure is reported before this
    // method returns, with no requestInstance.
    doneData(TLNetworkResult{std::nullopt, std::nullopt, setup, nullptr});
    return;
  }
  // The blocking start sets no completion blocks; the outcome is read from the request afterwards,
  // so the delegate is called before this method returns.
  if (setup->synchronous()) {
    httpRequest_->startSynchronous();
    TLNetworkResult result{std::nullopt, std::nullopt, setup, httpRequest_};
    if (const auto& error = httpRequest_->error()) {
      result.error = NSError{error->domain, error->code, error->localizedDescription};
    } else if (!httpRequest_->responseData().empty()) {
      result.result = httpRequest_->responseData();
    }
    doneData(std::move(result));
    available_ = true;
    return;
  }
  httpRequest_->setCompletionBlock(platform::weakBind(this, &TLBaseNetwork::didRequestFinished));
  httpRequest_->setFailedBlock(platform::weakBind(this, &TLBaseNetwork::didRequestFailed));
  httpRequest_->startAsynchronous();
}

void TLBaseNetwork::didRequestFinished(platform::HTTPRequest& request) {
  if (isCancel_) return;
  // The bytes stay in the request, which the result holds.
  std::shared_ptr<NSObject> owner = request.weak_from_this().lock();
  // The aliasing constructor shares the ownership found through NSObject but points at the
  // HTTPRequest, so the viewed bytes live as long as the result does.
  TLNetworkResult result{
      std::nullopt, std::nullopt, getSingleSetup(),
      owner ? std::shared_ptr<platform::HTTPRequest>(std::move(owner), &request) : nullptr};
  if (!request.responseData().empty()) result.result = request.responseData();
  doneData(std::move(result));
}

void TLBaseNetwork::didRequestFailed(platform::HTTPRequest& request) {
  if (isCancel_) return;
  // The no-data error is only a fallback for a failed request that carries no error of its own.
  TLNetworkResult result{std::nullopt, noDataError(), getSingleSetup(), httpRequest_};
  if (const auto& error = request.error()) {
    result.error = NSError{error->domain, error->code, error->localizedDescription};
  }
  // Skips doneData(), which would replace the request's own error with the no-data one because
  // there are no bytes.
  doneDataToTargetWithDic(result);
}

void TLBaseNetwork::doneData(TLNetworkResult result) {
  // A reply of zero bytes leaves result unset and so becomes a failure here.
  if (!result.result) result.error = noDataError();
  doneDataToTargetWithDic(result);
}

void TLBaseNetwork::doneDataToTargetWithDic(const TLNetworkResult& result) {
  // Both may be released by what the owner does with the report.
  std::shared_ptr<NSObject> self = weak_from_this().lock();
  // Locking keeps the delegate alive through the callback; after destroy() the lock yields null
  // and nothing is reported.
  auto owner = delegate_.lock();
  if (!owner) return;
  if (result.error) {
    owner->didFail(*this, result);
  } else {
    owner->didSuccess(*this, result);
  }
}

void TLBaseNetwork::cancel() {
  if (!canCancel_) return;
  // Set before the request is cancelled, so a callback arriving during or after that call is
  // dropped.
  isCancel_ = true;
  available_ = true;
  if (httpRequest_) httpRequest_->cancel();
  indexOfCurrentRequest_ = -1;
}

void TLBaseNetwork::destroy() {
  isCancel_ = true;
  // Unlike cancel(), this ignores canCancel_ and also ends the call's activity and loading
  // displays.
  if (auto setup = getSingleSetup()) {
    setup->showActivity(false);
    setup->showLoading(false);
  }
  if (httpRequest_) httpRequest_->cancel();
  indexOfCurrentRequest_ = -1;
  delegate_.reset();
}

std::shared_ptr<TLRequestSetup> TLBaseNetwork::getSingleSetup() const {
  if (httpRequest_) {
    // The pointer form of any_cast gives null rather than throwing when the user info holds
    // another type; setup_ then serves.
    if (const auto* setup =
            std::any_cast<std::shared_ptr<TLRequestSetup>>(&httpRequest_->userInfo())) {
      return *setup;
    }
  }
  return setup_;
}
