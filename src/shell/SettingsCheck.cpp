/*
 * Tests a parsed settings object against a table with one row per known key, and turns what it
 * finds into ready-made lines of text. checkSettingsFile reads and parses the bytes, then hands
 * them to checkSettingsValues, which looks up each key's row. acceptable decides whether the value
 * passes; when it does not, expected and found write the two halves of the error line. Those two
 * must stay in step with acceptable, since found works out the reason only from what acceptable
 * refuses. The table is built once and never changed, so calls share nothing else.
 */
#include "shell/SettingsCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLSecrets.h"
#include "payments/OnlinePayManager.h"
#include "payments/OnlinePayView.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/Reachability.h"
#include "platform/net/ReplyCache.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/ui/UIImagePickerController.h"

namespace shell {
namespace {

using platform::Settings;

// How a value is judged. Each kind needs a case in both acceptable and expected: without one,
// acceptable refuses every value and expected returns an empty text.
enum class Kind {
  Text,
  // A string, or an object whose one member "file" is the path of the file holding it.
  Secret,
  // Empty, or an http or https address.
  ServerAddress,
  // The same, ending in "/": function names are appended to it.
  BaseAddress,
  Number,
  // Judged by value and not by spelling, so 3.0 passes as well as 3.
  WholeNumber,
  Flag,
};

// The key is not copied, so it must outlive the table. Both low and high are themselves allowed,
// and only the two number kinds read them.
struct Rule {
  const char* key;
  Kind kind;
  double low = 0;
  double high = 0;
  // The contents of a secret's file are held to it too. With 0 any length passes.
  std::size_t minimumBytes = 0;  // secrets given in place
};

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// One row per key of docs/SETTINGS.md.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      {Settings::kServerBaseURL, Kind::BaseAddress},
      {Settings::kWebServerURL, Kind::ServerAddress},
      {Settings::kPayNotifyServerURL, Kind::ServerAddress},
      // Opened only when it is a web address; anything else is logged then.
      {Settings::kStorePageURL, Kind::Text},
      {Settings::kDeviceKeyPhrase, Kind::Secret, 0, 0, TLSecrets::kMinimumKeyPhraseBytes},
      {Settings::kPaymentPartner, Kind::Text},
      {Settings::kPaymentSeller, Kind::Text},
      {Settings::kPaymentPrivateKeyFile, Kind::Text},
      {OnlinePayManager::kShowURLSetting, Kind::ServerAddress},
      {OutsidePaymentClient::kPublicKeyFileSetting, Kind::Text},
      {OnlinePayView::kOutsideNameSetting, Kind::Text},
      {OnlinePayView::kBankCardNameSetting, Kind::Text},
      {Settings::kChatPassword, Kind::Secret},
      {Settings::kSystemVersion, Kind::Text},
      {Settings::kDeviceModel, Kind::Text},
      // Shots and windows are points times scale: keep both within reason.
      {Settings::kScreenWidth, Kind::Number, 200, 2048},
      {Settings::kScreenHeight, Kind::Number, 200, 2048},
      {Settings::kScreenScale, Kind::Number, 1, 3},
      {platform::ReplyCache::kMaxBytesSetting, Kind::WholeNumber, 1, kGiB},
      {Reachability::kNetworkStatusSetting, Kind::WholeNumber, 0, 2},
      {platform::HTTPClient::kTrustedCAFileSetting, Kind::Text},
      {platform::HTTPClient::kPinnedPublicKeySetting, Kind::Text},
      {platform::HTTPClient::kMaxReplyBytesSetting, Kind::WholeNumber, 1, kGiB},
      {kReachabilityHostNameSetting, Kind::Text},
      {Settings::kCameraAvailable, Kind::Flag},
      {Settings::kShortTimeSlices, Kind::Flag},
      {Settings::kImageMemoryCacheMaxBytes, Kind::WholeNumber, 1, kGiB},
      {Settings::kListDigestSalt, Kind::Secret},
      {Settings::kNetworkInterface, Kind::Text},
      {UIImagePickerController::kFolderSetting, Kind::Text},
  };
  return table;
}

