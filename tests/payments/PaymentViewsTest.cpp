// The payment views: how the method view reports and switches its choice,
// the balance line with only the first amount red, the summary's caption by
// trade type, the result view's amount, one-line message and prompt picture
// outside its height, and the order summary's lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "payments/BillCell.h"
#include "payments/OnlinePayManager.h"
#include "payments/OnlinePayView.h"
#include "payments/OrderDetailView.h"
#include "payments/PayResultView.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeSuccessView.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/UIDriverTestApi.h"

namespace {

// Checks the payment views by building each one, handing it text or a model, and reading back its
// labels, frames, images and text colours. The fixture makes a fresh key window for each test, and
// most views are added to it so that widths are real and taps can reach the options. redRanges
// turns coloured text into UTF-16 ranges that can be compared whole. Frames that depend on pending
// layout are read only after layoutIfNeeded, and settings changed by a test are emptied again in
// TearDown.
class PaymentViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The shared application is ended before the window is made, so a key window left by an
    // earlier test cannot reach this one.
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // Display names set by a test would otherwise change the option titles in later tests.
    // TearDown also runs after a failed ASSERT, so the reset does not depend on the test reaching
    // its end.
    platform::Settings::setForTesting(nlohmann::json::object());
    platform::endSharedObjectForTesting<UIApplication>();
  }
  std::shared_ptr<OnlinePayView> payView(std::int64_t type) {
    // Type 0 gets a frame 50 high and the other types get 100. Each call adds one more view at the
    // same place and removes none, so the newest lies on top of those made earlier in the same
    // test.
    auto view =
        UIView::make<OnlinePayView>(CGRectMake(0, 100, width(), type == 0 ? 50 : 100), type);
    window->addSubview(view);
    return view;
  }
  // Valid only once SetUp has made the window.
  CGFloat width() const { return window->bounds().size.width; }

  // The UTF-16 ranges of `text` that are drawn red.
  static std::vector<NSAttributedString::Range> redRanges(const NSAttributedString& text) {
    std::vector<NSAttributedString::Range> red;
    for (const auto& run : text.runs()) {
      // A run may carry no colour at all, so the pointer is tested before it is dereferenced. Red
      // runs that touch are not merged: text split into two red runs gives two ranges and fails a
      // comparison that expects one.
      if (run.attributes.foregroundColor &&
          run.attributes.foregroundColor->isEqual(*UIColor::redColor())) {
        red.push_back(run.range);
      }
    }
    return red;
  }

  std::shared_ptr<UIWindow> window;
  platform::UIDriver driver;
};

TEST_F(PaymentViewsTest, TheModeIsFixedAtCreationAndTheOnlineOptionsActAsRadioButtons) {
  using PayType = OnlinePayManager::PayType;
  // Type 5 is neither of the two plain values and is expected to behave like type 1: mode 1, with
  // the outside service chosen.
  struct Case {
    std::int64_t type;
    PayType method;
    std::int64_t mode;
  } cases[] = {
      {0, PayType::Wallet, 0}, {1, PayType::OutsideService, 1}, {5, PayType::OutsideService, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto view = payView(c.type);
    EXPECT_EQ(view->payMethod(), c.method);
    EXPECT_EQ(view->onLineEnterType(), c.mode);
  }

  // The wallet option is checked and cannot change.
  auto wallet = payView(0);
  // The tap itself must succeed, or the unchanged state checked next would prove nothing.
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(wallet->walletOption()));
  EXPECT_TRUE(wallet->walletOption()->checked());
  EXPECT_EQ(wallet->payMethod(), PayType::Wallet);
  EXPECT_FALSE(wallet->outsideOption());

  auto online = payView(1);
  EXPECT_EQ(online->outsideOption()->title(), "第三方支付");
  EXPECT_EQ(online->bankCardOption()->title(), "银行卡支付");
  // The steps run in order on one view, so each starts from the state the last one left. Together
  // they cover a repeated tap on either option and a switch in both directions, with exactly one
  // option checked after every step.
  struct Step {
    const char* tap;
    PayType method;
    bool outside, bank;
  } steps[] = {{"outside", PayType::OutsideService, true,
                false},  // a tap on the checked option changes nothing
               {"bank", PayType::BankCard, false, true},
               {"bank", PayType::BankCard, false, true},
               {"outside", PayType::OutsideService, true, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.tap);
    ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(
        std::string(s.tap) == "bank" ? online->bankCardOption() : online->outsideOption()));
    EXPECT_EQ(online->payMethod(), s.method);
    EXPECT_EQ(online->outsideOption()->checked(), s.outside);
    EXPECT_EQ(online->bankCardOption()->checked(), s.bank);
  }

  // The option box reaches 20 points below the frame.
  EXPECT_EQ(online->optionBox()->frame(), CGRectMake(0, 20, width(), 100));

  // The display names are the deployment's.
  platform::Settings::setForTesting({{OnlinePayView::kOutsideNameSetting, "青禾"},
                                     {OnlinePayView::kBankCardNameSetting, "云岭卡"}});
  // The names are checked on a view created after the settings changed. Each title is the
  // configured name followed by 支付, so 青禾 gives 青禾支付.
  auto named = payView(1);
  EXPECT_EQ(named->outsideOption()->title(), "青禾支付");
  EXPECT_EQ(named->bankCardOption()->title(), "云岭卡支付");
}

