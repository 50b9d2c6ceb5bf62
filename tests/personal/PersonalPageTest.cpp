// The personal page: the exact balance that no later user sees, the
// new-comment mark and its stored count, the headers' geometry at W = 320,
// and the avatar's road from the library to the profile update.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "net/UploadFileModel.h"
#include "net/UploadManager.h"
#include "personal/MineHeaderViews.h"
#include "personal/MineViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "security/SecurityFixture.h"
#include "ui/TLPhotoAttach.h"

namespace personal_page_test {

using json = nlohmann::json;
using security_test::RunLoop;

// These tests script replies on the fake server, act on the personal page, wait for the round trip
// and then read the page, the stored defaults or the request log. The page is created once by
// page() and kept in page_, so a test that needs a new one must reset that field or push its own.
// Requests stay in the log for the whole test, which is why counts are compared with an earlier
// value or with a total.
class PersonalPageTest : public security_test::SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    // The account is remembered with the upper-case MD5 of the password, while the tests type the
    // plain "123456" when they log in.
    remember("13800138000", platform::crypto::md5HexUpper("123456"));
  }
  std::shared_ptr<MineViewController> page() {
    if (!page_) page_ = push(std::make_shared<MineViewController>());
    return page_;
  }
  // The balance after one "getYue" reply.
  std::string balanceAfter(const std::string& reply) {
    auto mine = page();
    // Without this wait the page's first request could use the reply scripted below or be mistaken
    // for the one being counted.
    settle();  // the appearance's own balance request first
    server.reply("getYue", reply);
    const auto before = server.requestCount();
    mine->loadBallanceData();
    // A request that has arrived is not yet an answer shown on the page, so the settle after it
    // lets the reply be handled before the text is read.
    EXPECT_TRUE(waitForRequests(before + 1));
    settle();
    return mine->moneyNumber();
  }
  std::vector<FakeServer::Request> updates() const {
    // The copies keep the order of arrival and cover the whole test, so the size is a running
    // total of profile updates.
    std::vector<FakeServer::Request> found;
    for (const auto& request : server.requests()) {
      if (request.functionId == "updateUserInfo") found.push_back(request);
    }
    return found;
  }
  std::shared_ptr<MineViewController> page_;
};

TEST_F(PersonalPageTest, TheBalanceIsExactAndNoLaterUserSeesIt) {
  struct Case {
    const char* reply;
    const char* money;
  };
  // The server sends hundredths: 12345 becomes "123.45" and 99999999 becomes "999999.99". Zero is
  // a real balance and shows "0.00", while null, a missing value, a negative number and text all
  // show "--".
  const Case cases[] = {
      {R"({"code":"0","yue":12345})", "123.45"},
      {R"({"code":"0","yue":99999999})", "999999.99"},
      {R"({"code":"0","yue":0})", "0.00"},
      {R"({"code":"0","yue":null})", "--"},
      {R"({"code":"0"})", "--"},
      {R"({"code":"0","yue":-1})", "--"},
      {R"({"code":"0","yue":"abc"})", "--"},
  };
  // All replies go to the same page, so each one must replace what the previous case left on it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(balanceAfter(c.reply), c.money);
  }
  // The last case left "--", so a known balance is loaded first. The failing reply after it must
  // leave "42.00" standing, not turn it into "--".
  EXPECT_EQ(balanceAfter(R"({"code":"0","yue":4200})"), "42.00");
  EXPECT_EQ(balanceAfter(R"({"code":"1","errorMsg":"x"})"), "42.00") << "a failure keeps it";

  // A confirmed logout clears it before the user goes (every road that ends
  // the user: LogoutRoadsTest).
  EXPECT_EQ(balanceAfter(R"({"code":"0","yue":4200})"), "42.00");
  // No run loop turn follows the notification, so the balance must already be cleared when the
  // post returns. The cleared value is "0.00", not the "--" of an unreadable reply.
  NSNotificationCenter::defaultCenter().postNotificationName(kUserLoginOutNotification);
  EXPECT_EQ(page()->moneyNumber(), "0.00");
}