// Fifteen digits keep the largest limit readable: 1073741824 prints in full, where plain %g would
// give 1.07374e+09. Whole limits carry no decimals, so 200 stays "200".
std::string numberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Completes the sentence "KEY must be ...", so each text has to read on from there.
std::string expected(const Rule& rule) {
  switch (rule.kind) {
    case Kind::Text:
      return "text";
    case Kind::Secret:
      return rule.minimumBytes ? "text of at least " + std::to_string(rule.minimumBytes) +
                                     " bytes, or {\"file\": PATH} naming a readable file"
                               : "text, or {\"file\": PATH} naming a readable file";
    case Kind::ServerAddress:
      return "an http or https address, or empty";
    case Kind::BaseAddress:
      return "an http or https address ending in \"/\" (like "
             "\"https://campus.example.edu/ugw-web/\"), or empty for the demo server";
    case Kind::Number:
      return "a number from " + numberText(rule.low) + " to " + numberText(rule.high);
    case Kind::WholeNumber:
      return "a whole number from " + numberText(rule.low) + " to " + numberText(rule.high);
    case Kind::Flag:
      return "true or false";
  }
  return {};
}

// The object is what remains once the other JSON types are ruled out.
const char* typeName(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "text";
  if (value.is_array()) return "a list";
  return "an object";
}

bool isWebAddress(std::string_view text) {
  const auto url = NSURL::URLWithString(text);
  return url && url->isWebAddress();
}

// What was found instead, without showing a secret or any of an address
// (an address may carry a user name and password).
std::string found(const Rule& rule, const nlohmann::json& value) {
  // Secrets are handled first and leave by this branch in every case, so none reaches the dump
  // below that prints values.
  if (rule.kind == Kind::Secret) {
    // A string is refused only for its length, so nothing else needs telling apart here.
    if (value.is_string()) return "shorter text";
    const auto file = value.is_object() ? value.find("file") : value.end();
    if (value.is_object() && value.size() == 1 && file != value.end() && file->is_string()) {
      std::string contents;
      // Reads the file again to tell the two reasons apart: if it can be read, only its length can
      // have failed.
      return platform::readFile(file->get<std::string>(), contents) ? "a file holding less"
                                                                    : "a file that cannot be read";
    }
    return typeName(value);
  }
  if ((rule.kind == Kind::ServerAddress || rule.kind == Kind::BaseAddress) && value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    const auto url = NSURL::URLWithString(text);
    if (!url) {
      return text.find("://") == std::string::npos ? "text that is not an address"
                                                   : "a malformed address";
    }
    if (url->scheme() != "http" && url->scheme() != "https") {
      return "an address of the scheme \"" + url->scheme().substr(0, 20) + "\"";
    }
    if (!url->isWebAddress()) return "a malformed address";
    // Only a BaseAddress gets this far: a ServerAddress that is a web address has already been
    // accepted, and so has empty text.
    return "an address that does not end in \"/\"";
  }
  // Lists and objects are named by type alone, and null has no value worth adding. The rest show
  // theirs: 5000 for a screen width gives "a number (5000)".
  if (!value.is_primitive() || value.is_null()) return typeName(value);
  // The replace handler puts a substitute character for bytes that are not UTF-8, where the
  // default handler would throw.
  std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (shown.size() > 40) shown = shown.substr(0, 40) + "…";
  return std::string(typeName(value)) + " (" + shown + ")";
}

