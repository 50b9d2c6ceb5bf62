// The common function table: the value tests, digests, versions and texts
// the rest of the app leans on, and the client fields every call carries.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/CheckNetwork.h"
#include "net/TLNetKeys.h"
#include "net/TLUtil.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIColor.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIWindow.h"
#include "support/VisibleOverlays.h"

namespace {

using json = nlohmann::json;

// The settings are global to the process, so they are emptied after each test, also when an
// assertion ended it early.
class UtilTest : public testing::Test {
 protected:
  void TearDown() override { platform::Settings::setForTesting(json::object()); }
};

TEST_F(UtilTest, NoneIsNotNullForTheValueTests) {
  // The expected trimmed value is a TLObject, so the comparison tells none, a JSON null and an
  // empty text apart.
  struct Case {
    const char* name;
    TLObject in;
    TLObject trimmed;
    bool valid, nonEmptyString;
  };
  // Some rows are easy to get wrong: blanks are a non-empty string but not a valid object, and an
  // empty object is valid while an empty array is not. Trimming turns none into an empty text but
  // leaves null as it is. json{1} is an array with one element, not the number 1.
  const std::vector<Case> cases = {
      {"none", std::nullopt, json(""), false, false},
      {"null", json(nullptr), json(nullptr), false, false},
      {"two words", json(" \t two words  "), json("two words"), true, true},
      {"blanks", json("   "), json(""), false, true},
      {"empty text", json(""), json(""), false, false},
      {"number", json(7), json(7), false, false},
      {"empty array", json::array(), json::array(), false, false},
      {"array", json{1}, json{1}, true, false},
      {"empty object", json::object(), json::object(), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TLUtil.trimmedText(c.in), c.trimmed);
    EXPECT_EQ(TLUtil.isValidObject(c.in), c.valid);
    EXPECT_EQ(TLUtil.isNonEmptyString(c.in), c.nonEmptyString);
  }
  EXPECT_TRUE(TLUtil.isDictionary(json::object()));
  EXPECT_FALSE(TLUtil.isDictionary(std::nullopt));
  EXPECT_FALSE(TLUtil.isNonEmptyArray(json::array()));
}

TEST_F(UtilTest, UpperCaseMD5OnlyOfNonEmptyText) {
  EXPECT_EQ(TLUtil.md5HexUpper(json("abc")), "900150983CD24FB0D6963F7D28E17F72");
  // A number gives none; it is not turned into the text "123" and digested.
  for (const TLObject& in :
       {TLObject(), TLObject(json("")), TLObject(json(nullptr)), TLObject(json(123))}) {
    EXPECT_EQ(TLUtil.md5HexUpper(in), std::nullopt) << (in ? in->dump() : "none");
  }
}

// The value is not always ten times the version: 8.1 gives 81, but 10.3 gives 100 and not 103, and
// 12.4.1 gives 120, so in the rows from 10 up the minor part is dropped. A version without a dot
// works too: 6 gives 60.
TEST_F(UtilTest, VersionTimesTenComesFromTheConfiguredPhoneVersionDigitByDigit) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"8.1", 81}, {"7.1", 71}, {"7.0", 70}, {"10.3", 100}, {"12.4.1", 120}, {"6", 60}};
  for (const auto& [version, expected] : cases) {
    platform::Settings::setForTesting({{platform::Settings::kSystemVersion, version}});
    EXPECT_EQ(TLUtil.osVersionText(), version);
    EXPECT_EQ(TLUtil.osVersionTimesTen(), expected) << version;
  }
  platform::Settings::setForTesting(json::object());
  EXPECT_EQ(TLUtil.osVersionText(), "9.3") << "a phone version, never the kernel's";
}

// 3723 seconds are 1 hour, 2 minutes and 3 seconds. Fractions are cut off and not rounded, since
// 59.9 would otherwise become a full minute.
TEST_F(UtilTest, ClockTextIsUnpadded) {
  EXPECT_EQ(TLUtil.clockTextFromSeconds(3723), "1:2:3");
  EXPECT_EQ(TLUtil.clockTextFromSeconds(59.9), "0:0:59");
  EXPECT_EQ(TLUtil.clockTextFromSeconds(36000), "10:0:0");
}

