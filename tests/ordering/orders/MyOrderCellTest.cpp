// The order row alone: its buttons and alerts by state, a reused row's
// buttons, the exact total and its black caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ordering/OrderRecords.h"
#include "ordering/orders/MyOrderCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "support/NSAttributedStringTestApi.h"
#include "support/VisibleOverlays.h"

namespace my_order_cell_test {

using nlohmann::json;
using platform::RunLoop;

// A row is put in a real window, given an order and tapped through its buttons' own events. What
// reaches the delegate is noted here as "one" or "two" plus the order id, while alertAfter reads
// and answers the alert in between. Alerts and the run loop are shared by the whole process, so a
// raised alert has to be answered before the next tap, and TearDown clears what is left. The total
// is read from the label's attributed text, since its colours matter as well as its digits.
class RecordingCellOwner : public MyOrderCellDelegate {
 public:
  void clickBtnOneWithModel(const std::shared_ptr<MyOrderModel>& order) override {
    calls.push_back("one " + order->orderId().value_or(""));
  }
  void clickBtnTwoWithModel(const std::shared_ptr<MyOrderModel>& order) override {
    calls.push_back("two " + order->orderId().value_or(""));
  }
  std::vector<std::string> calls;
};

// State and payment are json so that a case can send a string, a number or null, as a reply might.
// The payment is in fen.
std::shared_ptr<MyOrderModel> orderInState(const json& state, const json& payment = "1250") {
  return MyOrderModel::modelWithDic({{"orderId", "SP7"},
                                     {"orderTime", "2026-12-17 10:30:00"},
                                     {"payment", payment},
                                     {"statusId", state},
                                     {"statusName", "某状态"}});
}

std::string titleOf(const UIButton& button) {
  const auto title = button.attributedTitleForState(UIControlState::Normal);
  // A hidden button and one without a title both read as "", so a case can write "" for a button
  // the user cannot see.
  return button.isHidden() || !title ? "" : title->string();
}

class MyOrderCellTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
    // The window is made key and visible before the row goes in, so taps and alerts run against a
    // window that is on show.
    window->makeKeyAndVisible();
    cell = UIView::make<MyOrderCell>(UITableViewCellStyle::Default, MyOrderCell::kIdentifier);
    cell->setFrame(CGRectMake(0, 0, 375, MyOrderCell::kHeight));
    cell->setDelegate(owner);
    window->addSubview(cell);
  }
  void TearDown() override {
    // An alert left open would be found by the next test's search of visible overlays, so all are
    // dropped and the clock is moved on to finish what they had scheduled.
    platform::AlertOverlayView::resetForTesting();
    RunLoop::main().advance(1);
  }
  void show(const std::shared_ptr<MyOrderModel>& order) {
    cell->setModel(order);
    // Lays the row out at once, because the button sizes are read straight after the order is set.
    cell->layoutIfNeeded();
  }
  // The alert a tap raised: title, message, buttons and tag; then `answer`
  // tapped, or its only button when it has no such one.
  static std::string alertAfter(const char* answer) {
    const auto alerts = visibleOverlaysOfType<UIAlertView>();
    // No alert is a valid result, as for "去支付": the caller gets "" and nothing is tapped.
    if (alerts.empty()) return "";
    const auto& alert = alerts.back();
    // The text is put together before any button is tapped, while the alert is still up, as
    // title|message|tag|buttons.
    std::string seen = alert->title() + "|" + alert->message() + "|" + std::to_string(alert->tag());
    for (int i = 0; i < alert->numberOfButtons(); ++i) seen += "|" + alert->buttonTitleAtIndex(i);
    // The reminder alert has only "确定", so asking it for "取消" fails here and its first button is
    // tapped instead. Otherwise it would stay up and be mistaken for the next tap's alert.
    if (!platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(answer))
      platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(
          alert->buttonTitleAtIndex(0));
    RunLoop::main().advance(1);
    return seen;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<RecordingCellOwner> owner = std::make_shared<RecordingCellOwner>();
  std::shared_ptr<MyOrderCell> cell;
};