bool acceptable(const Rule& rule, const nlohmann::json& value) {
  switch (rule.kind) {
    case Kind::Text:
      return value.is_string();
    case Kind::Secret: {
      if (value.is_string()) {
        const auto size = value.get_ref<const std::string&>().size();
        // Empty counts as not set and passes. With a minimum of 8, lengths 0 and 8 pass while 1 to
        // 7 do not; these are bytes, so an accented letter in UTF-8 counts as two or more.
        return size == 0 || size >= rule.minimumBytes;
      }
      if (!value.is_object() || value.size() != 1) return false;
      const auto file = value.find("file");
      if (file == value.end() || !file->is_string()) return false;
      std::string contents;
      if (!platform::readFile(file->get<std::string>(), contents)) return false;
      // Line ends at the end of the file do not count towards the length: "abc\r\n" is 3 bytes. A
      // secret given in place is not trimmed.
      while (!contents.empty() && (contents.back() == '\n' || contents.back() == '\r')) {
        contents.pop_back();
      }
      return contents.empty() || contents.size() >= rule.minimumBytes;
    }
    case Kind::ServerAddress:
    case Kind::BaseAddress: {
      if (!value.is_string()) return false;
      const std::string& text = value.get_ref<const std::string&>();
      if (text.empty()) return true;
      // The empty case has returned above, which back() relies on.
      return isWebAddress(text) && (rule.kind == Kind::ServerAddress || text.back() == '/');
    }
    case Kind::Number:
    case Kind::WholeNumber: {
      if (!value.is_number()) return false;
      const double number = value.get<double>();
      // NaN compares false with both limits and would slip through them, hence the test for a
      // finite number.
      if (!std::isfinite(number) || number < rule.low || number > rule.high) return false;
      return rule.kind == Kind::Number || std::floor(number) == number;
    }
    case Kind::Flag:
      return value.is_boolean();
  }
  return false;
}

std::string inFile(const std::string& path) {
  return "settings file " + path + ": ";
}

}  // namespace

SettingsCheck checkSettingsValues(const nlohmann::json& values, const std::string& path) {
  SettingsCheck check;
  if (!values.is_object()) {
    check.error =
        inFile(path) + "expected a JSON object of settings, got " + std::string(typeName(values));
    return check;
  }
  // The first bad value settles the error and later ones are not even tested, so no secret's file
  // is read for them. The loop still runs to the end, to gather a warning for each unknown key.
  for (const auto& [key, value] : values.items()) {
    const Rule* rule = nullptr;
    for (const auto& r : rules()) {
      if (key == r.key) rule = &r;
    }
    if (!rule) {
      check.warnings.push_back(inFile(path) + "unknown key \"" + key +
                               "\" ignored (docs/SETTINGS.md lists the keys)");
      continue;
    }
    if (!check.error && !acceptable(*rule, value)) {
      check.error = inFile(path) + "\"" + key + "\" must be " + expected(*rule) + ", not " +
                    found(*rule, value);
    }
  }
  return check;
}

SettingsCheck checkSettingsFile(const std::string& path) {
  struct stat st {};
  // Only a path that does not exist counts as having no file. Other failures, such as a folder
  // that may not be searched, go on to fopen, whose reason is then reported.
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return {};
  SettingsCheck check;
  // Tested before opening, because on Linux fopen can open a folder for reading and only the read
  // fails.
  if (S_ISDIR(st.st_mode)) {
    check.error = inFile(path) + "cannot be read (it is a folder); expected a JSON object";
    return check;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    check.error =
        inFile(path) + "cannot be read (" + std::strerror(errno) + "); expected a JSON object";
    return check;
  }
  std::string bytes;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error, so the stream is asked which it was, before
  // fclose ends it.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    check.error = inFile(path) + "cannot be read; expected a JSON object";
    return check;
  }
  nlohmann::json values;
  try {
    values = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::parse_error& error) {
    // Gives the position only: the library's own message quotes the text it last read, which could
    // be part of a secret.
    check.error = inFile(path) + "expected a JSON object, got text that is not JSON (at byte " +
                  std::to_string(error.byte) + ")";
    return check;
  }
  return checkSettingsValues(values, path);
}

}  // namespace shell
