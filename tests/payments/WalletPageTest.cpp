// The wallet page against the fake server: the balance text of each reply,
// a refusal keeping the last text, the reload at every appearance, the
// login asked first when nobody is logged in, the pushes by class name;
// the wallet cell's three tap areas with and without a delegate; and the
// recharge explanation page opened through the screen table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaymentPageFixture.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "payments/MyWalletViewCell.h"
#include "payments/PaymentScreens.h"
#include "payments/WalletBalanceDao.h"
#include "payments/WalletRechargeExplainViewController.h"
#include "payments/WalletViewController.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "support/StandInScreens.h"
#include "support/UIDriverTestApi.h"
#include "ui/RechargeInfoView.h"

namespace payments_test {
namespace {

// Drives the wallet page, the wallet cell and the explanation page by calling their actions or
// tapping their views, with the fixture's fake server answering. Replies are queued on the server
// before the step that makes a screen ask. The main loop then runs until a request, a text or a
// box appears, and only after that are the sent bodies and labels compared. The page tests share
// one `page`, which asks for its balance whenever it appears, so they count requests to tell a new
// load from an earlier one.
class WalletPageTest : public PaymentPageTest {
 protected:
  void SetUp() override {
    PaymentPageTest::SetUp();
    // The coupon list may still be a stand-in; the payment screens replace theirs.
    talvenor::registerStandInScreens();
    talvenor::registerPaymentScreens();
  }
  std::string balance() const { return page->moneyNumberLabel()->text(); }
  // Feeds the page one balance reply by calling viewWillAppear directly. The count taken
  // beforehand tells the new request from earlier ones, and loadingData() must be false too,
  // because a request can be recorded before its answer is handled. A timeout in ASSERT_TRUE
  // returns from this helper only, so the calling loop still goes on to its own check.
  void answerBalance(const std::string& reply) {
    const auto before = sent("getYue").size();
    server.reply("getYue", reply);
    page->viewWillAppear(false);
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return sent("getYue").size() > before && !page->walletBanlanceDao()->loadingData(); },
        10));
    platform::RunLoop::main().advance(0);
  }

  std::shared_ptr<WalletViewController> page = std::make_shared<WalletViewController>();
};

TEST_F(WalletPageTest, ShowsTheBalanceOfEveryReplyAndKeepsItOnARefusal) {
  push(page);
  // This load comes from the push alone, and the test queues no reply for it. Waiting for it keeps
  // it from being mistaken for the first case's request.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !sent("getYue").empty(); }, 10));
  EXPECT_EQ(sent("getYue")[0].bodyJSON(),
            json({{"pin", "13800138000"}, {"location", "mine_yuE$value$"}}));
  // Amounts arrive in fen, as a number or as a string of digits, and show as yuan with two
  // decimals: 2050 becomes "20.50". The largest amount shown is 100000000 fen; one fen more gives
  // "--". The string "0.5" is refused as well, being no whole number of fen.
  const struct {
    const char* reply;
    const char* shown;
  } cases[] = {
      {R"({"code":"0","yue":100})", "1.00"},
      {R"({"code":"0","yue":0})", "0.00"},
      {R"({"code":"0","yue":"2050"})", "20.50"},
      {R"({"code":"0","yue":"0"})", "0.00"},
      {R"({"code":"0","yue":100000000})", "1000000.00"},
      // What is no money shows no amount, never "-0.01", "inf" or "0.00".
      {R"({"code":"0"})", "--"},
      {R"({"code":"0","yue":null})", "--"},
      {R"({"code":"0","yue":-1})", "--"},
      {R"({"code":"0","yue":"-100"})", "--"},
      {R"({"code":"0","yue":1e308})", "--"},
      {R"({"code":"0","yue":"abc"})", "--"},
      {R"({"code":"0","yue":"NaN"})", "--"},
      {R"({"code":"0","yue":"0.5"})", "--"},
      {R"({"code":"0","yue":100000001})", "--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    answerBalance(c.reply);
    EXPECT_EQ(balance(), c.shown);
  }
  // Puts up a known amount, 5000 fen or "50.00", so that the refusal after it has a text to keep
  // that is neither "--" nor zero.
  answerBalance(R"({"code":"0","yue":5000})");
  answerBalance(R"({"code":"1","errorMsg":"失败"})");
  EXPECT_EQ(balance(), "50.00") << "a refusal is no balance";
  // Goes over all balance requests, the first load and the refused one included. A missing tag
  // reads as "" and so fails the comparison instead of throwing.
  for (const auto& request : sent("getYue")) {
    EXPECT_EQ(request.bodyJSON().value("location", ""), "mine_yuE$value$");
  }
}

TEST_F(WalletPageTest, ReloadsWhenComingBackAndPushesByClassName) {
  push(page);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return sent("getYue").size() == 1; }, 10));
  // Pairs each action with the name of the screen it must push; the actions are called through
  // member pointers, not by tapping.
  const struct {
    void (WalletViewController::*tap)();
    const char* screen;
  } pushes[] = {
      {&WalletViewController::tapRechargeButtonAction,
       talvenor::screen::kWalletRecharge_ViewController},
      {&WalletViewController::tapBillButtonAction, talvenor::screen::kWalletBillViewController},
      {&WalletViewController::rightBarClick, talvenor::screen::kMineTicketViewController}};
  // Starts at 1 for the load of the first push and grows by one for each return, so the three
  // rounds wait for at least 2, 3 and 4 requests.
  std::size_t expected = 1;
  for (const auto& p : pushes) {
    SCOPED_TRACE(p.screen);
    ((*page).*p.tap)();
    platform::RunLoop::main().advance(1);
    // Exactly one screen was added above the page. The pop below restores the stack, so the same
    // size holds in the next round.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_TRUE(talvenor::isScreen(*top(), p.screen));
    navigation->popViewControllerAnimated(false);
    platform::RunLoop::main().advance(1);
    ++expected;
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return sent("getYue").size() >= expected; }, 10));
  }
}