// Letter case does not matter. Each pair of digits is divided by 255, so the middle pair 80, which
// is 128, gives about 0.502.
TEST_F(UtilTest, ColourFromSixDigitsWithOrWithoutHash) {
  const auto hashed = TLUtil.colorFromHexText("#FF8000");
  const auto bare = TLUtil.colorFromHexText("ff8000");
  ASSERT_TRUE(hashed && bare);
  for (const auto& colour : {hashed, bare}) {
    EXPECT_DOUBLE_EQ(colour->red(), 1.0);
    EXPECT_DOUBLE_EQ(colour->green(), 128 / 255.0);
    EXPECT_DOUBLE_EQ(colour->blue(), 0.0);
    EXPECT_DOUBLE_EQ(colour->alpha(), 1.0);
  }
  const auto junk = TLUtil.colorFromHexText("ZZ00FF");
  ASSERT_TRUE(junk);
  EXPECT_DOUBLE_EQ(junk->red(), 0.0) << "a pair that is not hexadecimal counts as 0";
  EXPECT_DOUBLE_EQ(junk->blue(), 1.0);
  // The number of digits decides whether there is a colour at all: three, none or seven give null,
  // while six with a bad pair still gave one above.
  for (const char* text : {"#F80", "F80", "", "#FF80001"}) {
    EXPECT_EQ(TLUtil.colorFromHexText(text), nullptr) << text;
  }
}

// A date pattern that uses the week-based year would print 2025 for this day; these texts must say
// 2024.
TEST_F(UtilTest, CompactStampUsesTheCalendarYearAroundNewYear) {
  // The texts are in local time, so the zone is fixed to keep them the same on any machine.
  NSTimeZone::setDefaultTimeZoneForTesting("UTC");
  // Monday 30 December 2024, 12:00 UTC: its week already belongs to 2025.
  platform::RunLoop::main().useManualClockForTesting(1735560000);
  EXPECT_EQ(TLUtil.nowCompactStamp(), "20241230120000");
  EXPECT_EQ(TLUtil.nowMinuteText(), "2024-12-30 12:00");
  EXPECT_EQ(TLUtil.todayDateText(), "2024-12-30");
  NSTimeZone::setDefaultTimeZoneForTesting("");
}

// The pairs are joined without separators, key before value, and the number 2 is written as its
// digits: "a1" and "b2" followed by the salt.
TEST_F(UtilTest, SaltedDigestTakesEachFirstPairThenTheConfiguredSalt) {
  platform::Settings::setForTesting({{platform::Settings::kListDigestSalt, "test-salt"}});
  const json list = json::parse(R"([{"a":"1"},{"b":2}])");
  EXPECT_EQ(TLUtil.saltedListDigest(list), TLUtil.md5HexUpper(json("a1b2test-salt")));
}

// The derived object stands first in the list on purpose: a test that accepted subclasses would
// return it in place of the base object.
TEST_F(UtilTest, FirstObjectOfClassMatchesTheExactClass) {
  struct Base : NSObject {};
  struct Derived : Base {};
  const auto derived = std::make_shared<Derived>();
  const auto base = std::make_shared<Base>();
  EXPECT_EQ(TLUtil.firstObjectOfClass(typeid(Base), {derived, base}), base);
  EXPECT_EQ(TLUtil.firstObjectOfClass(typeid(Derived), {base}), nullptr);
}

TEST_F(UtilTest, JSONTextsReadOnlyTheirOwnKind) {
  std::string error;
  EXPECT_EQ(TLUtil.dictionaryFromJSONText(R"({"a":1})", &error), json({{"a", 1}}));
  // "[1]" is well-formed JSON of the wrong kind, and that counts as an error too: the result is
  // none and the error text is filled. The array reader below also works without a place for the
  // error.
  EXPECT_EQ(TLUtil.dictionaryFromJSONText("[1]", &error), std::nullopt);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(TLUtil.arrayFromJSONText("[1]", nullptr), json({1}));
  EXPECT_EQ(TLUtil.arrayFromJSONText("nope", nullptr), std::nullopt);
  EXPECT_EQ(TLUtil.jsonTextFromDictionary({{"k", "v"}}), R"({"k":"v"})");
}

