// TLZNetwork: the request manager of every data-access object: TLNetwork
// with the application server's envelope built in. Before a call starts it
// wraps the parameters as JSON text into the form field "body", attaches the
// client fields (clientInfoFields, taken at that moment) and aims
// the call at the base URL followed by the function id and "?". Its reply
// hook posts "TL_MSG_SHOW_LOGINVIEW_NOTIFICATION" for a reply whose "code"
// reads as the integer 3; the reply still reaches the finish callback.
//
// Ownership: shared (network()), owned by one data-access object, which
// cancels it when it goes away and before a reload. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLNetwork.h"

inline constexpr const char* kTLShowLoginViewNotification = "TL_MSG_SHOW_LOGINVIEW_NOTIFICATION";

class TLZNetwork : public TLNetwork {
 public:
  using FinishBlock = TLRequestSetup::FinishBlock;

  static std::shared_ptr<TLZNetwork> network();
  TLZNetwork();
  ~TLZNetwork() override;

  // The entry point of every server call: preConfigSetup, then TLNetwork's start.
  void startWithSetup(const std::shared_ptr<TLRequestSetup>& setup, FinishBlock finish,
                      TLRequestSetup::CancelBlock cancel) override;
  // Wraps the parameters, attaches the client fields (unless the call has
  // its own), and sets the URL unless the description carries one.
  void preConfigSetup(TLRequestSetup& setup) const;
  void setupExceptionBlock();
  // A new object holding the client fields (clientInfoParams).
  static nlohmann::json getSpecialParamsWithSetup(const TLRequestSetup& setup);

  // The reply hook: posts the login notification for code 3; never an error.
  static std::optional<NSError> handleReplyCode(const nlohmann::json& reply);

  // The configured base URL ("…/ugw-web/").
  static std::string serverBaseURL();
  // A clear message for a base URL the function id cannot be appended to
  // (one not ending in "/"); none for a good one or none at all (the demo
  // server is then used).
  static std::optional<std::string> validateServerBaseURL(std::string_view baseURL);
  // Every start-up check of the request layer's settings: the base URL and
  // the device key phrase. The shell refuses to start with the message.
  static std::optional<std::string> startupConfigurationError();
};
