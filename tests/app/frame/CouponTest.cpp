// The coupon overlay: from a "ticket" push and after a payment; the amount
// is read exactly from fen.
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "app/base/TLScreenNames.h"
#include "app/screens/CouponView.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {

nlohmann::json ticket(const nlohmann::json& valMap) {
  return {{"key", "ticket"}, {"valMap", valMap}};
}

class CouponTest : public FrameTest {
 protected:
  // The overlay when it is shown on the root's view, else none.
  std::shared_ptr<CouponView> shownOverlay() const {
    for (const auto& view : root()->view()->subviews()) {
      if (auto overlay = std::dynamic_pointer_cast<CouponView>(view)) return overlay;
    }
    return nullptr;
  }
  std::string shownAmount() const {
    const auto overlay = shownOverlay();
    const auto label = overlay ? overlay->couponMoney() : nullptr;
    return label ? label->text() : "<none>";
  }
};

TEST(CouponMoneyText, ReadsFenExactlyWithAHalfRoundedUp) {
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {1250, "12.5元"},
      {"1250", "12.5元"},
      {1255, "12.6元"},
      {1254, "12.5元"},
      {5, "0.1元"},
      {4, "0.0元"},
      {0, "0.0元"},
      {nullptr, "0.0元"},
      {"12abc", "0.0元"},
      {true, "0.0元"},
      {1249.5, "12.5元"},
      {"0.5", "0.0元"},
      {123456789, "1234567.9元"},
      {nlohmann::json::array({1250}), "0.0元"},
  };
  for (const auto& [money, shown] : cases) {
    EXPECT_EQ(TLRootViewController::couponMoneyText(money), shown) << money.dump();
  }
}

TEST_F(CouponTest, ATicketShowsTheOverlayOverTheTabsOnce) {
  launch();
  deliver(ticket(R"({"money": 1250})"));
  auto overlay = shownOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(shownAmount(), "12.5元");
  EXPECT_EQ(overlay->frame(), UIScreen::mainScreen()->bounds());
  EXPECT_EQ(root()->view()->subviews().back(), overlay) << "above the tabs";
  EXPECT_EQ(stack()->viewControllers().size(), 1u);
  EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());

  deliver(ticket(R"({"money": "990"})"));
  EXPECT_EQ(shownOverlay(), overlay) << "made once";
  EXPECT_EQ(shownAmount(), "9.9元");
  EXPECT_EQ(root()->view()->subviews().back(), overlay);
}

TEST_F(CouponTest, ValMapMustBeATextHoldingAJSONObject) {
  launch();
  for (const nlohmann::json& valMap :
       {nlohmann::json("not json"), nlohmann::json("[1250]"), nlohmann::json{{"money", 1250}},
        nlohmann::json(nullptr), nlohmann::json(1250)}) {
    SCOPED_TRACE(valMap.dump());
    deliver(ticket(valMap));
    EXPECT_FALSE(shownOverlay());
    EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());
  }
  deliver(ticket("{}"));
  EXPECT_EQ(shownAmount(), "0.0元") << "no money reads 0";
}

TEST_F(CouponTest, LookOpensTheCouponListAndRemoveOnlyCloses) {
  launch();
  deliver(ticket(R"({"money": 1250})"));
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
  center.postNotificationName(kTLCouponMoneyNotification, nullptr);
  EXPECT_FALSE(shownOverlay()) << "no reply, no overlay";

  const nlohmann::json reply = {
      {"ticketItems", nlohmann::json::array({{{"money", 300}}, {{"money", 500}}})}};
  center.postNotificationName(kTLCouponMoneyNotification, std::make_shared<NSDictionary>(reply));
  EXPECT_EQ(shownAmount(), "3.0元");
}

}  // namespace
