// TLNetwork: the request manager of a data-access object. It starts calls
// described by TLRequestSetup, ends a running duplicate (same function, equal
// parameters), runs the call's views while it is open, parses the reply,
// keeps good replies of cacheable calls and serves them when a later exchange
// fails, and reports on the main thread through the call's finish callback.
//
// Reports: finish(reply, error), once per call (finish is a one-shot). "{}"
// or "[]" arrive as an empty object together with the error "paserJsonError"
// 2, so a caller must test the error before the reply. A call with a retry
// schedule reports only its last attempt: a success, or the failure after the
// schedule has run out. A call that is replaced or cancelled never reports;
// its loading box is stopped and taken off its host. A description without
// serverURL is never sent and never reported (a plain TLNetwork relies on it).
// A reply it cannot use (not JSON, empty) leaves one log line naming the
// function; the HTTP client logs the exchanges that fail on the way. A long
// JSON reply from the network (kReadOnWorkerBytes or more), and any reply
// whose list the call makes models of (TLRequestSetup::setReplyListMaker),
// is read on the global queue, so that reading it and making its models
// never holds the main loop for a frame; its report follows on the main
// loop, unless the call ended meanwhile.
//
// The reply cache is the process's ReplyCache (Library/Caches/replies.sqlite).
// Its key is the call's URL and parameters plus the remembered user name
// taken when the call started, so one user's replies never answer another's.
// Only a reply whose "code" is the text "0" is stored.
//
// Ownership: shared (network() or std::make_shared), owned by its
// data-access object; it owns its transports, which point back weakly. A
// manager that goes away ends all its calls silently. Thread: main.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseNetwork.h"
#include "net/TLRequestSetup.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/net/HTTPCookie.h"

class TLNetwork : public NSObject, public TLBaseNetworkDelegate {
 public:
  // Sees every parsed reply of a call with exceptionUsed; an error it
  // returns sends the call to the error path.
  using ExceptionHandlerBlock = std::function<std::optional<NSError>(const nlohmann::json&)>;
  // Sees the parse and hook errors of such calls.
  using ExceptionPostBlock = std::function<void(const NSError&)>;
  static constexpr double kReplyCacheMaxAge = 432000;
  static constexpr std::size_t kReadOnWorkerBytes = 256 * 1024;

  static std::shared_ptr<TLNetwork> network();
  static std::shared_ptr<TLNetwork> networkWithExceptionHandler(ExceptionHandlerBlock handler,
                                                                ExceptionPostBlock post);
  TLNetwork();
  ~TLNetwork() override;

  // Virtual: a subclass (TLZNetwork) prepares the description first, also
  // when it is used through a TLNetwork&.
  virtual void startWithSetup(const std::shared_ptr<TLRequestSetup>& setup,
                              TLRequestSetup::FinishBlock finish,
                              TLRequestSetup::CancelBlock cancel);
  // Ends every call silently: no finish or cancel callback runs.
  void cancel();
  void destroyAll();
  void cancelLoadingDailog();

  // The duplicate key: the lower-case hexadecimal MD5 of the function id
  // followed by the parameters' text (for wrapped parameters the field name,
  // "=" and the JSON text the call sends); none without either.
  static std::optional<std::string> keyForSetup(const TLRequestSetup& setup);
  std::shared_ptr<TLBaseNetwork> createNetworkWithSetup(
      const std::shared_ptr<TLRequestSetup>& setup);
  static std::optional<NSError> parserJsonWithData(std::string_view bytes, nlohmann::json& object);
  static std::optional<NSError> parseXMLWithData(std::string_view bytes, nlohmann::json& object);
  // The reply cache's key of the call.
  static std::string cacheKeyForSetup(const TLRequestSetup& setup);

  void complete(TLBaseNetwork* network, const std::shared_ptr<TLRequestSetup>& setup);
  // Schedules the next attempt of a failed call; false when its schedule has
  // none left (or it has none), so the failure is final.
  bool retryWithNetwork(TLBaseNetwork* network, const std::shared_ptr<TLRequestSetup>& setup);
  void relaunchWithSetup(const std::shared_ptr<TLRequestSetup>& setup);
  void reportFailedAttempt(TLBaseNetwork& network, const std::shared_ptr<TLRequestSetup>& setup,
                           const nlohmann::json& reply, const std::optional<NSError>& error);

  void didSuccess(TLBaseNetwork& network, const TLNetworkResult& result) override;
  void didFail(TLBaseNetwork& network, const TLNetworkResult& result) override;

  const std::map<std::string, std::shared_ptr<TLBaseNetwork>>& requestList() const {
    return requestList_;
  }
  const std::shared_ptr<TLRequestSetup>& retryLastSetup() const { return retryLastSetup_; }
  // The transport of the manager's wait-dialog call, or none.
  const std::shared_ptr<TLBaseNetwork>& currentShowLoadingNetworkBase() const {
    return currentShowLoadingNetworkBase_;
  }
  const ExceptionHandlerBlock& exceptionHandlerBlock() const { return exceptionHandlerBlock_; }
  void setExceptionHandlerBlock(ExceptionHandlerBlock b) { exceptionHandlerBlock_ = std::move(b); }
  const ExceptionPostBlock& exceptionPostBlock() const { return exceptionPostBlock_; }
  void setExceptionPostBlock(ExceptionPostBlock b) { exceptionPostBlock_ = std::move(b); }

  // Cookies of the shared HTTP client.
  static std::vector<platform::HTTPCookie> sessionCookies();
  // Forgets the session: every cookie held for the application server (also
  // those kept from earlier launches) and this launch's cookie list. An
  // exchange already started keeps the Cookie header it was built with.
  static void clearSession();
  // Deletes from the shared store every cookie of the list given the time
  // before, then keeps this list for the next time.
  static void setSessionCookies(std::vector<platform::HTTPCookie> cookies);
  static std::vector<platform::HTTPCookie> cookiesWithURL(std::string_view url);
  static void clearCookiesWithURL(std::string_view url);

 private:
  void handleReply(TLBaseNetwork& network, const TLNetworkResult& result, bool fromCache);
  // What follows the reading of a reply, `reply` and `error` its outcome.
  void useReply(TLBaseNetwork& network, const TLNetworkResult& result, bool fromCache,
                const nlohmann::json& reply, std::optional<NSError> error);
  void endSilently(const std::shared_ptr<TLRequestSetup>& ended, const TLRequestSetup* next);

  std::map<std::string, std::shared_ptr<TLBaseNetwork>> requestList_;
  std::shared_ptr<TLRequestSetup> retryLastSetup_;
  std::shared_ptr<TLBaseNetwork> currentShowLoadingNetworkBase_;
  std::vector<std::shared_ptr<TLRequestSetup>> waitDialogList_;
  ExceptionHandlerBlock exceptionHandlerBlock_;
  ExceptionPostBlock exceptionPostBlock_;
};

// TLNetworkUtils: small helpers of the request layer. Thread: any.
class TLNetworkUtils {
 public:
  // 32 lower-case hexadecimal digits of the MD5 of a non-empty text; else none.
  static std::optional<std::string> md5Encode(const nlohmann::json& object);
  // Whether it is an array with at least one element.
  static bool validateArray(const nlohmann::json& object);
};