TEST_F(WalletPageTest, LoggedOutAsksForTheLoginFirstAndLoadsAfterIt) {
  auto manager = UserManager::sharedUserManager();
  manager->setCurrentLoginUser(nullptr);
  manager->setRememberedUserName(std::nullopt);
  push(page);
  // A missing request can't be waited for, so the loop gets a full second in which one could turn
  // up.
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(sent("getYue").empty()) << "no request without a user";
  // The load is parked as an undo action on the user manager, and undo() further down is what runs
  // it.
  ASSERT_TRUE(manager->undoManager()->canUndo()) << "the load waits for the login";
  logIn();
  // Queued before undo(), since the resumed load may ask at once.
  server.reply("getYue", R"({"code":"0","yue":4200})");
  manager->undoManager()->undo();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return balance() == "42.00"; }, 10));
  // One request in total: the load ran once, not once for the login and again for the undo.
  EXPECT_EQ(sent("getYue").size(), 1u);
}

// Appends a word for each call instead of a number, so one string shows which areas reported, in
// what order and whether any did so twice.
struct CountingDelegate : MyWalletViewCellDelegate {
  void tapRechargeDelegateAction() override { taps += "充值"; }
  void tapBillDelegateAction() override { taps += "账单"; }
  void tapTicketDelegateAction() override { taps += "优惠券"; }
  std::string taps;
};

TEST_F(WalletPageTest, WalletCellReportsEachAreaOnlyToADelegate) {
  auto cell =
      UIView::make<MyWalletViewCell>(UITableViewCellStyle::Default, MyWalletViewCell::kIdentifier);
  // No table view sizes this cell, so the test gives it a frame, a parent and a layout pass. The
  // areas need real positions before the driver can tap them.
  cell->setFrame({{0, 100}, {UIScreen::mainScreen()->bounds().size.width, 70}});
  base->view()->addSubview(cell);
  cell->layoutIfNeeded();
  // Without a delegate nothing happens.
  cell->tapRechargeAction();
  cell->tapBillAction();
  cell->tapTicketAction();
  auto delegate = std::make_shared<CountingDelegate>();
  cell->setDelegate(delegate);
  // Taps the views themselves, unlike the direct calls above, so the link from each area to its
  // action is covered too.
  for (const auto& area :
       {cell->containRechargeView(), cell->containBillView(), cell->containTicketView()}) {
    EXPECT_TRUE(platform::UIDriverTestApi(driver).tapView(area));
  }
  EXPECT_EQ(delegate->taps, "充值账单优惠券");
  // Drops the test's own reference and reports once more. No expectation follows: the call only
  // has to return, whether or not the delegate still exists.
  delegate.reset();
  cell->tapTicketAction();
}

TEST_F(WalletPageTest, TheExplanationPageShowsItsLinesAndLeadsToTheRecharge) {
  server.reply("getTextConfig",
               R"({"code":"0","rechargeText":"充值说明$1. 充值即时到账$2. 余额不可提现"})");
  // The cast gives null if the screen table builds another class under this name, hence the
  // assertion before the push.
  auto explain = std::dynamic_pointer_cast<WalletRechargeExplainViewController>(
      talvenor::makeScreen(talvenor::screen::kWalletRechargeExplainViewController));
  ASSERT_TRUE(explain);
  push(explain);
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return !explain->rechargeExpainView()->dataArr().empty(); }, 10));
  EXPECT_EQ(explain->navBar()->titleText(), "提现说明");
  // The text configuration names its type "pin"; no location tag.
  EXPECT_EQ(sent("getTextConfig")[0].bodyJSON(), json({{"pin", 1}}));
  // The text is cut at each "$", which itself is dropped: two signs give three lines.
  EXPECT_EQ(explain->rechargeExpainView()->dataArr(),
            (std::vector<std::string>{"充值说明", "1. 充值即时到账", "2. 余额不可提现"}));
  const CGRect explanation = explain->rechargeExpainView()->frame();
  EXPECT_GT(explanation.size.height, 0);
  // The button's top lies 13 points below the explanation's bottom. The height check above keeps
  // this from being met by an empty explanation.
  EXPECT_EQ(explain->enterButton()->frame().origin.y,
            explanation.origin.y + explanation.size.height + 13);
  explain->enterAction();
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(talvenor::isScreen(*top(), talvenor::screen::kWalletRecharge_ViewController));

  // A second page, made directly, gets the refusal, so no lines from the first can be left in it.
  server.reply("getTextConfig", R"({"code":"1"})");
  auto failed = std::make_shared<WalletRechargeExplainViewController>();
  push(failed);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !lastBox().empty(); }, 10));
  EXPECT_EQ(lastBox(), "加载钱包充值说明失败");
}

}  // namespace
}  // namespace payments_test
