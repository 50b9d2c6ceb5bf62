// The wallet recharge screen: the nine tiles with "30" chosen, what "提交"
// sends for a tile, what it hands the top-up page, how a refusal reads, the
// explanation moving the button, and a submission that waits for a login.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaymentPageFixture.h"
#include "payments/MoneyCell.h"
#include "payments/MoneyModel.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "payments/WalletRechargeResultViewController.h"
#include "payments/WalletRecharge_ViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/RechargeInfoView.h"
#include "ui/UIViewTLCategory.h"

namespace payments_test {
namespace {

// Takes the recharge screen from its opening, through the choice of a tile, to the submission and
// what follows it. open() queues the explanation reply, pushes the screen and waits for that first
// request, so a first submission is request number two. A submission's reply has to be queued
// before submit() is called. With this order as the reply the top-up page is pushed, holding the
// reply's "tn" and "orderId" and the chosen tile's amount; a refusal shows a box and leaves the
// screen on top.
constexpr const char* kOrder =
    R"({"code":"0","errorCode":"0","errorMsg":"","tn":"TN7","orderId":"CZ7","money":3000})";

class WalletRechargeScreenTest : public PaymentPageTest {
 protected:
  // The default explanation is a refusal, so no lines show and the button stays at the fixed place
  // the first test measures. The wait makes later request counts start from one.
  void open(const char* explanation = R"({"code":"1"})") {
    server.reply("getTextConfig", explanation);
    push(screen);
    ASSERT_TRUE(waitForRequests(1));
    settle();
  }
  // Sends the button its touch event, so the action is reached through the button's own wiring.
  void submit() { screen->payBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside); }
  // Calls the selection callback directly. The item is the tile's index: 0 is "30" and 8 is
  // "1000".
  void chooseTile(int item) {
    screen->didSelectItemAtIndexPath(*screen->collectionView(), NSIndexPath(0, item));
  }
  // Collects every chosen tile, so an earlier choice that was not cleared shows up as an extra
  // name.
  std::vector<std::string> chosen() const {
    std::vector<std::string> names;
    for (const auto& tile : screen->moneyModelArray()) {
      if (tile->selectState() == MoneyModel::kChosen) names.push_back(tile->name());
    }
    return names;
  }
  // Null when any other screen is on top, so callers assert it before reading the order.
  std::shared_ptr<WalletRechargeResultViewController> topUpPage() const {
    return std::dynamic_pointer_cast<WalletRechargeResultViewController>(top());
  }

