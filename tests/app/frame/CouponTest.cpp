// The coupon overlay: from a "ticket" push and after a payment; the amount
// is read exactly from fen.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FrameFixture.h"
#include "base/TLScreenNames.h"
#include "base/screens/CouponView.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {

// valMap is put in as given. A valid push carries it as text holding JSON, so most callers pass a
// raw string; the tests of bad input pass other kinds.
nlohmann::json ticket(const nlohmann::json& valMap) {
  return {{"key", "ticket"}, {"valMap", valMap}};
}

class CouponTest : public FrameTest {
 protected:
  // The overlay when it is shown over the root's stack, else none.
  std::shared_ptr<CouponView> shownOverlay() const {
    // Only direct subviews of the stack's view count, so an overlay placed inside the root's own
    // view would be reported as not shown.
    for (const auto& view : stack()->view()->subviews()) {
      if (auto overlay = std::dynamic_pointer_cast<CouponView>(view)) return overlay;
    }
    return nullptr;
  }
  std::string shownAmount() const {
    const auto overlay = shownOverlay();
    const auto label = overlay ? overlay->couponMoney() : nullptr;
    // The placeholder turns a missing overlay or label into a readable mismatch instead of a null
    // access.
    return label ? label->text() : "<none>";
  }
};

// The sink is a lambda without captures, so the lines live in a static. All captures share it,
// which means only one CapturedLog may be alive at a time.
std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Log lines written while it lives.
struct CapturedLog {
  CapturedLog() {
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
  }
  // Runs also when an assertion leaves the test early, so the sink never outlasts its scope.
  ~CapturedLog() { platform::setLogSinkForTesting(nullptr); }
  // A copy would remove the sink when it ended, while the original was still capturing.
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
};

// An amount shows as yuan, or refuses with the reason in its one log line.
struct AmountCase {
  nlohmann::json money;
  std::optional<std::string> shown;
  std::string reason;  // for a refused amount
};

// 100 fen make one yuan, shown with one decimal and halves rounded up: 1255 is 12.55 and shows
// 12.6, 1254 shows 12.5. 5 fen just reaches 0.1, while 4 would show 0.0 and is refused. The limit
// of 1000000 itself is allowed. -1e308 counts as unreadable and not as negative, so readability is
// judged before the sign.
const std::vector<AmountCase>& amountCases() {
  static const std::vector<AmountCase> cases = {
      {1250, "12.5元", ""},
      {"1250", "12.5元", ""},
      {1255, "12.6元", ""},
      {1254, "12.5元", ""},
      {1249.5, "12.5元", ""},
      {5, "0.1元", ""},
      {1'000'000, "10000.0元", ""},
      {"1000000.00", "10000.0元", ""},
      {4, std::nullopt, "shows as 0.0元"},
      {"0.5", std::nullopt, "shows as 0.0元"},
      {0, std::nullopt, "is not more than 0"},
      {-1, std::nullopt, "is not more than 0"},
      {"-1250", std::nullopt, "is not more than 0"},
      {1'000'001, std::nullopt, "is over 1000000 fen"},
      {123456789, std::nullopt, "is over 1000000 fen"},
      {1e26, std::nullopt, "cannot be read as fen"},
      {-1e308, std::nullopt, "cannot be read as fen"},
      {"abc", std::nullopt, "cannot be read as fen"},
      {"12abc", std::nullopt, "cannot be read as fen"},
      {nullptr, std::nullopt, "cannot be read as fen"},
      {true, std::nullopt, "cannot be read as fen"},
      {nlohmann::json::array({1250}), std::nullopt, "cannot be read as fen"},
  };
  return cases;
}

TEST(CouponMoneyText, ReadsFenExactlyAndRefusesWhatIsNotAPositiveSaneAmount) {
  for (const auto& c : amountCases()) {
    SCOPED_TRACE(c.money.dump());
    // A new capture for each case, so the count below covers this amount alone.
    CapturedLog log;
    EXPECT_EQ(TLRootViewController::couponMoneyText(c.money), c.shown);
    if (c.shown) {
      EXPECT_TRUE(logLines().empty());
    } else {
      // Asserted, not expected, because the next lines index the first entry.
      ASSERT_EQ(logLines().size(), 1u);
      EXPECT_NE(logLines()[0].find("coupon not shown"), std::string::npos) << logLines()[0];
      EXPECT_NE(logLines()[0].find(c.reason), std::string::npos) << logLines()[0];
    }
  }
}

TEST_F(CouponTest, ATicketShowsTheOverlayOverTheTabsOnce) {
  launch();
  deliver(ticket(R"({"money": 1250})"));
  auto overlay = shownOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(shownAmount(), "12.5元");
  EXPECT_EQ(overlay->frame(), UIScreen::mainScreen()->bounds());
  EXPECT_EQ(stack()->view()->subviews().back(), overlay) << "above the tabs";
  EXPECT_EQ(platform::UIDriver().viewWithId(CouponView::kOverlayId), overlay) << "for scripts";
  // The overlay is a view and not a pushed controller, so the stack keeps its single entry.
  EXPECT_EQ(stack()->viewControllers().size(), 1u);
  EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());

  // The amount comes as text this time; 990 fen is 9.9 yuan. The existing overlay is refilled and
  // stays in front.
  deliver(ticket(R"({"money": "990"})"));
  EXPECT_EQ(shownOverlay(), overlay) << "made once";
  EXPECT_EQ(shownAmount(), "9.9元");
  EXPECT_EQ(stack()->view()->subviews().back(), overlay);
}