TEST_F(PaymentViewsTest, TheBalanceLineShowsOnlyTheFirstOccurrenceOfTheAmountInRed) {
  // In "余额:  12.00 元" two characters, a colon and two spaces come before the amount, so the red
  // starts at 5 and is 5 units long. The amount "余" also matches the first character of the
  // caption, so its red range is {0, 1}: the search covers the whole line, not just the part after
  // the caption.
  struct Case {
    const char* yue;
    const char* text;
    std::size_t redAt;
  } cases[] = {{"12.00", "余额:  12.00 元", 5}, {"1", "余额:  1 元", 5}, {"余", "余额:  余 元", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yue);
    auto view = payView(0);
    view->setWalletYue(c.yue);
    EXPECT_EQ(view->walletYue(), c.yue);
    const auto& shown = view->balanceLabel()->attributedText();
    // The text is dereferenced from here on, so a missing one has to stop the test.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->string(), c.text);
    // The whole list is compared, so a second red range fails the check as surely as a misplaced
    // one. The length is counted in UTF-16 units: "余" counts as 1 although it takes three bytes in
    // UTF-8.
    EXPECT_EQ(
        redRanges(*shown),
        (std::vector<NSAttributedString::Range>{{c.redAt, platform::text::utf16Length(c.yue)}}));
  }
  // The online mode keeps the text only.
  auto online = payView(1);
  // This mode has no balance label, so the setter has to store the text without relying on one.
  online->setWalletYue("3.00");
  EXPECT_EQ(online->walletYue(), "3.00");
  EXPECT_FALSE(online->balanceLabel());
}

TEST_F(PaymentViewsTest, TheSummaryCaptionFollowsTheTradeTypeAndTheAmountStaysAsGiven) {
  // "02" must give the same caption as "2", so a leading zero does not matter. The null row never
  // calls setTradeType and gets the consumption caption, as the types other than 2 do.
  struct Case {
    const char* tradeType;
    const char* caption;
  } cases[] = {{"2", "充值金额："},
               {"02", "充值金额："},
               {"1", "消费金额："},
               {"3", "消费金额："},
               {nullptr, "消费金额："}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tradeType ? c.tradeType : "none");
    auto view = UIView::make<RechargeSuccessView>(CGRectMake(0, 0, width(), 118));
    window->addSubview(view);
    auto model = RechargeResultModel::model();
    model->setOrderId("CZ100001");
    model->setMoney("12.5");
    if (c.tradeType) model->setTradeType(c.tradeType);
    view->setModel(model);
    view->setModel(nullptr);  // changes nothing
    // The caption and amount frames are read below, so any pending layout is carried out now.
    window->layoutIfNeeded();
    EXPECT_EQ(view->infoLabel()->text(), "订单提交成功");
    EXPECT_EQ(view->orderLabel()->text(), "订单号：CZ100001");
    EXPECT_EQ(view->payTipLabel()->text(), c.caption);
    // The amount is shown as it was set, with no decimals added; the result view would turn the
    // same "12.5" into "￥12.50".
    EXPECT_EQ(view->moneyLabel()->text(), "￥12.5");
    // This compares pointers, so the view must still hold the same model object after the null
    // call.
    EXPECT_EQ(view->model(), model);
    // The caption and the amount stand side by side, centred as a pair.
    const CGRect tip = view->payTipLabel()->frame(), money = view->moneyLabel()->frame();
    EXPECT_EQ(tip.maxX(), money.minX());
    // The left margin of the pair must match the right one to within a point. With a width of 320
    // and a pair 100 wide, both margins would be 110.
    EXPECT_NEAR(tip.minX(), width() - money.maxX(), 1);
    EXPECT_EQ(view->frame().size.height, 118) << "the owner's size stays";
  }
}