  std::shared_ptr<WalletRecharge_ViewController> screen =
      std::make_shared<WalletRecharge_ViewController>();
};

TEST_F(WalletRechargeScreenTest, NineTilesWithThirtyChosenAndSubmittingSendsItAtOnce) {
  open();
  EXPECT_TRUE(driver.viewWithText("钱包充值"));
  std::vector<std::string> names;
  for (const auto& tile : screen->moneyModelArray()) names.push_back(tile->name());
  EXPECT_EQ(names, (std::vector<std::string>{"30", "50", "100", "200", "300", "400", "500", "800",
                                             "1000"}));
  EXPECT_EQ(chosen(), std::vector<std::string>{"30"});
  const CGFloat w = window->bounds().size.width;
  EXPECT_EQ(screen->collectionView()->frame(), CGRectMake(4, 95, w - 8, 132));
  // Three rows of three, all within the view, and no currency sign.
  auto cell = std::dynamic_pointer_cast<MoneyCell>(
      screen->collectionView()->cellForItemAtIndexPath(NSIndexPath(0, 8)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->moneyLabel()->text(), "1000");
  EXPECT_LE(cell->frame().maxY(), 132);
  // Items 6 and 8 share a row, which makes the last of the nine tiles the end of a third row of
  // three.
  EXPECT_EQ(cell->frame().origin.y,
            screen->collectionView()->cellForItemAtIndexPath(NSIndexPath(0, 6))->frame().origin.y);
  // The tiles end at 95 + 132 = 227 and the button starts 48 below, at 275. This holds only while
  // there is no explanation.
  EXPECT_EQ(screen->payBtn()->frame(), CGRectMake(29, 95 + 132 + 22 + 26, w - 57, 40));

  server.reply("checkWalletRecharge", kOrder);
  submit();
  // Read before the loop runs again, so the loading text must go up within the tap itself and not
  // with the answer.
  EXPECT_EQ(test_support::loadingTexts(*screen->view()), std::vector<std::string>{"提交中..."});
  ASSERT_TRUE(waitForRequests(2));
  settle();
  const auto request = sent("checkWalletRecharge").back();
  // No tile was tapped: the preset "30" yuan goes out as 3000 fen.
  EXPECT_EQ(
      request.bodyJSON(),
      json({{"pin", "13800138000"}, {"amount", 3000}, {"location", "mine_rechargeSubmit$value$"}}));
  // The model also holds the user's details, which the exact comparison above shows are not part
  // of the request.
  EXPECT_EQ(screen->rechargeModel()->studentId(), "2016010203");
  EXPECT_EQ(screen->rechargeModel()->name(), "李明");
  EXPECT_EQ(screen->rechargeModel()->schoolId(), 1);
}

TEST_F(WalletRechargeScreenTest, TheChosenTileIsSentAndHandedToTheTopUpPageAsARecharge) {
  open();
  chooseTile(8);
  // Choosing "1000" must also clear the preset "30", since the list has to hold just one name.
  EXPECT_EQ(chosen(), std::vector<std::string>{"1000"});
  server.reply("checkWalletRecharge", kOrder);
  submit();
  ASSERT_TRUE(waitForRequests(2));
  settle();
  // 1000 yuan in fen.
  EXPECT_EQ(sent("checkWalletRecharge").back().bodyJSON()["amount"], 100000);
  platform::RunLoop::main().advance(1);
  auto page = topUpPage();
  ASSERT_TRUE(page);
  const auto& order = page->rechargeResultModel();
  // The reply says 3000 but the page gets "1000": the amount comes from the tile, in yuan, and not
  // from the server.
  EXPECT_EQ(order->money(), "1000");
  EXPECT_EQ(order->tradeType(), "2");
  EXPECT_EQ(order->tradeNo(), "TN7");
  EXPECT_EQ(order->orderId(), "CZ7");

  // Back on the screen, the tile stays chosen and nothing is fetched again.
  const auto requests = server.requestCount();
  navigation->popViewControllerAnimated(false);
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"1000"});
  // Compares the count over all functions, so a repeated explanation request would show here as
  // well.
  EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(WalletRechargeScreenTest, ARefusalOrALostExchangeShowsItsTextAndPushesNothing) {
  open();
  // In the first case "code" is "0", yet errorCode 201 still makes it a refusal, and the server's
  // own message shows. A missing message, an empty one and a failed exchange all fall back to the
  // same text.
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    const char* box;
  } cases[] = {
      {"errorCode 201",
       FakeServer::Reply::json(R"({"code":"0","errorCode":201,"errorMsg":"充值通道维护中"})"),
       "充值通道维护中"},
      {"no errorMsg", FakeServer::Reply::json(R"({"code":"1"})"), "充值提交失败"},
      {"empty errorMsg", FakeServer::Reply::json(R"({"code":"1","errorMsg":""})"), "充值提交失败"},
      {"lost", FakeServer::Reply::withStatus(500), "充值提交失败"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("checkWalletRecharge", c.reply);
    // The cases share one screen and the server keeps counting, so each waits for one request more
    // than it found.
    const auto requests = server.requestCount();
    submit();
    ASSERT_TRUE(waitForRequests(requests + 1));
    settle();
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_EQ(top(), screen) << "nothing is pushed";
    // Gives the box time to go, as the last three cases expect the same text.
    platform::RunLoop::main().advance(3);
  }
}

TEST_F(WalletRechargeScreenTest, TheExplanationLinesShowAndTheButtonMovesUnderThem) {
  open(R"({"code":"0","rechargeText":"充值说明$1. 最低1元$2. 即时到账"})");
  const auto& explain = screen->rechargeExplainView();
  // Two "$" signs cut the text into three lines, and the title label reads the same as the first
  // of them.
  EXPECT_EQ(explain->dataArr(),
            (std::vector<std::string>{"充值说明", "1. 最低1元", "2. 即时到账"}));
  EXPECT_EQ(explain->titleLabel()->text(), "充值说明");
  EXPECT_GT(explain->frame().size.height, 0);
  // With lines to show, the button leaves its fixed place and follows the explanation's bottom by
  // 13 points.
  EXPECT_EQ(screen->payBtn()->frame().origin.y, bottom(*explain) + 13);
  // Unlike the explanation page, this screen adds a location tag to the same request.
  EXPECT_EQ(sent("getTextConfig").back().bodyJSON(),
            json({{"pin", 1}, {"location", "mine_textConfig$value$"}}));
}

TEST_F(WalletRechargeScreenTest, LoggedOutSubmittingOpensTheLoginAndSubmitsAfterIt) {
  open();
  auto manager = UserManager::sharedUserManager();
  manager->setCurrentLoginUser(nullptr);
  manager->setRememberedUserName(std::nullopt);
  int asked = 0;
  auto listener = std::make_shared<NSObject>();
  // Counts how often the login is asked for. The submission must ask exactly once, and no order
  // may have gone out by then.
  NSNotificationCenter::defaultCenter().addObserver(
      listener, std::string(kShowLoginViewNotification), [&](const NSNotification&) { ++asked; });
  submit();
  settle();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(sent("checkWalletRecharge").empty()) << "no order without a user";

  // The order is queued before the held submission resumes, because resuming sends it.
  server.reply("checkWalletRecharge", kOrder);
  logIn();
  // Runs the submission that was held back; the button is not pressed a second time.
  manager->undoUserManager();
  // Two requests in all: the explanation from open() and the resumed order.
  ASSERT_TRUE(waitForRequests(2));
  settle();
  // The pin is that of the user who logged in after the tap, as there was none when the button was
  // pressed.
  EXPECT_EQ(sent("checkWalletRecharge").back().bodyJSON()["pin"], "13800138000");
}

}  // namespace
}  // namespace payments_test
