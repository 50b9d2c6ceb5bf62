/*
 * Supplies the functions behind the constant table TLUtil, which other code calls through its
 * members. They fall into small groups: file lookup, date text, tests on optional JSON values,
 * device and version queries, the client fields of a server call, and conversions between JSON,
 * Base64, colours and text. The client fields are the one longer path: a cached list that follows
 * the settings is merged by name with values asked for at each call. Apart from that cache, the
 * kept device identifier is the state held here, and the statics have no lock.
 */
#include "net/TLUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "net/CheckNetwork.h"
#include "net/TLNetKeys.h"
#include "net/TLSecrets.h"
#include "net/UIDeviceTLCategory.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/services/SharedDeviceIdentifier.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using TLClientFields = std::vector<std::pair<std::string, std::string>>;
namespace text = platform::text;

constexpr double kPi = 3.141592653589793;
// The client kind and device brand the server protocol expects from this app
// (its "client" and "d_brand"): a wire value, kept as the server knows it.
constexpr const char* kClientBrand = "apple";

// The error_code form of exists does not throw on a file system error; a path that cannot be
// examined counts as absent.
std::optional<std::string> existingPath(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path.string();
  return std::nullopt;
}

std::optional<std::string> bundleResourcePath(std::string_view name, std::string_view type) {
  std::string file(name);
  // An empty type adds no dot, so a resource without an extension can be found by its bare name.
  if (!type.empty()) file += "." + std::string(type);
  return existingPath(platform::AppFolders::resources() / file);
}

std::optional<std::string> documentOrBundlePath(std::string_view name, std::string_view ext) {
  const std::string file = std::string(name) + "." + std::string(ext);
  // A file in Documents takes precedence over a bundled one of the same name, so a stored copy can
  // replace the shipped one.
  if (auto inDocuments = existingPath(platform::AppFolders::documents() / file)) {
    return inDocuments;
  }
  return bundleResourcePath(name, ext);
}

NSDateComponents nowComponents() {
  using U = NSCalendarUnit;
  // Only the units named here are asked for. A caller that needs another one must add it, or its
  // value_or(0) would print zeros.
  return NSCalendar::currentCalendar().components(
      U::Year | U::Month | U::Day | U::Hour | U::Minute | U::Second, NSDate::now());
}

std::string nowMinuteText() {
  const auto c = nowComponents();
  return text::format("%04d-%02d-%02d %02d:%02d", c.year.value_or(0), c.month.value_or(0),
                      c.day.value_or(0), c.hour.value_or(0), c.minute.value_or(0));
}

std::string nowCompactStamp() {
  // "y", the calendar year: the week-based "Y" is a year off around New Year.
  return NSDateFormatter("yMMddHHmmss").stringFromDate(NSDate::now());
}

std::string todayDateText() {
  const auto c = nowComponents();
  return text::format("%04d-%02d-%02d", c.year.value_or(0), c.month.value_or(0), c.day.value_or(0));
}

TLObject trimmedText(const TLObject& object) {
  // None becomes an empty JSON text, so the result always holds a value; numbers, arrays and nulls
  // pass through untouched.
  if (!object) return json("");
  if (object->is_string()) return json(text::trimWhitespace(object->get_ref<const std::string&>()));
  return object;
}

bool isValidObject(const TLObject& object) {
  if (!object) return false;
  // An empty object passes while an empty array does not. Numbers, booleans and null fall through
  // to false, so this test does not suit a numeric reply value.
  if (object->is_object()) return true;
  if (object->is_array()) return !object->empty();
  if (object->is_string()) {
    return !text::trimWhitespace(object->get_ref<const std::string&>()).empty();
  }
  return false;
}

bool isNonEmptyString(const TLObject& object) {
  return object && object->is_string() && !object->get_ref<const std::string&>().empty();
}

bool isNonEmptyArray(const TLObject& object) {
  return object && object->is_array() && !object->empty();
}

bool isDictionary(const TLObject& object) {
  return object && object->is_object();
}

