// The account security screen: two fixed rows and their lines, the logout
// button under the list, the confirmation answered by title and the order
// of what "退出" does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SecurityFixture.h"
#include "base/TLNavigationBar.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "security/ChangePasswordViewController.h"
#include "security/SecurityCell.h"
#include "security/SecurityViewController.h"
#include "support/Snapshot.h"
#include "support/VisibleOverlays.h"
#include "ui/TLTableView.h"

namespace security_list_test {
namespace {

using security_test::RunLoop;

class SecurityListTest : public security_test::SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    remember("13800138000", "HASH");
    pushed = push(std::make_shared<security_test::PaymentChangeStandIn>());
    screen = push(std::make_shared<SecurityViewController>());
  }
  // Null when the row has no cell or the cell is of another class, so callers check it before
  // reading from it.
  std::shared_ptr<SecurityCell> cell(int row) {
    return std::dynamic_pointer_cast<SecurityCell>(
        screen->listView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
  }
  // Taps the sheet's button with that title.
  static void answer(const std::string& title) {
    // Exactly one sheet may be showing, so a second logout tap also proves that the first answer
    // closed its sheet. A failed ASSERT here leaves only this helper, and the calling test runs
    // on.
    const auto sheets = visibleOverlaysOfType<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "确认要退出登录吗？");
    EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(title)) << title;
  }

  std::shared_ptr<UIViewController> pushed;
  std::shared_ptr<SecurityViewController> screen;
};

TEST_F(SecurityListTest, TwoRowsOfFortyNineAndTheButtonFortyBelowTheList) {
  EXPECT_EQ(screen->navBar()->titleText(), "账户安全");
  auto list = screen->listView();
  EXPECT_EQ(list->numberOfRowsInSection(0), 2);
  EXPECT_FALSE(list->canRefreshable());
  const CGFloat width = screen->view()->bounds().width();
  // The list spans y 65 to 165, which puts the button's top at 205 in the check below.
  EXPECT_EQ(list->frame(), CGRectMake(0, 65, width, 100));
  const char* titles[] = {"登陆密码修改", "支付密码修改"};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    auto c = cell(row);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frame().height(), 49);
    EXPECT_EQ(c->textLabel()->text(), titles[row]);
    EXPECT_EQ(c->isFirstRow(), row == 0);
    EXPECT_FALSE(c->isLastRow()) << "both bottom lines start at x 10";
  }
  const CGRect button = screen->loginoutBtn()->frame();
  EXPECT_EQ(button.size, CGSizeMake(190, 48));
  EXPECT_EQ(button.origin.y, list->frame().maxY() + 40);
  EXPECT_EQ(button.midX(), width / 2);
}

TEST_F(SecurityListTest, RowsPushTheirScreensAndStayUnselected) {
  const std::pair<int, bool (*)(const UIViewController&)> rows[] = {
      {0,
       [](const UIViewController& c) {
         return dynamic_cast<const ChangePasswordViewController*>(&c) != nullptr;
       }},
      {1,
       [](const UIViewController& c) {
         return dynamic_cast<const security_test::PaymentChangeStandIn*>(&c) != nullptr;
       }},
  };
  const char* titles[] = {"登陆密码修改", "支付密码修改"};
  platform::UIDriver driver;
  for (const auto& [row, isTarget] : rows) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(driver.tap(titles[row]));
    RunLoop::main().advance(1);
    EXPECT_TRUE(isTarget(*navigation->topViewController()));
    // Back to the list, so that the next title can be tapped there.
    navigation->popViewControllerAnimated(false);
    RunLoop::main().advance(1);
    auto shown = cell(row);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isSelected()) << "never shows a selection";
  }
  // Row 2 is one past the last row and has no cell to tap, so the selection handler is called
  // directly; it must push nothing.
  screen->didSelectRowAtIndexPath(*screen->listView(), NSIndexPath::indexPathForRow(2, 0));
  RunLoop::main().advance(1);
  EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(SecurityListTest, CancelChangesNothingAndLogoutAnnouncesPopsThenLogsOut) {
  tap(screen->loginoutBtn());
  answer("取消");
  RunLoop::main().advance(1);
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_TRUE(manager->currentLoginUser());

  // What the personal page sees when the notice arrives.
  struct Seen {
    // Starts at the opposite of the expected value, so it turns true only if the observer ran
    // while a user was still logged in.
    bool userThen = false;
    bool screenOnTop = true;
    int notices = 0;
  };
  auto seen = std::make_shared<Seen>();
  auto observer = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(
      observer, std::string(kUserLoginOutNotification), [&](const NSNotification&) {
        ++seen->notices;
        seen->userThen = manager->currentLoginUser() != nullptr;
        seen->screenOnTop = navigation->topViewController() == screen;
      });
  // Set before the tap, so the logout request finds its answer waiting.
  server.reply("logout", FakeServer::Reply::json(R"({"code":"0","errorCode":"0"})"));
  tap(screen->loginoutBtn());
  answer("退出");
  // The run loop isn't advanced here after the answer: the notice, the pop and the clearing of the
  // user are expected by the time the tap returns.
  EXPECT_EQ(seen->notices, 1);
  EXPECT_TRUE(seen->userThen) << "announced before the state is cleared";
  EXPECT_TRUE(seen->screenOnTop) << "announced before the pop";
  EXPECT_EQ(navigation->topViewController(), pushed);
  EXPECT_FALSE(manager->currentLoginUser());
  // The request may reach the server later than the local changes, so it is waited for.
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(server.requests()[0].functionId, "logout");
}

TEST_F(SecurityListTest, Snapshot) {
  const auto result = platform::windowMatchesSnapshot(*app->window(), "account_security");
  EXPECT_TRUE(result.matched) << result.message;
}

}  // namespace
}  // namespace security_list_test