TEST_F(PaymentViewsTest, TheResultShowsTwoDecimalsOneLineAndThePromptPictureBelowItsHeight) {
  // Text that is not a number is shown as zero rather than left blank, and "0.005", half a cent,
  // goes up to 0.01.
  struct Case {
    const char* money;
    const char* shown;
  } cases[] = {{"12.5", "￥12.50"}, {"50", "￥50.00"}, {"abc", "￥0.00"}, {"0.005", "￥0.01"}};
  const CGFloat w = width();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    // The view starts with height 0 and has to set its own height from its content, which is
    // checked further down against the bottom of the amount label.
    auto view = UIView::make<PayResultView>(CGRectMake(0, 90, w, 0));
    window->addSubview(view);
    auto model = RechargeResultModel::model();
    model->setMoney(c.money);
    model->setOrderId("BH1");
    model->setMessage("支付成功");
    view->setModel(model);
    EXPECT_EQ(view->moneyLabel()->text(), c.shown);
    EXPECT_EQ(view->orderLabel()->text(), "订单号：BH1");
  }

  auto view = UIView::make<PayResultView>(CGRectMake(0, 90, w, 0));
  window->addSubview(view);
  auto model = RechargeResultModel::model();
  model->setMessage("支付成功");
  model->setMoney("30");
  view->setModel(model);
  // Kept from before the picture is shown, so the later comparison proves that showing it adds
  // nothing to the height.
  const CGFloat height = view->frame().size.height;
  EXPECT_EQ(height, view->moneyLabel()->frame().maxY()) << "three lines, 10 apart";
  EXPECT_TRUE(view->promptImageview()->isHidden());

  // The same model object is changed and handed over again. setModel must read it afresh even
  // though the pointer has not changed; a shortcut for an equal pointer would leave the picture
  // hidden.
  model->setShow(true);
  view->setModel(model);
  EXPECT_FALSE(view->promptImageview()->isHidden());
  EXPECT_EQ(view->frame().size.height, height) << "the picture lies outside the height";
  // The picture sits 10 in from both sides and 30 below the amount, and keeps a 640 to 188 shape.
  // At a width of 320 it is 300 by 88.125.
  EXPECT_EQ(view->promptImageview()->frame(),
            CGRectMake(10, view->moneyLabel()->frame().maxY() + 30, w - 20, (w - 20) * 188 / 640));
  // The picture lies below the view's own bounds, so clipping would cut it away entirely.
  EXPECT_FALSE(view->clipsToBounds());
  ASSERT_TRUE(view->promptImageview()->image()) << "the picture is drawn";

  // A long message keeps one line within W - 20.
  const std::string longMessage =
      "订单尚未支付，请稍后再查询订单状态。如已付款，请勿重复支付，"
      "系统将在五分钟内自动核对并更新订单状态";
  model->setMessage(longMessage);
  view->setModel(model);
  EXPECT_LE(view->infoLabel()->frame().size.width, w - 20);
  // One line of "x" in the label's own font is the measure, so a message that wrapped onto a
  // second line would be too tall.
  EXPECT_EQ(view->infoLabel()->frame().size.height,
            platform::sizeOfText("x", *view->infoLabel()->font()).height);

  // A null model changes nothing.
  view->setModel(nullptr);
  EXPECT_EQ(view->model(), model);
}