std::string newUUIDText() {
  return platform::crypto::uuidString();
}

std::string openDeviceIdentifier() {
  return platform::services::sharedDeviceIdentifier();
}

std::string emptyText() {
  return "";
}

std::string deviceModelName() {
  return UIDevice::currentDevice()->model();
}

std::string appShortVersion() {
  const std::string version = platform::AppFolders::shortVersion();
  return version.empty() ? "1.0.0" : version;
}

std::string osVersionText() {
  return UIDevice::currentDevice()->systemVersion();
}

int osVersionTimesTen() {
  // Three characters cover one digit, a dot and one digit: "9.3.5" is cut to "9.3", read as 9,
  // raised to 90 and then to 93. With a two-digit major version the cut ends at the dot, so "10.3"
  // stays at 100.
  const std::string head = text::utf16Prefix(osVersionText(), 3);
  // Decimal digits straight to tenths: a binary float would make "7.1" 70.
  int tenths = 0;
  std::size_t i = 0;
  while (i < head.size() && std::isdigit(static_cast<unsigned char>(head[i]))) {
    tenths = tenths * 10 + (head[i] - '0');
    ++i;
  }
  tenths *= 10;
  // The bound on i + 1 matters for "10.", where nothing follows the dot. Text that does not start
  // with a digit or a dot gives 0.
  if (i + 1 < head.size() && head[i] == '.' &&
      std::isdigit(static_cast<unsigned char>(head[i + 1]))) {
    tenths += head[i + 1] - '0';
  }
  return tenths;
}

std::optional<std::string> md5HexUpper(const TLObject& object) {
  if (!isNonEmptyString(object)) return std::nullopt;
  return platform::crypto::md5HexUpper(object->get_ref<const std::string&>());
}

std::optional<std::string> saltedListDigest(const json& dictionaries) {
  std::string joined;
  if (dictionaries.is_array()) {
    for (const auto& item : dictionaries) {
      if (!item.is_object() || item.empty()) continue;
      // nlohmann::json keeps object keys sorted by default, so the first entry is the one with the
      // smallest key, not the one written first: {"b":1,"a":2} contributes "a" and its value.
      // Further entries do not affect the digest.
      const auto first = item.begin();
      joined += first.key();
      joined += platform::json::description(first.value());
    }
  }
  // The salt comes last and is added even when no item was usable, so an empty list or a value
  // that is not an array is digested as the salt alone.
  joined += TLSecrets::listDigestSalt();
  return md5HexUpper(json(joined));
}

std::string screenSizeText() {
  const CGSize pixels = UIScreen::mainScreen()->currentModeSize();
  return text::format("%d*%d", static_cast<int>(pixels.width), static_cast<int>(pixels.height));
}

std::optional<std::string>& keptDeviceCipherIdentifier() {
  // The static sits behind a reference so that deviceCipherIdentifier can fill it and the reset
  // function at the end can clear it.
  static std::optional<std::string> kept;
  return kept;
}

std::string deviceCipherIdentifier() {
  auto& kept = keptDeviceCipherIdentifier();
  if (!kept) {
    std::string identifier = UIDeviceTLCategory::desUniqueGlobalDeviceIdentifier();
    if (identifier.empty()) return identifier;  // asked again next time
    kept = std::move(identifier);
  }
  return *kept;
}

bool constantNo() {
  return false;
}

std::string networkTypeName() {
  switch (CheckNetwork::sharedCheckNetwork()->internetConnectionStatus()) {
    case 1:
      return "wifi";
    case 2:
      return "2g,3g";
    default:
      // Other states give an empty text; callClientFields still sends "networkType" then, with no
      // value.
      return "";
  }
}

