#include "net/TLNetwork.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/TLAnimatingView.h"
#include "net/TLNetKeys.h"
#include "net/TLRepeatableFunctions.h"
#include "net/TLReplyParsing.h"
#include "net/TLRequestSetup.h"
#include "net/TLURICode.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/Text.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/ReplyCache.h"

namespace {

std::string fieldText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return compactJSONText(value);
}

// One log line for a reply the request layer could not use, beside the HTTP
// client's lines for exchanges that failed on the way (and for statuses of
// 400 or more, which it has logged already). Names the function, never a
// parameter or a byte of the reply.
void logUnusableReply(const TLRequestSetup& setup, const TLNetworkResult& result,
                      const NSError& error) {
  const int status = result.requestInstance ? result.requestInstance->responseStatusCode() : 0;
  if (status >= 400) return;
  std::string cause;
  if (error.domain == kTLRequestErrorDomain && error.code == kTLRequestErrorNoData) {
    cause = "empty reply";
  } else if (error.domain == kParserJsonErrorDomain && error.code == kParserJsonErrorEmpty) {
    cause = "reply is an empty JSON value";
  } else if (error.domain == kJSONReaderErrorDomain ||
             (error.domain == kParserJsonErrorDomain && error.code == kParserJsonErrorUnreadable)) {
    cause = "reply not JSON";
  } else {
    return;
  }
  if (result.result) cause += " (" + std::to_string(result.result->size()) + " bytes)";
  if (status) cause += ", HTTP status " + std::to_string(status);
  const std::string name = setup.functionId().empty()
                               ? platform::HTTPClient::addressForLog(setup.serverURL())
                               : setup.functionId();
  platform::log("request " + name + " failed: " + cause);
}

// A strong reference to an object of a known class: sharedSelf<T>() casts
// at run time, and a reply's way takes one for each of its steps.
template <class T>
std::shared_ptr<T> ownedSelf(T& object) {
  std::shared_ptr<NSObject> owner = object.weak_from_this().lock();
  return owner ? std::shared_ptr<T>(std::move(owner), &object) : nullptr;
}

// A JSON reply read, and the caller's record made from it where it is
// read: the models of its long list as the list is read, or what the
// record maker makes of the whole reply. A reply that did not read well
// makes no record.
std::optional<NSError> readReply(std::string_view bytes, nlohmann::json& reply,
                                 TLRequestSetup::ReplyRecord& record,
                                 const TLRequestSetup::ReplyRecordMaker& maker,
                                 const std::string& listKey,
                                 const TLRequestSetup::ReplyElementMaker& elementMaker) {
  std::optional<NSError> error;
  if (elementMaker) {
    auto made = std::make_shared<TLRequestSetup::ListRecord>();
    bool listRead = false;
    error = parseJSONReplyReadingList(
        bytes, reply, listKey,
        [&](const nlohmann::json& element) {
          if (auto model = elementMaker(element)) made->push_back(std::move(model));
        },
        [&] { made->clear(); }, listRead);
    if (!error && listRead) record = TLRequestSetup::ReplyRecord::of(std::move(made));
  } else {
    error = TLNetwork::parserJsonWithData(bytes, reply);
  }
  if (maker && !record && !error && !reply.is_null()) record = maker(reply);
  return error;
}

const nlohmann::json& nullJSONValue() {
  static const nlohmann::json value;
  return value;
}

std::shared_ptr<platform::CookieJar> jar() {
  return platform::HTTPClient::shared()->cookieJar();
}

// The list setSessionCookies() was given last, with the lock that serialises
// the calls. A shared object, so each launch (and each test) starts with none.
struct GivenSessionCookies {
  std::mutex lock;
  std::vector<platform::HTTPCookie> cookies;
};

std::shared_ptr<GivenSessionCookies> givenSessionCookies() {
  static platform::SharedObject<GivenSessionCookies> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

}  // namespace

std::shared_ptr<TLNetwork> TLNetwork::network() {
  return std::make_shared<TLNetwork>();
}

