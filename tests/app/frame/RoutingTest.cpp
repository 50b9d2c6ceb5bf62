// Push routing: each key opens its screen above the tabs, once, and the
// pending payload never outlives a routing.
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/TLTabItem.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "support/StandInScreens.h"

using namespace standin;

namespace {

// Sends push payloads and notifications to a launched frame and reads the result off the window's
// navigation stack, the stored payload and the tab bar. deliver() hands a payload to the
// application and lets transitions end, so the checks after it see a finished push. The stack
// holds the tabs as its first screen, which makes a size of 2 mean one opened screen. barTitle()
// answers <no bar> for a screen of another class or without a bar, so such a screen shows up as a
// wrong title.
std::string barTitle(UIViewController& screen) {
  auto* base = dynamic_cast<TLViewController*>(&screen);
  return base && base->navBar() ? base->navBar()->titleText() : "<no bar>";
}

TEST_F(FrameTest, EveryKeyOpensItsScreenOnTheWindowsStackAndIsRemoved) {
  struct Case {
    const char* key;
    const char* screen;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"note", talvenor::screen::kNoticeViewController, "公告"},
      {"getRechargeList", talvenor::screen::kBillViewController, "洗浴卡充值记录"},
      {"getCardLossList", talvenor::screen::kCardLossListViewController, "洗浴卡挂失"},
      {"getRepairList", talvenor::screen::kFaultPairViewController, "宿舍报修"},
      {"getPostsList1", talvenor::screen::kEmploymentViewController, "侃吧"},
      {"getSchoolMapList", talvenor::screen::kMapViewController, "校园地图"},
      {"getPostsList2", talvenor::screen::kEmploymentOtherViewController, "就业兼职"},
      {"getBusList", talvenor::screen::kBusViewController, "校园班车"},
      {"getSchoolInfo", talvenor::screen::kRoomViewController, "空教室查询"},
      {"getClassScheduleList", talvenor::screen::kScheduleViewController, "课程表"},
      {"getOrderTypeList", talvenor::screen::kFruitListViewController, "rez"},
      {"getDishes", talvenor::screen::kDishesListViewController, ""},
      {"getOrderFormList", talvenor::screen::kMyOrderViewController, "我的订单"},
      {"myWallet", talvenor::screen::kWalletViewController, "我的钱包"},
      {"recharge", talvenor::screen::kWalletRecharge_ViewController, "钱包充值"},
      {"getWalletHis", talvenor::screen::kWalletBillViewController, "账单"},
  };
  launch();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    deliver({{"key", c.key}, {"extra", 1}});
    ASSERT_EQ(stack()->viewControllers().size(), 2u);
    EXPECT_TRUE(topIs(c.screen));
    // For the two post lists the title comes from the code that opens them, through setCusTitle();
    // for the others it is the one the fixture registered.
    EXPECT_EQ(barTitle(*top()), c.title);
    EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());
    EXPECT_EQ(root()->selectedTabIndex(), 0) << "routing never changes the tab";
    stack()->popToRootViewControllerAnimated(false);
  }
}

TEST_F(FrameTest, PostListsAreSetUpBeforeThePush) {
  struct Case {
    const char* key;
    const char* title;
    int postType;
  };
  launch();
  for (const Case& c : {Case{"getPostsList1", "侃吧", 1}, Case{"getPostsList2", "就业兼职", 2}}) {
    deliver({{"key", c.key}});
    auto* list = dynamic_cast<RecordingPostList*>(top().get());
    ASSERT_NE(list, nullptr) << c.key;
    // The list copies cusTitle to its bar once, in viewDidLoad(), so a title set after that would
    // not show. The other two fields start as false and 0, so true and 1 or 2 must come from the
    // opener.
    EXPECT_EQ(list->cusTitle, c.title);
    EXPECT_TRUE(list->showRightBtn);
    EXPECT_EQ(list->postType, c.postType);
    stack()->popToRootViewControllerAnimated(false);
  }
}