TEST_F(PersonalPageTest, TheCommentMarkRisesOnALargerCountAndKeepsItsBaseline) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  auto mine = page();
  // A null count means that no number is known, and the key must stay unset so that the next real
  // count can become the baseline.
  mine->cpareNumOfComments(nullptr);
  EXPECT_TRUE(defaults.objectForKey(MineViewController::kPostCommentsNumKey).is_null())
      << "none is never stored";
  mine->cpareNumOfComments(3);
  EXPECT_EQ(defaults.objectForKey(MineViewController::kPostCommentsNumKey), json(3));
  EXPECT_FALSE(mine->hasNewMessage()) << "the first count is a baseline";
  // 5 is larger than the stored 3, so the mark rises.
  mine->cpareNumOfComments(5);
  EXPECT_TRUE(mine->hasNewMessage());
  // Opening the posts counts as having seen them. The stored count is 5 afterwards, so the same 5
  // compared again raises nothing.
  mine->showPosts();
  EXPECT_EQ(defaults.objectForKey(MineViewController::kPostCommentsNumKey), json(5));
  mine->cpareNumOfComments(5);
  EXPECT_FALSE(mine->hasNewMessage());

  // A page that no count has raised leaves the stored count as it is.
  auto fresh = std::make_shared<MineViewController>();
  // This page is pushed by hand because page() would return the earlier one. Both read the same
  // stored count, which is 5 at this point.
  navigation->pushViewController(fresh, false);
  RunLoop::main().advance(1);
  // 2 is below the stored 5 and raises no mark, so opening the posts must not store it. With 2 as
  // the baseline, the five comments already seen would raise the mark again.
  fresh->cpareNumOfComments(2);
  fresh->showPosts();
  EXPECT_EQ(defaults.objectForKey(MineViewController::kPostCommentsNumKey), json(5));
  fresh->cpareNumOfComments(6);
  EXPECT_TRUE(fresh->hasNewMessage()) << "later comments still raise the mark";
}

TEST_F(PersonalPageTest, HeadersAtWidth320) {
  useSettings({{"screenWidth", 320}, {"screenHeight", 568}});
  auto login = UIView::make<UserLoginView>(CGRectMake(0, 0, 320, 0.6 * 320));
  // 0.5593 times 320 is 178.976, hence the tolerance around 179; the logged-in header's 0.6 gives
  // exactly 192.
  auto logout = UIView::make<UserUnLoginView>(CGRectMake(0, 0, 320, 0.5593 * 320));
  EXPECT_EQ(login->frame().height(), 192);
  EXPECT_NEAR(logout->frame().height(), 179, 0.05);
  EXPECT_EQ(login->headerView()->frame().width(), 68);
  EXPECT_EQ(logout->headImageView()->frame().width(), 68);

  struct Case {
    std::string nick;
    std::int64_t memberFlag;
    double x;  // the mark's x; < 0: kept from before
    bool shown;
  };
  // The order matters. The ten-character name puts the mark at 255, and the empty and
  // eleven-character names after it must leave it there. The last two rows then move it to 180.
  // Only flag 1 shows the mark; with 0 or 2 it is placed but hidden.
  const Case cases[] = {
      {"明", 1, 170, true},    {"一二三四五六七八九十", 1, 255, true},
      {"", 1, -1, true},       {"一二三四五六七八九十一", 1, -1, true},
      {"明轩", 0, 180, false}, {"明轩", 2, 180, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick + " " + std::to_string(c.memberFlag));
    // The frame is copied before the new model is set, as the cases marked -1 compare with it
    // afterwards.
    const CGRect before = login->vipImg()->frame();
    auto user = UserModel::model();
    user->setNickName(c.nick);
    user->setMemberFlag(c.memberFlag);
    login->setModel(user);
    if (c.x < 0) {
      EXPECT_EQ(login->vipImg()->frame(), before);
    } else {
      EXPECT_NEAR(login->vipImg()->frame().origin.x, c.x, 0.5);
      EXPECT_NEAR(login->vipImg()->frame().width(), 15, 0.01);
    }
    EXPECT_EQ(!login->vipImg()->isHidden(), c.shown);
    // An empty name is replaced by a fixed text, although the same case still shows the member
    // mark.
    EXPECT_EQ(login->nickName()->text(), c.nick.empty() ? UserLoginView::kNoNickName : c.nick);
  }
  // The name expected here is the one the last case set, so it changes if that case does.
  login->setModel(nullptr);
  EXPECT_EQ(login->nickName()->text(), "明轩") << "none changes nothing";
}