// The fields that follow from the settings alone, made once per set of
// settings, in name order: every server call sends them.
const TLClientFields& settingsClientFields() {
  static std::uint64_t generation = 0;
  static TLClientFields fields;
  const std::uint64_t now = platform::Settings::generation();
  // The test for an empty list forces the first fill even if the settings' generation is 0 at that
  // point.
  if (generation != now || fields.empty()) {
    // Keep these in byte order of their names. The merge in callClientFields relies on it, and an
    // entry out of place would break the order of the whole list.
    fields = {
        {"client", kClientBrand},       {"clientVersion", appShortVersion()},
        {"d_brand", kClientBrand},      {"d_model", UIDeviceTLCategory::machine()},
        {"osVersion", osVersionText()}, {"screen", screenSizeText()},
    };
    generation = now;
  }
  return fields;
}

TLClientFields callClientFields() {
  // Each is kept where it is made; asked at each call, they follow a reset there.
  TLClientFields now;
  now.reserve(4);
  now.emplace_back("networkType", networkTypeName());
  now.emplace_back("openudid", openDeviceIdentifier());
  // Without a remembered user name the "pin" field is left out altogether, not sent empty. These
  // entries too must be added in name order.
  if (auto pin = NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey)) {
    now.emplace_back("pin", std::move(*pin));
  }
  now.emplace_back("uuid", deviceCipherIdentifier());
  const TLClientFields& fixed = settingsClientFields();
  TLClientFields fields;
  fields.reserve(fixed.size() + now.size());
  // Both inputs are sorted, so one pass yields client, clientVersion, d_brand, d_model,
  // networkType, openudid, osVersion, pin, screen, uuid. The call's own values are moved, but the
  // fixed ones are copied because their list is reused by the next call.
  std::merge(fixed.begin(), fixed.end(), std::make_move_iterator(now.begin()),
             std::make_move_iterator(now.end()), std::back_inserter(fields),
             [](const auto& a, const auto& b) { return a.first < b.first; });
  return fields;
}

json clientInfoParams() {
  json fields = json::object();
  // Moving out of the list is fine here: it is a temporary that lives until the loop ends.
  for (auto& [name, value] : callClientFields()) fields[name] = std::move(value);
  return fields;
}

TLObject noneResult() {
  return std::nullopt;
}

std::shared_ptr<NSObject> firstObjectOfClass(const std::type_info& type,
                                             const TLUtilTable::Objects& objects) {
  for (const auto& object : objects) {
    // typeid looks at the object behind the pointer, hence the null test before it. Comparing
    // types for equality is what leaves subclasses out.
    if (object && std::type_index(typeid(*object)) == std::type_index(type)) return object;
  }
  return nullptr;
}

bool isRetinaScreen() {
  const auto screen = UIScreen::mainScreen();
  return screen->supportsDisplayLink() && screen->scale() == 2.0;
}

std::string clockTextFromSeconds(double seconds) {
  // The fraction is cut off, not rounded: 3661.9 becomes 3661, which gives 1 hour, 61 / 60 = 1
  // minute and 1 second, "1:1:1".
  const auto whole = static_cast<long long>(seconds);
  const auto hours = static_cast<int>(whole / 3600);
  const auto minutes = static_cast<int>(whole % 3600 / 60);
  const auto secs = static_cast<int>(whole % 60);
  return text::format("%i:%i:%i", hours, minutes, secs);
}

bool isCameraUsable() {
  return UIDevice::currentDevice()->isCameraAvailable();
}

double degreesToRadians(double degrees) {
  return degrees * kPi / 180;
}
double radiansToDegrees(double radians) {
  return radians * 180 / kPi;
}

std::shared_ptr<UIAlertView> showYesNoAlert(const std::string& message) {
  // The empty weak pointer means no delegate is told which button was pressed. The alert is
  // already showing when the caller receives it.
  auto alert = UIView::make<UIAlertView>("提示", message, std::weak_ptr<UIAlertViewDelegate>(),
                                         "否", std::vector<std::string>{"是"});
  alert->show();
  return alert;
}

bool ignoreRequestError(const NSError&) {
  return false;
}