TEST_F(PaymentViewsTest, TheOrderSummaryWritesItsFourAmountLinesWithTheAmountsRed) {
  auto view = OrderDetailView::viewFromNIB();
  EXPECT_EQ(view->frame(), CGRectMake(0, 0, width(), 138));
  EXPECT_EQ(view->orderInfo()->text(), "订单信息");
  // The amounts go in as whole fen and come out as yuan with two decimals: 8800 becomes 88.00.
  auto model = RechargeResultModel::modelWithDic({{"orderId", "SP2026008800"},
                                                  {"reality_money", 8800},
                                                  {"order_money", 9800},
                                                  {"coupon_money", 1000}});
  view->showAmounts(*model);
  EXPECT_EQ(view->totalMoney()->attributedText()->string(), "支付金额: 88.00 元");
  // "支付金额: " is six units long, so the amount starts at 6, and "88.00" takes five. The discount
  // line has a caption of the same length and therefore the same range.
  EXPECT_EQ(redRanges(*view->totalMoney()->attributedText()),
            (std::vector<NSAttributedString::Range>{{6, 5}}));
  EXPECT_EQ(view->orderNumber()->text(), "订单编号: SP2026008800");
  EXPECT_EQ(view->originalMoney()->text(), "订单金额: 98.00 元");
  EXPECT_EQ(view->privilegeMoney()->attributedText()->string(), "优惠金额: 10.00 元");
  EXPECT_EQ(redRanges(*view->privilegeMoney()->attributedText()),
            (std::vector<NSAttributedString::Range>{{6, 5}}));
  // The view has a fixed height of 138, so each label has to end within it.
  for (const auto& label : {view->orderInfo(), view->totalMoney(), view->orderNumber(),
                            view->originalMoney(), view->privilegeMoney()}) {
    EXPECT_LE(label->frame().maxY(), 138) << label->text();
  }
}

TEST_F(PaymentViewsTest, ABillRowSizesItsTextsAndDrawsItsLinesByItsPlace) {
  auto cell = UIView::make<BillCell>(UITableViewCellStyle::Default, "billCell");
  // The height comes from cellHeight for an empty model and is expected to be 60; the line
  // positions below depend on it.
  cell->setFrame(CGRectMake(0, 0, width(), BillCell::cellHeight({})));
  window->addSubview(cell);
  cell->setModel({"洗浴卡充值", "30.00", "2026-12-01 09:31", "已到账"});
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->frame().size.height, 60);
  EXPECT_EQ(cell->textLabel()->text(), "洗浴卡充值");
  const CGRect amount = cell->amoutLabel()->frame(), remark = cell->remarkLabel()->frame();
  EXPECT_EQ(amount.origin.x + amount.size.width, width() - 10) << "right-aligned";
  EXPECT_EQ(amount.origin.y, 10);
  EXPECT_EQ(remark.origin.x + remark.size.width, width() - 10);
  EXPECT_EQ(cell->timeLabel()->frame().origin, (CGPoint{15, 35}));
  EXPECT_GT(amount.size.width, 0);
  // The amount keeps at least 10 points free on each side, since its right edge is already fixed
  // at 10 from the row's edge.
  EXPECT_LE(amount.size.width, width() - 20);

  // A row starts as neither first nor last: no top line, and a bottom line that begins 10 in and
  // runs to the right edge. Its y is 60 - 0.5 = 59.5.
  EXPECT_TRUE(cell->topLine()->isHidden());
  EXPECT_EQ(cell->bottomLine()->frame(), CGRectMake(10, 59.5, width() - 10, 0.5));
  // Both flags together are the case of a list with a single row. The top line appears and both
  // lines span the full width, once layout has run again.
  cell->setIsFirtRow(true);
  cell->setIsLastRow(true);
  cell->layoutIfNeeded();
  EXPECT_FALSE(cell->topLine()->isHidden());
  EXPECT_EQ(cell->topLine()->frame(), CGRectMake(0, 0, width(), 0.5));
  EXPECT_EQ(cell->bottomLine()->frame(), CGRectMake(0, 59.5, width(), 0.5));
}

}  // namespace