TEST_F(PersonalPageTest, TheLibraryOpensWithoutACameraAndOnlyThisPagesUploadUpdatesTheAvatar) {
  // With the camera reported as missing, the picker can only appear if the library path does not
  // depend on it.
  useSettings({{"cameraAvailable", false}});
  // The picker is looked for on this navigation controller, so it is made the application's root
  // first.
  TLAppDelegate::shared()->setRootVC(navigation);
  manager->setCurrentLoginUser(typedUser("13800138000", "x"));
  auto mine = page();
  mine->photoAttach()->showImagePicWithType(UIImagePickerControllerSourceType::PhotoLibrary);
  auto picker =
      std::dynamic_pointer_cast<UIImagePickerController>(navigation->presentedViewController());
  ASSERT_TRUE(picker) << "the library needs no camera";
  RunLoop::main().advance(UIViewController::kPresentationDuration);

  // Both replies are scripted before the picture is chosen, because a finished upload starts the
  // profile update with no further step from the test.
  server.reply("uploadImage",
               json{{"code", "0"}, {"urlItems", {{{"url", "http://x/a.jpg"}}}}}.dump());
  server.reply("updateUserInfo", R"({"code":"0"})");
  // The picture is 40 by 30 pixels with four bytes each, so the buffer holds 4800 bytes.
  picker->pickImageForTesting(
      std::make_shared<UIImage>(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 90)));
  RunLoop::main().advance(UIViewController::kPresentationDuration);
  // Waiting for the update covers the upload as well, since its address is needed for the update's
  // body.
  ASSERT_TRUE(waitFor([&] { return updates().size() == 1; }));
  const auto update = updates().front().bodyJSON();
  EXPECT_EQ(update.value("avatarUrlTag", ""), "1");
  EXPECT_EQ(update.value("avatarUrl", ""), "http://x/a.jpg");
  // The update's arrival at the server does not mean its reply was handled. The box appears after
  // that, so the current user's address is read only then.
  ASSERT_TRUE(waitFor([&] { return lastBox(*mine->view()) == "头像更新成功"; }));
  EXPECT_EQ(manager->currentLoginUser()->avatarUrl(), "http://x/a.jpg");

  // Another screen's success and failure change nothing here.
  RunLoop::main().advance(3);
  // The three seconds before this loop let the success box go, so an empty last box means the page
  // said nothing about these uploads. One reply is a failure and the other a success with a
  // different picture.
  for (const char* reply :
       {R"({"code":"1"})", R"({"code":"0","urlItems":[{"url":"http://x/b.jpg"}]})"}) {
    server.reply("uploadImage", reply);
    // The upload goes through the same shared manager that the page uses; what sets it apart is
    // the name "OtherScreen".
    UploadManager::sharedUploadManager()->uploadFileWithModels(
        {UploadFileModel::modelWithBytes("other")}, "OtherScreen");
    settle();
    RunLoop::main().advance(0.5);
    settle();
    EXPECT_EQ(lastBox(*mine->view()), "") << reply;
  }
  EXPECT_EQ(updates().size(), 1u) << "no further profile update";
  // The header still has the first picture, not b.jpg from the other screen's upload.
  EXPECT_EQ(mine->loginView()->headUrl(), "http://x/a.jpg");
}

// The bills a wallet shortcut opens, made by class name.
struct PersonalBillStandIn : TLSubViewController {};

