// The personal page after every road that ends the user, on screen or
// covered: the logged-out header, "￥0.00" in the wallet cell and no mark on
// "我的发帖", also after leaving the page and coming back; and answers for a
// user who has gone (a balance, a comment count) show nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "personal/MineHeaderViews.h"
#include "personal/MineViewController.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UILabel.h"
#include "security/ChangePasswordViewController.h"
#include "security/SecurityFixture.h"
#include "security/SecurityViewController.h"
#include "ui/TLTextField.h"

namespace logout_roads_test {

using json = nlohmann::json;
using security_test::RunLoop;

constexpr const char* kDemoName = "13800138000";
constexpr const char* kOk = R"({"code":"0","errorCode":"0","errorMsg":""})";
constexpr const char* kFiftyYuan = R"({"code":"0","yue":5000})";

// A screen that covers the page while a road runs.
struct CoveringStandIn : TLSubViewController {};

class LogoutRoadsTest : public security_test::SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    // A balance is asked at each login and appearance: ￥50.00 unless a test
    // queues another; a logout nothing queued answers is never answered.
    server.setDispatcher([](const FakeServer::Request& request) {
      if (request.functionId == "getYue") return FakeServer::Reply::json(kFiftyYuan);
      if (request.functionId == "logout") return account_test::droppedReply();
      return FakeServer::Reply::withStatus(404);
    });
    // The page is the root of its stack, as on its tab: a password change
    // pops back to it.
    page = std::make_shared<MineViewController>();
    navigation = UINavigationController::initWithRootViewController(page);
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    RunLoop::main().advance(1);
  }

  // A logged-in user with a balance of ￥50.00 and a marked posts row.
  void loggedInWithBalanceAndMark() {
    server.reply("login", okReply(kDemoName).dump());
    ASSERT_TRUE(logIn(kDemoName, "123456"));
    settle();  // the balance the login resumes first
    const auto before = server.requestCount();
    page->loadBallanceData();
    ASSERT_TRUE(waitForRequests(before + 1));
    settle();
    NSUserDefaults::standardUserDefaults().setObject(MineViewController::kPostCommentsNumKey, 1);
    page->cpareNumOfComments(2);
    ASSERT_EQ(balanceShown(), "￥50.00");
    ASSERT_TRUE(markShown());
  }

  std::string balanceShown() const {
    auto cell = std::dynamic_pointer_cast<MyWalletViewCell>(
        page->tableView()->cellForRowAtIndexPath(NSIndexPath(0, 1)));
    return cell ? cell->remainingnumberLabel()->text() : "no wallet cell";
  }
  bool markShown() const {
    auto cell = std::dynamic_pointer_cast<MineCell>(
        page->tableView()->cellForRowAtIndexPath(NSIndexPath(1, 1)));
    return cell && cell->showNewIcon();
  }
  void cover() {
    navigation->pushViewController(std::make_shared<CoveringStandIn>(), false);
    RunLoop::main().advance(1);
  }
  void backToThePage() {
    navigation->popToRootViewControllerAnimated(false);
    RunLoop::main().advance(1);
  }
  void expectLoggedOutPage() {
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(page->tableView()->tableHeaderView(), page->unLoginView());
    EXPECT_EQ(page->moneyNumber(), "0.00");
    EXPECT_EQ(balanceShown(), "￥0.00");
    EXPECT_FALSE(page->hasNewMessage());
    EXPECT_FALSE(markShown());
  }

  std::shared_ptr<MineViewController> page;
};