TLObject jsonOfKind(std::string_view source, std::string* error, bool wantObject) {
  const json value = platform::json::parse(source);
  // A failed parse is reported as a discarded value, which must be ruled out before the kind is
  // tested. The error text is written only on failure, so a caller's string keeps its old content
  // on success.
  if (value.is_discarded()) {
    if (error) *error = "the text is not JSON";
    return std::nullopt;
  }
  if (wantObject ? !value.is_object() : !value.is_array()) {
    if (error)
      *error = wantObject ? "the JSON text is not an object" : "the JSON text is not an array";
    return std::nullopt;
  }
  return value;
}

TLObject dictionaryFromJSONText(std::string_view source, std::string* error) {
  return jsonOfKind(source, error, true);
}

TLObject arrayFromJSONText(std::string_view source, std::string* error) {
  return jsonOfKind(source, error, false);
}

std::string jsonText(const json& value) {
  return platform::json::dump(value);
}

std::string base64TextOfData(TLUtilTable::ByteView bytes) {
  return platform::crypto::base64Encode(bytes);
}

std::optional<TLUtilTable::Bytes> dataOfBase64Text(std::string_view source) {
  return platform::crypto::base64Decode(source);
}

int hexPair(std::string_view pair) {
  int value = 0;
  for (char c : pair) {
    // One bad character voids the whole pair: "1G" gives 0, not 16, while "1F" gives 1 * 16 + 15 =
    // 31.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 16 +
            (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return value;
}

std::shared_ptr<UIColor> colorFromHexText(std::string_view source) {
  if (source.size() != 6 && source.size() != 7) return nullptr;
  // Taking the last six characters drops the leading one of seven, whatever it is. "#FF8000"
  // becomes red 255 / 255 = 1, green 128 / 255, about 0.5, and blue 0, fully opaque.
  const std::string_view digits = source.substr(source.size() - 6);
  return UIColor::colorWithRed(hexPair(digits.substr(0, 2)) / 255.0,
                               hexPair(digits.substr(2, 2)) / 255.0,
                               hexPair(digits.substr(4, 2)) / 255.0, 1);
}

}  // namespace

// Entries are matched to the members of TLUtilTable by position alone. Many share a signature, so
// two swapped entries would still compile and callers would get the wrong function. constinit has
// the table filled before any code runs, so start-up code elsewhere can already use it.
constinit const TLUtilTable TLUtil = {
    documentOrBundlePath,
    bundleResourcePath,
    nowMinuteText,
    nowCompactStamp,
    todayDateText,
    trimmedText,
    isValidObject,
    isNonEmptyString,
    isNonEmptyArray,
    isDictionary,
    newUUIDText,
    openDeviceIdentifier,
    emptyText,
    deviceModelName,
    appShortVersion,
    osVersionText,
    osVersionTimesTen,
    md5HexUpper,
    saltedListDigest,
    screenSizeText,
    deviceCipherIdentifier,
    deviceCipherIdentifier,
    constantNo,
    networkTypeName,
    clientInfoParams,
    noneResult,
    firstObjectOfClass,
    isRetinaScreen,
    clockTextFromSeconds,
    isCameraUsable,
    degreesToRadians,
    radiansToDegrees,
    showYesNoAlert,
    ignoreRequestError,
    dictionaryFromJSONText,
    arrayFromJSONText,
    jsonText,
    jsonText,
    noneResult,
    base64TextOfData,
    dataOfBase64Text,
    colorFromHexText,
};

// Checks the struct's size only, and works because its members are all function pointers. An entry
// left out of the list above would become a null pointer without failing here.
static_assert(sizeof(TLUtilTable) == 42 * sizeof(void (*)()), "the table has 42 entries");

std::vector<std::pair<std::string, std::string>> clientInfoFields() {
  return callClientFields();
}

void TLUtilResetDeviceCipherIdentifierForTesting() {
  // Clearing this is enough for the next call to ask again, as the cached settings fields do not
  // include "uuid".
  keptDeviceCipherIdentifier().reset();
}
