/*
 * Keeps one process-wide settings object behind a mutex and answers typed lookups on it. The first
 * shared() loads the file at defaultPath(); the functions that replace or drop the object take the
 * same lock and raise the generation counter. A named getter goes through text(), number() or
 * flag(), which read by way of value() and give none for an absent key or a wrong type, and the
 * getter then supplies its default. The JSON tree inside an instance is constant, so a change
 * means building a new instance.
 */
#include "platform/foundation/Settings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

std::mutex gMutex;
std::unique_ptr<Settings> gShared;
std::atomic<std::uint64_t> gGeneration{1};

// The hardware model code of the phone the server sees by default: a value
// on the wire (the requests' "d_model"), kept as those phones give it.
constexpr const char* kDefaultDeviceModel = "iPhone8,1";

// The fallback covers an absent value, not an empty one: a systemVersion of "" comes back as "",
// not "9.3".
std::string textOr(const Settings& s, std::string_view key, std::string_view fallback) {
  auto v = s.text(key);
  return v ? *v : std::string(fallback);
}

// Zero and negative numbers count as unset, so a screenWidth of 0 still gives 375.
double numberOr(const Settings& s, std::string_view key, double fallback) {
  auto v = s.number(key);
  return v && *v > 0 ? *v : fallback;
}

}  // namespace

// Any other JSON type becomes an empty object, which lets applyStartupValues() assign by key
// without checking the type.
Settings::Settings(const nlohmann::json& values)
    : values_(std::make_shared<const nlohmann::json>(
          values.is_object() ? values : nlohmann::json::object())) {}
Settings::~Settings() = default;
Settings::Settings(const Settings&) = default;
Settings& Settings::operator=(const Settings&) = default;

std::string Settings::defaultPath() {
  if (const char* env = std::getenv("TALVENOR_CONFIG"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/talvenor/settings.json";
  }
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/talvenor/settings.json";
}

Settings Settings::loadFile(const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return Settings(nlohmann::json::object());
  // With exceptions off, a syntax error gives a discarded value, so the one is_object() test below
  // catches both damaged text and a wrong root type.
  auto parsed = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) {
    log("settings file " + path + " is not a JSON object; using the defaults");
    return Settings(nlohmann::json::object());
  }
  return Settings(parsed);
}

const Settings& Settings::shared() {
  std::lock_guard lock(gMutex);
  // Loading happens under the lock, so two first callers cannot both load. The mutex is not
  // recursive: nothing loadFile() calls may ask for shared().
  if (!gShared) gShared = std::make_unique<Settings>(loadFile(defaultPath()));
  return *gShared;
}

void Settings::setForTesting(const nlohmann::json& values) {
  std::lock_guard lock(gMutex);
  gShared = std::make_unique<Settings>(values);
  // Raised after the swap and under the lock, so code that sees the new number gets the new values
  // from its next shared().
  ++gGeneration;
}

void Settings::applyStartupValues(const nlohmann::json& values) {
  if (!values.is_object()) return;
  std::lock_guard lock(gMutex);
  if (!gShared) gShared = std::make_unique<Settings>(loadFile(defaultPath()));
  nlohmann::json merged = *gShared->values_;
  // Merges top-level keys only: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}, while a nested
  // object is replaced whole.
  for (const auto& [key, value] : values.items()) merged[key] = value;
  gShared = std::make_unique<Settings>(merged);
  ++gGeneration;
}

void Settings::resetForTesting() {
  std::lock_guard lock(gMutex);
  gShared.reset();
  ++gGeneration;
}

std::uint64_t Settings::generation() {
  return gGeneration.load();
}

const nlohmann::json& Settings::value(std::string_view key) const {
  // Static, so that an absent key can still be answered with a reference.
  static const nlohmann::json kNull;
  auto it = values_->find(key);
  return it == values_->end() ? kNull : *it;
}

// A {"file": PATH} value is read from disk on each call, so an edited file shows at the next
// lookup.
std::optional<std::string> Settings::text(std::string_view key) const {
  const auto& v = value(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object()) {
    auto file = v.find("file");
    if (file != v.end() && file->is_string()) {
      std::string contents;
      if (!readFile(file->get<std::string>(), contents)) {
        log("settings: cannot read the file named for \"" + std::string(key) + "\"");
        return std::nullopt;
      }
      // Strips the whole run of line ends, "abc\r\n\n" to "abc", but keeps trailing spaces.
      while (!contents.empty() && (contents.back() == '\n' || contents.back() == '\r')) {
        contents.pop_back();
      }
      return contents;
    }
  }
  return std::nullopt;
}

std::optional<double> Settings::number(std::string_view key) const {
  const auto& v = value(key);
  if (v.is_number()) return v.get<double>();
  return std::nullopt;
}

std::optional<bool> Settings::flag(std::string_view key) const {
  const auto& v = value(key);
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

std::string Settings::serverBaseURL() const {
  return textOr(*this, kServerBaseURL, "");
}
std::string Settings::webServerURL() const {
  return textOr(*this, kWebServerURL, "");
}
std::string Settings::payNotifyServerURL() const {
  return textOr(*this, kPayNotifyServerURL, "");
}
std::string Settings::storePageURL() const {
  return textOr(*this, kStorePageURL, "");
}
// Empty when unset: the device identity then keeps a random phrase of its
// own in the keychain, so no phrase is ever built into the program.
std::string Settings::deviceKeyPhrase() const {
  return textOr(*this, kDeviceKeyPhrase, "");
}
std::string Settings::paymentPartner() const {
  return textOr(*this, kPaymentPartner, "");
}
std::string Settings::paymentSeller() const {
  return textOr(*this, kPaymentSeller, "");
}
std::string Settings::paymentPrivateKeyFile() const {
  return textOr(*this, kPaymentPrivateKeyFile, "");
}
std::string Settings::chatPassword() const {
  return textOr(*this, kChatPassword, "");
}
std::string Settings::systemVersion() const {
  return textOr(*this, kSystemVersion, "9.3");
}
std::string Settings::deviceModel() const {
  return textOr(*this, kDeviceModel, kDefaultDeviceModel);
}
double Settings::screenWidth() const {
  return numberOr(*this, kScreenWidth, 375);
}
double Settings::screenHeight() const {
  return numberOr(*this, kScreenHeight, 667);
}
double Settings::screenScale() const {
  return numberOr(*this, kScreenScale, 2);
}
std::string Settings::listDigestSalt() const {
  return textOr(*this, kListDigestSalt, "");
}
std::string Settings::networkInterface() const {
  return textOr(*this, kNetworkInterface, "");
}
bool Settings::cameraAvailable() const {
  return flag(kCameraAvailable).value_or(false);
}
bool Settings::shortTimeSlices() const {
  return flag(kShortTimeSlices).value_or(false);
}

}  // namespace platform