TEST_F(LogoutRoadsTest, EveryRoadLeavesTheLoggedOutPageOnScreenOrCovered) {
  const auto settingsLogout = [this](FakeServer::Reply logoutReply) {
    server.reply("logout", std::move(logoutReply));
    auto security = push(std::make_shared<SecurityViewController>());
    tap(security->loginoutBtn());
    EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(
        SecurityViewController::kSheetLogout));
  };
  const auto logout = [this] {
    server.reply("logout", kOk);
    manager->logout();
  };
  const auto refusedAutomaticLogin = [this] {
    server.reply("login", R"({"code":"1","errorCode":"1","errorMsg":"密码错误"})");
    manager->autoLogin();
  };
  struct Case {
    const char* road;
    bool covered;  // a screen covers the page while the road runs
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the settings' logout", true, [&] { settingsLogout(FakeServer::Reply::json(kOk)); }},
      {"the settings' logout, never answered", true,
       [&] { settingsLogout(account_test::droppedReply()); }},
      {"a login password change", true,
       [this] {
         server.reply("updateUserInfo", kOk);
         server.reply("logout", kOk);
         auto change = push(std::make_shared<ChangePasswordViewController>());
         change->oldPasswordField()->setText("123456");
         change->newPasswordField()->setText("abcdef");
         change->surePasswordField()->setText("abcdef");
         tap(change->submitButton());
       }},
      {"the page's own logout sheet", false,
       [this] {
         server.reply("logout", kOk);
         page->logoutAction();
         EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(
             MineViewController::kLogoutSheetLogout));
         EXPECT_EQ(PushClient::shared()->aliasForTesting(), "");
       }},
      {"a logout", false, logout},
      {"a logout", true, logout},
      {"a refused automatic login", false, refusedAutomaticLogin},
      {"a refused automatic login", true, refusedAutomaticLogin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.road) + (c.covered ? ", covered" : ", on screen"));
    loggedInWithBalanceAndMark();
    if (c.covered) cover();
    c.run();
    ASSERT_TRUE(waitFor([&] { return !manager->currentLoginUser(); }));
    settle();
    backToThePage();
    expectLoggedOutPage();
    // Leaving the page and coming back.
    cover();
    backToThePage();
    expectLoggedOutPage();
    RunLoop::main().advance(3);  // the boxes and sheets go
  }
}

// The page comes back from "账户安全" with the user gone: it asks for no
// balance, which the ended session would answer with "log in again" and so
// bring the login screen over it, but keeps it for the next login.
TEST_F(LogoutRoadsTest, TheSettingsLogoutComesBackToTheLoggedOutPageAskingNothingOfTheGoneUser) {
  loggedInWithBalanceAndMark();
  server.setDispatcher([](const FakeServer::Request& request) {
    if (request.functionId == "logout") return FakeServer::Reply::json(kOk);
    if (request.functionId == "getYue")
      return FakeServer::Reply::json(R"({"code":"3","errorCode":"3","errorMsg":"登录已失效"})");
    return FakeServer::Reply::withStatus(404);
  });
  auto security = push(std::make_shared<SecurityViewController>());
  const auto before = server.requestCount();
  tap(security->loginoutBtn());
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(
      SecurityViewController::kSheetLogout));
  ASSERT_TRUE(waitForRequests(before + 1));
  settle();
  RunLoop::main().advance(3);
  settle();
  const auto requests = server.requests();
  std::vector<std::string> asked;
  for (auto i = before; i < requests.size(); ++i) asked.push_back(requests[i].functionId);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "getYue"), 0) << "no balance for the gone user";
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "logout"), 1);
  EXPECT_FALSE(navigation->presentedViewController()) << "no login screen over the page";
  expectLoggedOutPage();
  EXPECT_TRUE(manager->undoManager()->canUndo()) << "the balance waits for the next login";
}

TEST_F(LogoutRoadsTest, AnswersForAUserWhoHasGoneShowNothing) {
  loggedInWithBalanceAndMark();
  FakeServer::Reply late = FakeServer::Reply::json(R"({"code":"0","yue":7700})");
  late.stall = true;
  server.reply("getYue", late);
  const auto before = server.requestCount();
  page->loadBallanceData();
  ASSERT_TRUE(waitForRequests(before + 1));

  server.reply("logout", kOk);
  manager->logout();
  page->cpareNumOfComments(9);
  server.releaseStalled();
  settle();
  expectLoggedOutPage();

  // The next user sees none of it, then the own balance.
  server.reply("login", okReply("13900000000").dump());
  ASSERT_TRUE(logIn("13900000000", "123456"));
  EXPECT_EQ(page->moneyNumber(), "0.00");
  EXPECT_FALSE(page->hasNewMessage());
  server.reply("getYue", R"({"code":"0","yue":1200})");
  page->loadBallanceData();
  settle();
  EXPECT_EQ(page->moneyNumber(), "12.00");
}

}  // namespace logout_roads_test