// The alert is looked up among the visible overlays, so a key window is put up first. Button 0 is
// the "no" answer and button 1 the "yes"; with no delegate set, the caller is not told which was
// tapped.
TEST_F(UtilTest, YesNoAlertHasTheFixedTextsAndNoReceiver) {
  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  const auto alert = TLUtil.showYesNoAlert("相机不可用");
  ASSERT_EQ(visibleOverlaysOfType<UIAlertView>().size(), 1u);
  EXPECT_EQ(visibleOverlaysOfType<UIAlertView>()[0], alert);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "相机不可用");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "否");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "是");
  EXPECT_EQ(alert->delegate(), nullptr);
}

// Fixes what the client fields are read from: the settings and a fake reachability source that
// starts on WiFi. The device identifier is reset before and after each test, so one made under
// this key phrase is not carried over.
class ClientFieldsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A remote server, so reachability follows the fake source.
    platform::Settings::setForTesting({
        {platform::Settings::kServerBaseURL, "https://campus.example.edu/ugw-web/"},
        {platform::Settings::kSystemVersion, "8.1"},
        {platform::Settings::kDeviceKeyPhrase, "test-phrase-for-the-tests"},
    });
    Reachability::setSourceForTesting(source);
    TLUtilResetDeviceCipherIdentifierForTesting();
  }
  void TearDown() override {
    Reachability::resetForTesting();
    TLUtilResetDeviceCipherIdentifierForTesting();
    platform::Settings::setForTesting(json::object());
  }
  // A change of the source takes effect through the main run loop, so the loop runs until it is
  // idle, within a limit; read earlier, the status could still be the old one.
  void setNetwork(NetworkStatus status) {
    source->setStatusForTesting(status);
    platform::RunLoop::main().runUntil([] { return platform::RunLoop::main().isIdle(); }, 5);
  }

  std::shared_ptr<FakeReachabilitySource> source =
      std::make_shared<FakeReachabilitySource>(ReachabilityReading{ReachableViaWiFi, false});
};

// The sizes catch a field that is added or lost: ten with a remembered user, nine without. When
// there is no user, "pin" is left out and not sent as an empty text.
TEST_F(ClientFieldsTest, PinFollowsTheRememberedUserAtEachCall) {
  NSUserDefaults::standardUserDefaults().setString(kRememberedUserNameKey, "20231234");
  json fields = TLUtil.clientInfoParams();
  EXPECT_EQ(fields.size(), 10u) << fields.dump();
  EXPECT_EQ(fields["pin"], "20231234");
  EXPECT_EQ(fields["client"], "apple");
  EXPECT_EQ(fields["d_brand"], "apple");
  EXPECT_EQ(fields["d_model"], "iPhone8,1");
  EXPECT_EQ(fields["osVersion"], "8.1");
  EXPECT_EQ(fields["screen"], "750*1334");
  EXPECT_EQ(fields["clientVersion"], TLUtil.appShortVersion());
  EXPECT_EQ(fields["uuid"], TLUtil.deviceCipherIdentifier());
  EXPECT_EQ(fields["openudid"], TLUtil.openDeviceIdentifier());

  // The user is looked up when the fields are built, so they have to be asked for again to see the
  // change.
  NSUserDefaults::standardUserDefaults().removeObjectForKey(kRememberedUserNameKey);
  fields = TLUtil.clientInfoParams();
  EXPECT_EQ(fields.size(), 9u);
  EXPECT_FALSE(fields.contains("pin"));
}

// Unlike "pin", this field stays when it has nothing to say: without a network it is an empty
// text. The mobile network has the single name "2g,3g".
TEST_F(ClientFieldsTest, NetworkTypeFollowsReachabilityAtEachCall) {
  const std::vector<std::pair<NetworkStatus, std::string>> cases = {
      {ReachableViaWiFi, "wifi"}, {ReachableViaWWAN, "2g,3g"}, {NotReachable, ""}};
  for (const auto& [status, name] : cases) {
    setNetwork(status);
    EXPECT_EQ(TLUtil.networkTypeName(), name) << status;
    EXPECT_EQ(TLUtil.clientInfoParams()["networkType"], name) << status;
  }
}

}  // namespace
