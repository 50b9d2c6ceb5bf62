#include "net/TLBaseNetwork.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "net/TLRepeatableFunctions.h"
#include "net/TLRequestSetup.h"
#include "net/TLURICode.h"
#include "platform/foundation/NSBundleStrings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/HTTPRequest.h"

namespace {

// The text a form or query carries for a value.
std::string fieldText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* dictionaryAt(const nlohmann::json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end() || !it->is_object() || it->empty()) return nullptr;
  return &*it;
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

void TLBaseNetwork::reset() {
  countOfRequests_ = 1;
  indexOfCurrentRequest_ = 0;
  canCancel_ = false;
  available_ = true;
  isCancel_ = true;
  httpRequest_.reset();
  setup_.reset();
}

std::shared_ptr<platform::HTTPRequest> TLBaseNetwork::createRequestInstanceWithSetup(
    const std::shared_ptr<TLRequestSetup>& setup, const nlohmann::json& params) {
  if (!params.is_object()) return nullptr;
  // Ordered: a later pair of the same name replaces an earlier one, "body" first.
  const std::string url = params.value("url", std::string());
  const std::string method = params.value("method", std::string("GET"));
  platform::HTTPRequest::Fields form;
  std::string query;  // only a GET carries the fields in its address
  for (const char* part : {"body", "specialParams"}) {
    const nlohmann::json* dict = dictionaryAt(params, part);
    if (!dict) continue;
    for (const auto& [name, value] : dict->items()) {
      std::string text = fieldText(value);
      if (method != "POST") {
        if (!query.empty()) query += '&';
        query += name + "=" + *TLURICode::escapeURIComponent(text);
      }
      std::erase_if(form, [&](const auto& pair) { return pair.first == name; });
      form.emplace_back(name, std::move(text));
    }
  }
  const double timeOut = setup ? setup->timeOut() : 0;
  std::shared_ptr<platform::HTTPRequest> request;
  if (method == "POST") {
    request = platform::HTTPRequest::requestWithURL(url);
    request->setRequestMethod("POST");
    // The names are already unique, so each field is simply added.
    for (auto& [name, value] : form) request->addPostValue(std::move(name), std::move(value));
    request->setTimeOutSeconds(timeOut > 0 ? timeOut : kDefaultPostTimeOut);
    if (setup && setup->progressView()) {
      request->setUploadProgressBlock([progress = setup->progressView()](platform::HTTPRequest&,
                                                                         std::uint64_t done,
                                                                         std::uint64_t total) {
        progress(done, static_cast<std::int64_t>(total));
      });
    }
  } else {
    request = platform::HTTPRequest::requestWithURL(url + query);
    request->setRequestMethod("GET");
    request->setTimeOutSeconds(timeOut > 0 ? timeOut : kDefaultGetTimeOut);
    if (setup && setup->progressView()) {
      request->setDownloadProgressBlock(
          [progress = setup->progressView()](platform::HTTPRequest&, std::uint64_t done,
                                             std::int64_t total) { progress(done, total); });
    }
  }
  if (setup) {
    for (const auto& [name, value] : setup->requestHeader()) request->addRequestHeader(name, value);
    request->setRepeatable(isRepeatableFunction(setup->functionId()));
  }
  request->setUserInfo(setup);
  return request;
}

void TLBaseNetwork::requestWithSetup(const std::shared_ptr<TLRequestSetup>& setup,
                                     const nlohmann::json& params) {
  isCancel_ = false;
  available_ = false;
  setup_ = setup;
  httpRequest_ = createRequestInstanceWithSetup(setup, params);
  if (!httpRequest_) {
    doneData(TLNetworkResult{std::nullopt, std::nullopt, setup, nullptr});
    return;
  }
  if (params.value("synchronous", false)) {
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
  TLNetworkResult result{std::nullopt, std::nullopt, getSingleSetup(), httpRequest_};
  if (!request.responseData().empty()) result.result = request.responseData();
  doneData(std::move(result));
}

void TLBaseNetwork::didRequestFailed(platform::HTTPRequest& request) {
  if (isCancel_) return;
  TLNetworkResult result{std::nullopt, noDataError(), getSingleSetup(), httpRequest_};
  if (const auto& error = request.error()) {
    result.error = NSError{error->domain, error->code, error->localizedDescription};
  }
  doneDataToTargetWithDic(result);
}

void TLBaseNetwork::doneData(TLNetworkResult result) {
  if (!result.result) result.error = noDataError();
  doneDataToTargetWithDic(result);
}

void TLBaseNetwork::doneDataToTargetWithDic(const TLNetworkResult& result) {
  // Both may be released by what the owner does with the report.
  auto self = sharedSelf<TLBaseNetwork>();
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
  isCancel_ = true;
  available_ = true;
  if (httpRequest_) httpRequest_->cancel();
  indexOfCurrentRequest_ = -1;
}

void TLBaseNetwork::destroy() {
  isCancel_ = true;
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
    if (const auto* setup =
            std::any_cast<std::shared_ptr<TLRequestSetup>>(&httpRequest_->userInfo())) {
      return *setup;
    }
  }
  return setup_;
}