std::shared_ptr<TLNetwork> TLNetwork::networkWithExceptionHandler(ExceptionHandlerBlock handler,
                                                                  ExceptionPostBlock post) {
  auto network = std::make_shared<TLNetwork>();
  network->setExceptionHandlerBlock(std::move(handler));
  network->setExceptionPostBlock(std::move(post));
  return network;
}

TLNetwork::TLNetwork() = default;

TLNetwork::~TLNetwork() {
  NSObject::cancelPreviousPerformRequests(this);
  destroyAll();
}

std::optional<std::string> TLNetwork::keyForSetup(const TLRequestSetup& setup) {
  const std::string* wrapped = setup.wrappedText();
  const auto& params = wrapped ? nullJSONValue() : setup.params();
  const bool hasParams = wrapped || (params.is_object() && !params.empty());
  if (setup.functionId().empty() && !hasParams) return std::nullopt;
  std::string text;
  if (wrapped) {
    // The text the call sends, as it is; plain parameters' text starts with
    // "{", so the two kinds never share a key.
    text.reserve(setup.functionId().size() + setup.wrappedKey().size() + 1 + wrapped->size());
    text.append(setup.functionId()).append(setup.wrappedKey()).append("=").append(*wrapped);
  } else if (hasParams) {
    text.append(setup.functionId()).append(compactJSONText(params));
  } else {
    text = setup.functionId();
  }
  if (text.empty()) return std::nullopt;
  return platform::crypto::md5HexLower(text);
}

std::string TLNetwork::cacheKeyForSetup(const TLRequestSetup& setup) {
  std::string key;
  const std::string* wrapped = setup.wrappedText();
  const auto& params = wrapped ? nullJSONValue() : setup.params();
  const std::string user = TLURICode::escapeCacheKey(setup.cacheUserName());
  if (setup.reqeustMethod() == "POST" && wrapped) {
    // One pair: nothing to sort.
    const std::string name = TLURICode::escapeCacheKey(setup.wrappedKey());
    const std::string value = TLURICode::escapeCacheKey(*wrapped);
    key.reserve(setup.serverURL().size() + name.size() + 1 + value.size() + 6 + user.size());
    key.append(setup.serverURL()).append(name).append(1, '=').append(value);
  } else {
    key = setup.serverURL();
    if (setup.reqeustMethod() == "POST" && params.is_object() && !params.empty()) {
      std::vector<std::pair<std::string, std::string>> pairs;
      for (const auto& [name, value] : params.items()) pairs.emplace_back(name, fieldText(value));
      std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return platform::text::lowercase(a.first) < platform::text::lowercase(b.first);
      });
      bool first = true;
      for (const auto& [name, value] : pairs) {
        if (!first) key += '&';
        first = false;
        key += TLURICode::escapeCacheKey(name) + "=" + TLURICode::escapeCacheKey(value);
      }
    }
  }
  // "#" is escaped everywhere above, so the user part cannot be forged by a parameter.
  key.append("#user=").append(user);
  return key;
}

std::optional<NSError> TLNetwork::parserJsonWithData(std::string_view bytes,
                                                     nlohmann::json& object) {
  return parseJSONReply(bytes, object);
}

std::optional<NSError> TLNetwork::parseXMLWithData(std::string_view, nlohmann::json& object) {
  object = nullptr;
  return std::nullopt;
}

void TLNetwork::endSilently(const std::shared_ptr<TLRequestSetup>& ended,
                            const TLRequestSetup* next) {
  if (!ended || !ended->loading()) return;
  if (next && next->loading() == ended->loading()) return;
  ended->loading()->stopAnimating();
  ended->loading()->removeFromSuperview();
}