TEST_F(MyOrderCellTest, ButtonsAndAlertsByState) {
  struct Case {
    json state;
    const char* one;
    const char* two;
    // The alert of each button ("" none) and what "确定" then reaches.
    const char* alertOne;
    const char* alertTwo;
    std::vector<std::string> confirmed;
  };
  // State 3 is given as a number and the others as strings, so both forms must be understood. In
  // state 2 the reminder's "确定" reaches nobody, which leaves only "one SP7" as confirmed.
  const std::vector<Case> cases = {
      {"1",
       "取消订单",
       "去支付",
       "系统提示|您真的要取消订单吗？|1001|取消|确定",
       "",
       {"two SP7", "one SP7"}},
      {"2",
       "申请退款",
       "提醒发货",
       "系统提示|您真的需要申请退款吗？|1001|取消|确定",
       "温馨提示|我们已收到提醒，会尽快发货！|1002|确定",
       {"one SP7"}},
      {3,
       "申请退款",
       "确认收货",
       "系统提示|您真的需要申请退款吗？|1001|取消|确定",
       "温馨提示|您确定确认收货吗?|1002|取消|确定",
       {"one SP7", "two SP7"}},
      {"0", "", "", "", "", {}},
      {"4", "", "", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state.dump());
    show(orderInState(c.state));
    EXPECT_EQ(titleOf(*cell->btn_one()), c.one);
    EXPECT_EQ(titleOf(*cell->btn_two()), c.two);
    // An empty title alone could hide a button that still takes up room, so the states without
    // buttons must also shrink both to zero size.
    if (!*c.one) {
      EXPECT_EQ(cell->btn_one()->frame().size, CGSizeMake(0, 0));
      EXPECT_EQ(cell->btn_two()->frame().size, CGSizeMake(0, 0));
    }

    // "取消" on any alert does nothing.
    owner->calls.clear();
    cell->btn_one()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    EXPECT_EQ(alertAfter("取消"), c.alertOne);
    cell->btn_two()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    EXPECT_EQ(alertAfter("取消"), c.alertTwo);
    // In state "1" button two calls the delegate with no alert, so that one call is expected even
    // though each alert in this pass is refused.
    const std::vector<std::string> unasked =
        c.state == "1" ? std::vector<std::string>{"two SP7"} : std::vector<std::string>{};
    EXPECT_EQ(owner->calls, unasked) << "only 去支付 goes without asking";

    // Forgets the direct payment call of the first pass, so that the second pass counts its own
    // calls only.
    owner->calls.clear();
    cell->btn_two()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    alertAfter("确定");
    cell->btn_one()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    alertAfter("确定");
    std::vector<std::string> expected = c.confirmed;
    // Button two is tapped before button one, while the cases list their calls in either order;
    // sorting both sides makes the order irrelevant.
    std::sort(expected.begin(), expected.end());
    auto calls = owner->calls;
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(MyOrderCellTest, AReusedRowTakesTheButtonsOfItsNewOrder) {
  show(orderInState("1"));
  ASSERT_FALSE(cell->btn_one()->isHidden());
  // The same cell goes from a state with buttons to one without and back again. Buttons left over
  // from the earlier order, or left hidden after it, would show up here.
  show(orderInState("5"));
  EXPECT_TRUE(cell->btn_one()->isHidden());
  EXPECT_TRUE(cell->btn_two()->isHidden());
  show(orderInState("3"));
  EXPECT_EQ(titleOf(*cell->btn_two()), "确认收货");
  // The identifier carries the order id and the button, so it has to be set again with each order
  // the row takes.
  EXPECT_EQ(cell->btn_two()->accessibilityIdentifier(), "order.SP7.two");
}

TEST_F(MyOrderCellTest, TheTotalIsExactWithABlackCaption) {
  struct Case {
    json payment;
    const char* shown;
  };
  // Fen become yuan with two decimals: 5 gives 0.05 and 123456 gives 1234.56. There is an upper
  // bound: 100000000 is still shown, while "1999999999" is refused. "0.5" is refused too, as a
  // payment is a whole number of fen.
  for (const auto& c :
       {Case{"1250", "总金额: 12.50"}, Case{"5", "总金额: 0.05"}, Case{123456, "总金额: 1234.56"},
        Case{100000000, "总金额: 1000000.00"},
        // What is no money shows no amount.
        Case{"", "总金额: --"}, Case{nullptr, "总金额: --"}, Case{-1, "总金额: --"},
        Case{"-1", "总金额: --"}, Case{1e308, "总金额: --"}, Case{"abc", "总金额: --"},
        Case{"NaN", "总金额: --"}, Case{"0.5", "总金额: --"}, Case{"1999999999", "总金额: --"}}) {
    SCOPED_TRACE(c.payment.dump());
    show(orderInState("1", c.payment));
    const auto text = cell->myOrderAmount()->attributedText();
    // The text is dereferenced below, so a missing one must stop the test here.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), c.shown);
    const auto& caption = NSAttributedStringTestApi::attributesAtIndex(*text, 0);
    // The caption comes first and the amount last, so the first and last characters stand for the
    // two runs. This holds for "--" as well.
    const auto& amount = NSAttributedStringTestApi::attributesAtIndex(*text, text->length() - 1);
    ASSERT_TRUE(caption.foregroundColor);
    EXPECT_TRUE(caption.foregroundColor->isEqual(*UIColor::blackColor()));
    // The amount may have no colour of its own, in which case the label's applies; only a black
    // one would mean that the caption's colour had run on.
    EXPECT_FALSE(amount.foregroundColor && amount.foregroundColor->isEqual(*UIColor::blackColor()))
        << "the amount keeps the label's red";
  }
}

}  // namespace my_order_cell_test