TEST_F(PersonalPageTest, LoggedOutTheTappedRowOrShortcutOpensAfterTheLogin) {
  talvenor::registerScreen<PersonalBillStandIn>(talvenor::screen::kWalletBillViewController, [] {
    return std::make_shared<PersonalBillStandIn>();
  });
  struct Case {
    const char* what;
    std::function<void(MineViewController&)> tap;
    std::function<bool(const std::shared_ptr<UIViewController>&)> opened;
  };
  // One case goes through the table, section 1 row 3, and the other through the wallet header's
  // action, so both ways in must remember what was tapped.
  const Case cases[] = {
      {"账户安全",
       [](MineViewController& mine) {
         mine.didSelectRowAtIndexPath(*mine.tableView(), NSIndexPath(1, 3));
       },
       [](const std::shared_ptr<UIViewController>& top) {
         return talvenor::isScreen(*top, talvenor::screen::kSecurityViewController);
       }},
      {"账单", [](MineViewController& mine) { mine.tapBillDelegateAction(); },
       [](const std::shared_ptr<UIViewController>& top) {
         return std::dynamic_pointer_cast<PersonalBillStandIn>(top) != nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case ends logged in, so each one logs out again before it starts.
    manager->logout();
    settle();
    navigation->popToRootViewControllerAnimated(false);
    // Without the reset, page() would return the page just popped and never push it, and the tap
    // would act on a page off the stack.
    page_.reset();
    auto mine = page();
    EXPECT_EQ(mine->tableView()->tableHeaderView(), mine->unLoginView());
    c.tap(*mine);
    // The run loop moves on before the check, so a screen that opened too early would have arrived
    // by now.
    RunLoop::main().advance(1);
    EXPECT_EQ(navigation->topViewController(), mine) << "nothing opens before the login";
    server.reply("login", R"({"code":"0","uid":7,"pin":"13800138000","nickname":"明轩"})");
    ASSERT_TRUE(logIn("13800138000", "123456"));
    // The login itself sets off the remembered tap, and this second lets the resulting push
    // finish.
    RunLoop::main().advance(1);
    EXPECT_TRUE(c.opened(navigation->topViewController()));
    EXPECT_EQ(mine->tableView()->tableHeaderView(), mine->loginView());
  }
}

// Openers the page offers though nothing on it calls them, and the logout
// sheet's cancel, which leaves the user logged in.
TEST_F(PersonalPageTest, TheUnofferedOpenersPushTheirScreensAndTheSheetsCancelKeepsTheUser) {
  struct WalletStandIn : TLSubViewController {};
  struct RepairsStandIn : TLSubViewController {};
  talvenor::registerScreen<WalletStandIn>(talvenor::screen::kWalletViewController,
                                          [] { return std::make_shared<WalletStandIn>(); });
  talvenor::registerScreen<RepairsStandIn>(talvenor::screen::kFaultPairViewController,
                                           [] { return std::make_shared<RepairsStandIn>(); });
  auto mine = page();
  mine->showWallet();
  RunLoop::main().advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<WalletStandIn>(navigation->topViewController()));
  navigation->popViewControllerAnimated(false);
  mine->showFaultPair();
  RunLoop::main().advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<RepairsStandIn>(navigation->topViewController()));
  navigation->popViewControllerAnimated(false);
  RunLoop::main().advance(1);
  ASSERT_EQ(navigation->topViewController(), mine);

  server.reply("login", R"({"code":"0","uid":7,"pin":"13800138000","nickname":"明轩"})");
  ASSERT_TRUE(logIn("13800138000", "123456"));
  // The login's follow-up traffic is finished before the sheet is opened.
  settle();
  mine->logoutAction();
  // The sheet's button is found by its title in the frontmost overlay, so the expectation also
  // shows that the sheet is up.
  EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(
      MineViewController::kLogoutSheetCancel));
  RunLoop::main().advance(1);
  settle();
  EXPECT_EQ(mine->tableView()->tableHeaderView(), mine->loginView()) << "still logged in";
  // The whole log is searched, after the settle, so a logout request sent late would still be
  // found.
  for (const auto& request : server.requests()) EXPECT_NE(request.functionId, "logout");
}

}  // namespace personal_page_test
