/*
 * Prepares each server call and watches its reply for an expired login. startWithSetup fills in
 * what the call description lacks (form body, client fields, URL) and then hands it to TLNetwork,
 * which does the sending. The constructor installs the two hooks, so a new manager is ready for
 * use. The reply hook acts only by posting a notification and reports no error of its own.
 */
#include "net/TLZNetwork.h"

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLSecrets.h"
#include "net/TLUtil.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace {

// The server's address as the settings give it, read again only when they
// change: every call is aimed at it. Main thread.
const std::string& currentServerBaseURL() {
  static std::uint64_t generation = 0;
  static std::string url;
  if (const std::uint64_t now = platform::Settings::generation(); now != generation) {
    url = TLZNetwork::serverBaseURL();
    generation = now;
  }
  // This refers to the static text, which a later call may replace, so callers should copy it at
  // once.
  return url;
}

}  // namespace

std::shared_ptr<TLZNetwork> TLZNetwork::network() {
  return std::make_shared<TLZNetwork>();
}

TLZNetwork::TLZNetwork() {
  setupExceptionBlock();
}

TLZNetwork::~TLZNetwork() = default;

void TLZNetwork::startWithSetup(const std::shared_ptr<TLRequestSetup>& setup, FinishBlock finish,
                                TLRequestSetup::CancelBlock cancel) {
  // Must come before the base class starts the call, which would otherwise go out unprepared. A
  // null setup is passed on as it is.
  if (setup) preConfigSetup(*setup);
  TLNetwork::startWithSetup(setup, std::move(finish), std::move(cancel));
}

void TLZNetwork::preConfigSetup(TLRequestSetup& setup) const {
  // Null parameters add no "body" field.
  if (!setup.params().is_null()) setup.convertToJSONStrWithParams(setup.params(), "body");
  // Taken now, as they are when the call is prepared, and kept as the list
  // of fields they go out as.
  if (setup.specialParams() && !setup.specialParamsBlock() && !setup.clientFields()) {
    // A list already attached is left alone, so a description started twice keeps the fields of
    // its first start.
    setup.setClientFields(clientInfoFields());
  }
  if (setup.serverURL().empty()) {
    const std::string& base = currentServerBaseURL();
    std::string url;
    url.reserve(base.size() + setup.functionId().size() + 1);
    // A base ending in "ugw-web/" with function id "login" gives "ugw-web/login?". Once set, the
    // URL stays with this description even if the settings change.
    url.append(base).append(setup.functionId()).append(1, '?');
    setup.setServerURL(std::move(url));
  }
}

void TLZNetwork::setupExceptionBlock() {
  // Neither hook needs the manager, so neither holds it.
  setExceptionHandlerBlock(&TLZNetwork::handleReplyCode);
  setExceptionPostBlock([](const NSError& error) { TLUtil.ignoreRequestError(error); });
}

nlohmann::json TLZNetwork::getSpecialParamsWithSetup(const TLRequestSetup&) {
  return TLUtil.clientInfoParams();
}

std::optional<NSError> TLZNetwork::handleReplyCode(const nlohmann::json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const auto code = reply.find("code");
  if (code == reply.end()) return std::nullopt;
  bool expired = false;
  // The code may arrive as text or as a number, so "3" and 3 both count; other kinds, such as null
  // or a boolean, are ignored.
  if (code->is_string()) {
    expired = platform::text::integerValue(code->get_ref<const std::string&>()) == 3;
  } else if (code->is_number()) {
    expired = platform::json::integerValue(*code) == 3;
  }
  if (expired)
    NSNotificationCenter::defaultCenter().postNotificationName(kTLShowLoginViewNotification);
  return std::nullopt;
}

std::string TLZNetwork::serverBaseURL() {
  return platform::Settings::shared().serverBaseURL();
}

std::optional<std::string> TLZNetwork::validateServerBaseURL(std::string_view baseURL) {
  // Without the slash, "ugw-web" and "login" would run together as "ugw-weblogin".
  if (baseURL.empty() || baseURL.back() == '/') return std::nullopt;
  return std::string("The setting \"") + platform::Settings::kServerBaseURL + "\" (" +
         std::string(baseURL) +
         ") must end in \"/\" (for example \"https://host/ugw-web/\"): the function name is "
         "appended to it.";
}

std::optional<std::string> TLZNetwork::startupConfigurationError() {
  // The first problem found is returned, so a bad base URL hides one in the secrets until it is
  // corrected.
  if (auto error = validateServerBaseURL(serverBaseURL())) return error;
  return TLSecrets::configurationError();
}