// A top-up started from a screen pushed over the root (the wallet) ends
// with that screen on top: the overlay must cover it, not lie beneath.
TEST_F(CouponTest, TheOverlayCoversAScreenPushedOverTheRoot) {
  launch();
  auto wallet = std::make_shared<UIViewController>();
  stack()->pushViewController(wallet, false);
  deliver(ticket(R"({"money": 1250})"));
  auto overlay = shownOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(stack()->view()->subviews().back(), overlay);
  EXPECT_TRUE(wallet->view()->isDescendantOfView(stack()->view()));
  EXPECT_EQ(platform::UIDriver().viewWithId(CouponView::kOverlayId), overlay);
}

TEST_F(CouponTest, ValMapMustBeATextHoldingAJSONObject) {
  launch();
  // The third value holds a proper amount but is an object and not text, so it is refused;
  // "[1250]" parses, but to an array.
  for (const nlohmann::json& valMap :
       {nlohmann::json("not json"), nlohmann::json("[1250]"), nlohmann::json{{"money", 1250}},
        nlohmann::json(nullptr), nlohmann::json(1250)}) {
    SCOPED_TRACE(valMap.dump());
    deliver(ticket(valMap));
    EXPECT_FALSE(shownOverlay());
    EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());
  }
  // A valid object without money passes the parsing and is stopped by the missing amount.
  deliver(ticket("{}"));
  EXPECT_FALSE(shownOverlay()) << "no money, no congratulations";
}

// Sends each amount down both routes, the push and the payment reply, which must agree with each
// other and with couponMoneyText.
TEST_F(CouponTest, OnlyAReadablePositiveSaneAmountShowsTheOverlay) {
  launch();
  auto& center = NSNotificationCenter::defaultCenter();
  for (const auto& c : amountCases()) {
    SCOPED_TRACE(c.money.dump());
    CapturedLog log;
    // The object is dumped to text because valMap is accepted only in that form.
    deliver(ticket(nlohmann::json({{"money", c.money}}).dump()));
    EXPECT_EQ(shownOverlay() ? std::optional(shownAmount()) : std::nullopt, c.shown) << "pushed";
    // Taken down by hand so that the second route starts without an overlay; one left over would
    // hide a refusal.
    if (auto overlay = shownOverlay()) overlay->removeFromSuperview();

    const nlohmann::json reply = {{"ticketItems", nlohmann::json::array({{{"money", c.money}}})}};
    center.postNotificationName(kTLCouponMoneyNotification, std::make_shared<NSDictionary>(reply));
    EXPECT_EQ(shownOverlay() ? std::optional(shownAmount()) : std::nullopt, c.shown) << "replied";
    if (auto overlay = shownOverlay()) overlay->removeFromSuperview();
    const auto refusals = std::count_if(logLines().begin(), logLines().end(), [](const auto& line) {
      return line.find("coupon not shown") != std::string::npos;
    });
    // A refused amount is logged once per route, hence 2.
    EXPECT_EQ(refusals, c.shown ? 0 : 2) << "one line each time";
  }
}

TEST_F(CouponTest, LookOpensTheCouponListAndRemoveOnlyCloses) {
  launch();
  deliver(ticket(R"({"money": 1250})"));
  // Removing closes the overlay and leaves the stack alone; looking, further down, closes it and
  // opens the coupon list as well.
  shownOverlay()->removeButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_FALSE(shownOverlay());
  EXPECT_EQ(stack()->viewControllers().size(), 1u);

  deliver(ticket(R"({"money": 1250})"));
  shownOverlay()->lookButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_FALSE(shownOverlay());
  EXPECT_TRUE(topIs(talvenor::screen::kMineTicketViewController));
}

TEST_F(CouponTest, APaymentCouponShowsTheFirstItemsAmount) {
  launch();
  auto& center = NSNotificationCenter::defaultCenter();
  // A notification without an object must be ignored.
  center.postNotificationName(kTLCouponMoneyNotification, nullptr);
  EXPECT_FALSE(shownOverlay()) << "no reply, no overlay";

  // Only the first item counts: 300 fen gives 3.0, where the second would give 5.0 and the sum
  // 8.0.
  const nlohmann::json reply = {
      {"ticketItems", nlohmann::json::array({{{"money", 300}}, {{"money", 500}}})}};
  center.postNotificationName(kTLCouponMoneyNotification, std::make_shared<NSDictionary>(reply));
  EXPECT_EQ(shownAmount(), "3.0元");
}

}  // namespace
