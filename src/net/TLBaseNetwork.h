// TLBaseNetwork: one HTTP exchange of one call of a request manager, on the
// platform HTTP client. It reads the call's description straight into a
// form POST (or a GET with an escaped query): its parameters (the wrapped
// JSON text, or each plain parameter), then its client fields, a later field
// replacing an earlier one of the same name. It starts the exchange and
// reports the outcome to its owner; once cancelled or destroyed it never
// reports again.
//
// The HTTP status is not examined: a reply of any status with bytes is a
// success for this layer (parsing decides); a finished exchange without bytes
// is the code-12 error "unknow error". Only the exchange of a call that
// reads (TLRepeatableFunctions.h lists them) is repeatable; every other one
// goes out once on a connection of its own and is never redirected, and a
// connection lost after it went out is the call's failure.
//
// Ownership: shared, made by its request manager, which keeps it in its table
// until the call is replaced or cancelled. Its pointer to the owner is weak
// and dropped by destroy(), so owner and transport form no cycle. The HTTP
// client's blocks hold the transport weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

namespace platform {
class HTTPRequest;
}
class TLBaseNetwork;
class TLRequestSetup;

inline constexpr const char* kTLRequestErrorDomain = "TLRequestErrorDomain";
inline constexpr long kTLRequestErrorNoData = 12;
inline constexpr const char* kUnknowErrorKey = "unknow error";

// What an exchange hands back to its owner. The reply bytes are not copied:
// `result` views the bytes requestInstance holds (or, for a reply served from
// the cache, bytes the reporter keeps while it reports).
struct TLNetworkResult {
  std::optional<std::string_view> result;
  std::optional<NSError> error;
  std::shared_ptr<TLRequestSetup> requestSetupModel;
  std::shared_ptr<platform::HTTPRequest> requestInstance;
};

class TLBaseNetworkDelegate {
 public:
  virtual ~TLBaseNetworkDelegate() = default;
  virtual void didSuccess(TLBaseNetwork& network, const TLNetworkResult& result);
  virtual void didFail(TLBaseNetwork& network, const TLNetworkResult& result);
};

class TLBaseNetwork : public NSObject {
 public:
  static constexpr double kDefaultPostTimeOut = 60;
  static constexpr double kDefaultGetTimeOut = 30;

  explicit TLBaseNetwork(std::weak_ptr<TLBaseNetworkDelegate> delegate);
  ~TLBaseNetwork() override;

  // The code-12 error of an exchange that delivered nothing.
  static NSError noDataError();

  void reset();
  // Builds the request from the description and starts the exchange.
  void requestWithSetup(const std::shared_ptr<TLRequestSetup>& setup);
  // The HTTP client's request, configured but not started.
  std::shared_ptr<platform::HTTPRequest> createRequestInstanceWithSetup(
      const std::shared_ptr<TLRequestSetup>& setup);
  // Makes a fresh request a POST carrying only `data`: bytes (a binary
  // value) as they are and a text as its UTF-8 bytes, both with no content
  // type of their own; an object as form fields, one per entry that is not
  // null, in its text form; anything else as no body at all.
  void setupRequestByPostWithRequest(platform::HTTPRequest& request, const nlohmann::json& data);
  // The call's own fields, in order, a later one replacing an earlier one of
  // its name.
  void setupRequestByPostWithRequest(platform::HTTPRequest& request,
                                     std::vector<std::pair<std::string, std::string>> fields);

  // Acts only when canCancel is set; the owner stays.
  void cancel();
  // Always: silences the transport, stops its call's views, cancels its
  // exchange and forgets the owner.
  void destroy();
  std::shared_ptr<TLRequestSetup> getSingleSetup() const;
  void resetAvailable() { available_ = true; }

  bool canCancel() const { return canCancel_; }
  void setCanCancel(bool v) { canCancel_ = v; }
  bool available() const { return available_; }
  bool isCancel() const { return isCancel_; }
  std::int32_t countOfRequests() const { return countOfRequests_; }
  std::int32_t indexOfCurrentRequest() const { return indexOfCurrentRequest_; }
  // Kept for whoever times an exchange; nothing reads it, and reset()
  // leaves it.
  double startTimer() const { return startTimer_; }
  void setStartTimer(double seconds) { startTimer_ = seconds; }
  // Whether the transport is one of a queue of requests: never, so NO.
  bool isQueue() const { return isQueue_; }
  void setIsQueue(bool queue) { isQueue_ = queue; }
  const std::shared_ptr<platform::HTTPRequest>& httpRequest() const { return httpRequest_; }

  // Lets a transport that was never started report (the fuzzer drives the
  // reply road without an exchange).
  void markRunningForTesting() { isCancel_ = false; }

 private:
  void didRequestFinished(platform::HTTPRequest& request);
  void didRequestFailed(platform::HTTPRequest& request);
  void doneData(TLNetworkResult result);
  void doneDataToTargetWithDic(const TLNetworkResult& result);

  std::weak_ptr<TLBaseNetworkDelegate> delegate_;
  std::int32_t countOfRequests_ = 1;
  std::int32_t indexOfCurrentRequest_ = 0;
  bool canCancel_ = false;
  bool available_ = true;
  bool isCancel_ = true;
  double startTimer_ = 0;
  bool isQueue_ = false;
  std::shared_ptr<platform::HTTPRequest> httpRequest_;
  std::shared_ptr<TLRequestSetup> setup_;
};
