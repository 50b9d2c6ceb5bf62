// TLUtil: the table of common functions that code anywhere reaches by name,
// TLUtil.isValidObject(v): validity tests for reply values, trimming, the
// upper-case MD5 of passwords, the client fields of every server call,
// version and device queries, the camera test and a yes/no alert.
//
// The table is one constant structure of 42 function pointers, filled at
// build time and never changed; the entries keep their fixed order.
//
// "None" (an absent object, std::nullopt) is not JSON null: trimmedText
// turns none into "" but hands a null back unchanged, and no test below
// counts a null as valid. clientInfoParams is a new object at each call (made
// from clientInfoFields, the list a call sends), so its
// "networkType" and "pin" are those of that moment; the fields that follow
// from the settings alone are worked out once per set of settings. The enciphered device
// identifier is computed on first use and kept for the process.
//
// Ownership: a constant table; only deviceCipherIdentifier keeps state.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSError.h"

class NSObject;
class UIAlertView;
class UIColor;

// An object that may be absent.
using TLObject = std::optional<nlohmann::json>;

struct TLUtilTable {
  using Bytes = platform::crypto::Bytes;
  using ByteView = platform::crypto::ByteView;
  using Objects = std::vector<std::shared_ptr<NSObject>>;

  // 0: Documents/name.ext when it exists, else the bundle's resource.
  std::optional<std::string> (*documentOrBundlePath)(std::string_view name, std::string_view ext);
  // 1: the bundle's resource name.type, when it exists.
  std::optional<std::string> (*bundleResourcePath)(std::string_view name, std::string_view type);
  // 2: local "2026-01-31 09:05".
  std::string (*nowMinuteText)();
  // 3: local "20260131090502", the calendar year (never the week-based one).
  std::string (*nowCompactStamp)();
  // 4: local "2026-01-31".
  std::string (*todayDateText)();
  // 5: text trimmed; none gives ""; anything else (null too) as it is.
  TLObject (*trimmedText)(const TLObject& object);
  // 6: any object, a non-empty array, or a text with more than blanks.
  bool (*isValidObject)(const TLObject& object);
  // 7: a text of at least one character.
  bool (*isNonEmptyString)(const TLObject& object);
  // 8: an array of at least one element.
  bool (*isNonEmptyArray)(const TLObject& object);
  // 9: any object ("dictionary"), also an empty one.
  bool (*isDictionary)(const TLObject& object);
  // 10: a fresh 36-character UUID.
  std::string (*newUUIDText)();
  // 11: the identifier the device's applications share; "" when none.
  std::string (*openDeviceIdentifier)();
  // 12: "".
  std::string (*emptyText)();
  // 13: the generic kind of device (UIDevice::model).
  std::string (*deviceModelName)();
  // 14: the bundle's short version, "1.0.0" when it has none.
  std::string (*appShortVersion)();
  // 15: the phone system version of the settings ("9.3"), never the kernel's.
  std::string (*osVersionText)();
  // 16: the first three characters of the version as a decimal, times ten
  // ("8.1" 81, "10.3" 100), read digit by digit so nothing rounds.
  int (*osVersionTimesTen)();
  // 17: 32 upper-case hexadecimal digits for a non-empty text, else none.
  std::optional<std::string> (*md5HexUpper)(const TLObject& object);
  // 18: md5HexUpper of each object's first key and value, then the salt.
  std::optional<std::string> (*saltedListDigest)(const nlohmann::json& dictionaries);
  // 19: the screen's current mode in pixels, "750*1334".
  std::string (*screenSizeText)();
  // 20: the enciphered device identifier, kept for the process.
  std::string (*deviceCipherIdentifier)();
  // 21: the same as 20.
  std::string (*sharedDeviceCipherIdentifier)();
  // 22: false.
  bool (*constantNo)();
  // 23: "wifi", "2g,3g" or "".
  std::string (*networkTypeName)();
  // 24: the client fields of a server call (a new JSON object each time).
  nlohmann::json (*clientInfoParams)();
  // 25: none.
  TLObject (*noneResultA)();
  // 26: the first element whose class is exactly `type` (not a subclass).
  std::shared_ptr<NSObject> (*firstObjectOfClass)(const std::type_info& type,
                                                  const Objects& objects);
  // 27: display links and a scale of exactly 2.
  bool (*isRetinaScreen)();
  // 28: "1:2:3" for 3723 seconds, without zero padding.
  std::string (*clockTextFromSeconds)(double seconds);
  // 29: whether pictures can be taken.
  bool (*isCameraUsable)();
  // 30, 31.
  double (*degreesToRadians)(double degrees);
  double (*radiansToDegrees)(double radians);
  // 32: shows "提示" with the message and "否" / "是"; nobody hears the answer.
  std::shared_ptr<UIAlertView> (*showYesNoAlert)(const std::string& message);
  // 33: does nothing, answers false (the request manager's error hook).
  bool (*ignoreRequestError)(const NSError& error);
  // 34, 35: the JSON object or array of the text; none, with the reader's
  // message in `error` when given, for anything else.
  TLObject (*dictionaryFromJSONText)(std::string_view text, std::string* error);
  TLObject (*arrayFromJSONText)(std::string_view text, std::string* error);
  // 36, 37: compact JSON text.
  std::string (*jsonTextFromArray)(const nlohmann::json& array);
  std::string (*jsonTextFromDictionary)(const nlohmann::json& dictionary);
  // 38: none.
  TLObject (*noneResultB)();
  // 39, 40: standard Base64 with padding and no line breaks.
  std::string (*base64TextOfData)(ByteView bytes);
  std::optional<Bytes> (*dataOfBase64Text)(std::string_view text);
  // 41: "#RRGGBB" or "RRGGBB"; a pair that is not hexadecimal counts as 0;
  // any other length gives none.
  std::shared_ptr<UIColor> (*colorFromHexText)(std::string_view text);
};

extern const TLUtilTable TLUtil;

// The client fields of a server call as they go on the wire, in the order
// of their names (the order clientInfoParams' object lists them in): those
// that follow from the settings alone worked out once per set of settings,
// "uuid", "openudid", "networkType" and "pin" as they are at this moment.
std::vector<std::pair<std::string, std::string>> clientInfoFields();

// Forgets the kept device identifier.
void TLUtilResetDeviceCipherIdentifierForTesting();