std::shared_ptr<TLBaseNetwork> TLNetwork::createNetworkWithSetup(
    const std::shared_ptr<TLRequestSetup>& setup) {
  auto key = keyForSetup(*setup);
  if (!key) return nullptr;
  // A call like one before it (the same list asked again) takes the earlier
  // one's entry over, key and all.
  decltype(requestList_)::node_type entry;
  if (auto it = requestList_.find(*key); it != requestList_.end()) {
    entry = requestList_.extract(it);
    auto old = std::move(entry.mapped());
    complete(old.get(), setup);
    auto oldSetup = old->getSingleSetup();
    old->destroy();
    if (currentShowLoadingNetworkBase_ == old) currentShowLoadingNetworkBase_.reset();
    endSilently(oldSetup, setup.get());
  }
  auto transport = std::make_shared<TLBaseNetwork>(ownedSelf(*this));
  if (entry) {
    entry.mapped() = transport;
    // What the old call's end ran may have filed a call under this key.
    if (auto placed = requestList_.insert(std::move(entry)); !placed.inserted) {
      placed.position->second = transport;
    }
  } else {
    requestList_[*key] = transport;
  }
  return transport;
}

void TLNetwork::startWithSetup(const std::shared_ptr<TLRequestSetup>& setup,
                               TLRequestSetup::FinishBlock finish,
                               TLRequestSetup::CancelBlock cancel) {
  if (!setup) return;
  if (retryLastSetup_ && keyForSetup(*retryLastSetup_) == keyForSetup(*setup)) {
    NSObject::cancelPreviousPerformRequests(this);
    retryLastSetup_.reset();
  }
  auto transport = createNetworkWithSetup(setup);
  if (!transport) return;
  transport->setCanCancel(setup->canCancel());
  setup->setFinishBlock(std::move(finish));
  setup->setCancelBlock(std::move(cancel));
  setup->setCacheUserName(
      NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey).value_or(""));
  // Without an address the call stays in the table, unsent.
  if (setup->serverURL().empty()) return;
  setup->showActivity(true);
  setup->showLoading(true);
  if (setup->showDailog() && !currentShowLoadingNetworkBase_) {
    currentShowLoadingNetworkBase_ = transport;
    waitDialogList_ = {setup};
  }
  transport->requestWithSetup(setup);
}

void TLNetwork::complete(TLBaseNetwork*, const std::shared_ptr<TLRequestSetup>& setup) {
  if (!setup) return;
  setup->showActivity(false);
  setup->showLoading(false);
  if (setup->showDailog()) {
    currentShowLoadingNetworkBase_.reset();
    waitDialogList_.clear();
  }
}

void TLNetwork::cancel() {
  NSObject::cancelPreviousPerformRequests(this);
  retryLastSetup_.reset();
  destroyAll();
}

void TLNetwork::destroyAll() {
  auto list = std::move(requestList_);
  requestList_.clear();
  currentShowLoadingNetworkBase_.reset();
  waitDialogList_.clear();
  for (auto& [key, transport] : list) {
    auto setup = transport->getSingleSetup();
    transport->destroy();
    endSilently(setup, nullptr);
  }
}

void TLNetwork::cancelLoadingDailog() {
  auto self = ownedSelf(*this);
  bool ended = true;
  if (auto current = currentShowLoadingNetworkBase_) {
    current->cancel();
    ended = current->isCancel();
  }
  auto list = std::move(waitDialogList_);
  waitDialogList_.clear();
  currentShowLoadingNetworkBase_.reset();
  for (auto& setup : list) {
    setup->takeCancelBlock()();
    complete(nullptr, setup);
    if (ended) endSilently(setup, nullptr);
  }
}

bool TLNetwork::retryWithNetwork(TLBaseNetwork*, const std::shared_ptr<TLRequestSetup>& setup) {
  if (!setup || setup->retryInterval().empty()) return false;
  // A failed submission may still have reached the server, so only calls
  // that read go again, whatever schedule the caller gave.
  if (!isRepeatableFunction(setup->functionId())) return false;
  const auto index = setup->retryIndex() + 1;
  setup->setRetryIndex(index);
  const auto& schedule = setup->retryInterval();
  if (static_cast<std::size_t>(index) >= schedule.size()) {
    setup->setRetryIndex(-1);
    setup->setRetryInterval({});
    if (retryLastSetup_) {
      NSObject::cancelPreviousPerformRequests(this);
      retryLastSetup_.reset();
    }
    return false;
  }
  retryLastSetup_ = setup;
  // A delayed call never outlives its target, so `this` is safe here.
  performAfterDelay(schedule[static_cast<std::size_t>(index)],
                    [this, setup] { relaunchWithSetup(setup); });
  return true;
}