TEST_F(FrameTest, KeysThatNameNoScreenOpenNothingAndAreStillRemoved) {
  launch();
  // A key has to be text and match exactly: a number, a capital letter, an empty text and an array
  // around a valid key open nothing. The payload is dropped all the same, so it cannot come up
  // again at the next activation.
  for (const nlohmann::json& payload :
       {nlohmann::json{{"key", 1}}, nlohmann::json{{"key", "Note"}}, nlohmann::json{{"key", ""}},
        nlohmann::json{{"key", nlohmann::json::array({"note"})}}}) {
    SCOPED_TRACE(payload.dump());
    deliver(payload);
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
    EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());
  }
}

TEST_F(FrameTest, APayloadInTheBackgroundOpensOnceAtTheNextActivation) {
  launch();
  app()->enterBackground();
  deliver({{"key", "getPostsList2"}});
  EXPECT_EQ(stack()->viewControllers().size(), 1u) << "nothing opens in the background";
  EXPECT_FALSE(defaults().objectForKey(kTLPushMessageKey).is_null());

  // Coming to the foreground is the first activation, resigning and becoming active the second. A
  // payload left in the defaults would be opened again and make the stack 3.
  app()->enterForeground();
  settle();
  app()->resignActive();
  app()->becomeActive();
  settle();
  ASSERT_EQ(stack()->viewControllers().size(), 2u) << "two activations open it once";
  EXPECT_TRUE(topIs(talvenor::screen::kEmploymentOtherViewController));
}

TEST_F(FrameTest, ARoutedScreenHidesTheTabBarAndPoppingItShowsItAgain) {
  launch();
  const auto bar = root()->tabBarVC()->tlTabBar();
  deliver({{"key", "note"}});
  // At 667 the bar's top lies on the bottom edge of a 667-high screen, out of sight; at 616 it
  // shows 51 points.
  EXPECT_EQ(bar->frame().origin.y, 667);
  stack()->popViewControllerAnimated(true);
  settle();
  EXPECT_EQ(bar->frame().origin.y, 616);
}

TEST_F(FrameTest, SelectTabTakesOnlyANumber) {
  launch();
  auto& center = NSNotificationCenter::defaultCenter();
  center.postNotificationName(kTLSelectTabNotification, nullptr, {{"indexTab", "2"}});
  EXPECT_EQ(root()->selectedTabIndex(), 0) << "a text is ignored";
  center.postNotificationName(kTLSelectTabNotification, nullptr, {{"indexTab", 1}});
  EXPECT_EQ(root()->selectedTabIndex(), 1);
  EXPECT_TRUE(root()->tabBarVC()->tlTabBar()->items()[1]->selected());
  // The selected tab has a navigation controller of its own, apart from the window's stack that
  // stack() reads; its first screen shows which tab is really up.
  EXPECT_TRUE(talvenor::isScreen(*root()->getCurrentNavController()->viewControllers().front(),
                                 talvenor::screen::kFoundViewController));
}

TEST_F(FrameTest, TabBarRequestsMoveTheBarWithoutAnimation) {
  launch();
  const auto bar = root()->tabBarVC()->tlTabBar();
  auto& center = NSNotificationCenter::defaultCenter();
  // The payload asks for animation, yet the frame is read with no time passing: the bar has to be
  // in place when the post returns.
  center.postNotificationName(kTLHideTabBarNotification, nullptr, {{"animation", true}});
  EXPECT_EQ(bar->frame().origin.y, 667);
  center.postNotificationName(kTLShowTabBarNotification, nullptr, {{"animation", true}});
  EXPECT_EQ(bar->frame().origin.y, 616);
}

TEST_F(FrameTest, OneCardAndDeliveryArePushedByName) {
  launch();
  root()->showOneCard();
  settle();
  EXPECT_TRUE(topIs(talvenor::screen::kOneCardViewController));
  root()->showDelivery();
  settle();
  EXPECT_TRUE(topIs(talvenor::screen::kDeliveryViewController));
  // The tabs, the card screen and the delivery screen: the second push went on top of the first
  // and did not replace it.
  EXPECT_EQ(stack()->viewControllers().size(), 3u);
}

}  // namespace