void TLNetwork::relaunchWithSetup(const std::shared_ptr<TLRequestSetup>& setup) {
  if (retryLastSetup_ == setup) retryLastSetup_.reset();
  auto transport = createNetworkWithSetup(setup);
  if (!transport) return;
  transport->setCanCancel(setup->canCancel());
  if (setup->serverURL().empty()) return;
  transport->requestWithSetup(setup);
}

void TLNetwork::didSuccess(TLBaseNetwork& network, const TLNetworkResult& result) {
  handleReply(network, result, false);
}

void TLNetwork::handleReply(TLBaseNetwork& network, const TLNetworkResult& result, bool fromCache) {
  // The finish callback may release the data-access object and with it this manager.
  auto self = ownedSelf(*this);
  auto keepTransport = ownedSelf(network);
  if (network.isCancel()) return;
  auto setup = result.requestSetupModel;
  if (!setup) return;
  // Read where they lie: the request (or the cache entry) holds them.
  const std::string_view bytes = result.result.value_or(std::string_view());

  // A list maker makes a model of every element, work that grows with the
  // list rather than with the bytes and that the maker is written to do on
  // the worker anyway: such a reply is read there at any length.
  if (setup->parseType() == 0 && !fromCache && result.requestInstance &&
      (bytes.size() >= kReadOnWorkerBytes || setup->replyElementMaker())) {
    // The request the result holds keeps the bytes while the worker reads
    // them; the transport ended or replaced meanwhile drops the reply, as
    // it would have dropped it unread.
    // The caller's record is made there too: a long reply's models are as
    // many as its values.
    struct Read {
      nlohmann::json reply;
      std::optional<NSError> error;
      TLRequestSetup::ReplyRecord record;
    };
    platform::DispatchQueue::global()->async(
        [result, bytes, maker = setup->replyRecordMaker(), listKey = setup->replyListKey(),
         elementMaker = setup->replyElementMaker()] {
          Read read;
          read.error = readReply(bytes, read.reply, read.record, maker, listKey, elementMaker);
          return read;
        },
        [manager = weakSelf<TLNetwork>(), transport = std::weak_ptr<TLBaseNetwork>(keepTransport),
         result](Read read) {
          auto owner = manager.lock();
          auto carrier = transport.lock();
          if (owner && carrier && !carrier->isCancel()) {
            result.requestSetupModel->setReplyRecord(std::move(read.record));
            owner->useReply(*carrier, result, false, read.reply, std::move(read.error));
          }
          // Read, stored and reported: nothing looks at the long reply's
          // bytes again, though its transport stays until the next call.
          if (result.requestInstance) result.requestInstance->releaseResponseData();
          // A long reply's values, and a record nobody took, go back to the
          // queue to be let go of.
          platform::DispatchQueue::global()->async(
              [reply = std::move(read.reply), record = std::move(read.record)]() mutable {
                releaseReply(reply);
                record = {};
              });
        });
    return;
  }
  nlohmann::json reply;
  std::optional<NSError> error;
  if (setup->parseType() == 0) {
    TLRequestSetup::ReplyRecord record;
    error = readReply(bytes, reply, record, setup->replyRecordMaker(), setup->replyListKey(),
                      setup->replyElementMaker());
    if (record) setup->setReplyRecord(std::move(record));
  } else if (setup->parseType() == 1) {
    error = parseXMLWithData(bytes, reply);
  } else {
    reply = nlohmann::json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  useReply(network, result, fromCache, reply, std::move(error));
  releaseReply(reply);
}

void TLNetwork::useReply(TLBaseNetwork& network, const TLNetworkResult& result, bool fromCache,
                         const nlohmann::json& reply, std::optional<NSError> error) {
  auto self = ownedSelf(*this);
  auto keepTransport = ownedSelf(network);
  auto setup = result.requestSetupModel;
  const std::string_view bytes = result.result.value_or(std::string_view());
  if (error && !fromCache) logUnusableReply(*setup, result, *error);
  if (!error && setup->exceptionUsed() && exceptionHandlerBlock_) {
    error = exceptionHandlerBlock_(reply);
  }
  if (!reply.is_null() && !error) {
    if (setup->shouldCache() && !fromCache && isStorableReply(reply)) {
      platform::ReplyCache::shared()->put(cacheKeyForSetup(*setup), bytes,
                                          platform::RunLoop::main().now(), kReplyCacheMaxAge);
    }
    auto finish = setup->takeFinishBlock();
    complete(&network, setup);
    if (finish) finish(reply, std::nullopt);
    return;
  }
  // A record made from a reply that is refused here is nobody's.
  setup->takeReplyRecord();
  reportFailedAttempt(network, setup, reply, error);
  // The callback may have ended the manager's calls; then nothing more runs.
  if (network.isCancel()) return;
  if (error && exceptionPostBlock_ && setup->exceptionUsed()) exceptionPostBlock_(*error);
}

void TLNetwork::didFail(TLBaseNetwork& network, const TLNetworkResult& result) {
  auto self = ownedSelf(*this);
  auto keepTransport = ownedSelf(network);
  if (network.isCancel()) return;
  auto setup = result.requestSetupModel;
  if (!setup) return;
  if (result.error) logUnusableReply(*setup, result, *result.error);
  if (setup->shouldCache()) {
    if (auto entry = platform::ReplyCache::shared()->get(cacheKeyForSetup(*setup))) {
      TLNetworkResult cached = result;
      cached.result = std::string_view(entry->bytes);
      cached.error.reset();
      handleReply(network, cached, true);
      return;
    }
  }
  reportFailedAttempt(network, setup, nullptr, result.error);
}

// A failed attempt is reported at once; with a retry still to come the block
// stays for the next attempt, otherwise it is taken for this last report.
void TLNetwork::reportFailedAttempt(TLBaseNetwork& network,
                                    const std::shared_ptr<TLRequestSetup>& setup,
                                    const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  if (setup->retryInterval().empty()) {
    auto finish = setup->takeFinishBlock();
    complete(&network, setup);
    if (finish) finish(reply, error);
    return;
  }
  auto finish = setup->finishBlock();
  if (finish) finish(reply, error);
  if (network.isCancel()) return;
  if (!retryWithNetwork(&network, setup)) {
    setup->takeFinishBlock();
    complete(&network, setup);
  }
}

std::vector<platform::HTTPCookie> TLNetwork::sessionCookies() {
  return jar()->sessionCookies();
}

void TLNetwork::clearSession() {
  auto cookies = jar();
  const std::string server = platform::Settings::shared().serverBaseURL();
  if (!server.empty()) cookies->clearCookiesForHost(server);
  cookies->clearSession();
}

void TLNetwork::setSessionCookies(std::vector<platform::HTTPCookie> cookies) {
  const auto given = givenSessionCookies();
  std::lock_guard guard(given->lock);
  auto cookieJar = jar();
  for (const auto& cookie : given->cookies) cookieJar->deleteCookie(cookie);
  given->cookies = std::move(cookies);
}

std::vector<platform::HTTPCookie> TLNetwork::cookiesWithURL(std::string_view url) {
  return jar()->cookiesForURL(url);
}

void TLNetwork::clearCookiesWithURL(std::string_view url) {
  auto cookieJar = jar();
  for (const auto& cookie : cookieJar->cookiesForURL(url)) cookieJar->deleteCookie(cookie);
}

std::optional<std::string> TLNetworkUtils::md5Encode(const nlohmann::json& object) {
  if (!object.is_string() || object.get_ref<const std::string&>().empty()) return std::nullopt;
  return platform::crypto::md5HexLower(object.get_ref<const std::string&>());
}

bool TLNetworkUtils::validateArray(const nlohmann::json& object) {
  return object.is_array() && !object.empty();
}
