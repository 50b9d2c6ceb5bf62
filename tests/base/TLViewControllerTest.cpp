// The base screen: its top strip and bar, the empty-data view, the hooks,
// the payment flows' back routing, the tab bar between pushed screens and
// the money helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/BaseViewController.h"
#include "base/TLNavigationBar.h"
#include "base/TLNavigationController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/TLViewController.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

// A pushed screen that says which class it stands for and what it saw.
class Probe : public TLSubViewController {
 public:
  // The default name is not registered, so a plain probe matches none of the screens that the back
  // routes look for.
  explicit Probe(std::string className = "Plain") : kind(std::move(className)) {}
  // The cover takes the top 200 points and so overlaps the 65-point strip, which lets a test see
  // which of the two lies in front.
  void finishLoadView() override {
    cover = UIView::make<UIView>(CGRectMake(0, 0, 375, 200));
    view()->addSubview(cover);
  }
  void loadDataWhenViewFirstDicAppear() override { ++firstAppearances; }

  std::string kind;
  std::shared_ptr<UIView> cover;
  int firstAppearances = 0;
  // The protected members, for the checks.
  const std::shared_ptr<UIView>& nullData() const { return vi_nullData; }
  const std::shared_ptr<UIImageView>& nullImage() const { return img_null; }
  const std::shared_ptr<UILabel>& explain() const { return lab_explain; }
  const std::shared_ptr<UIButton>& action() const { return btn_nil; }
};

// Registers one probe class under all the names that the back routes look for, gives the tests a
// key window and records the tab bar requests in order.
class BaseScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    talvenor::resetScreensForTesting();
    for (const char* name :
         {talvenor::screen::kFruitListViewController, talvenor::screen::kDishesListViewController,
          talvenor::screen::kWalletViewController, talvenor::screen::kRechargeResultViewController,
          talvenor::screen::kWalletRechargeResultViewController,
          talvenor::screen::kWalletRecharge_ViewController,
          talvenor::screen::kBathRechargeResultViewController,
          talvenor::screen::kOneCardViewController}) {
      // Each name is copied into a string of its own, which the two functions below then carry
      // with them.
      const std::string kind = name;
      // All these screens share one class, so the class cannot tell them apart. The third argument
      // recognises a screen by the name it was made with instead.
      talvenor::registerScreen(
          kind, [kind] { return std::make_shared<Probe>(kind); },
          [kind](const UIViewController& controller) {
            const auto* probe = dynamic_cast<const Probe*>(&controller);
            return probe && probe->kind == kind;
          });
    }
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    observer = std::make_shared<NSObject>();
    for (const char* name : {kTLShowTabBarNotification, kTLHideTabBarNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(
          observer, name, [this, name](const NSNotification&) { tabBarPosts.push_back(name); });
    }
  }
  void TearDown() override { talvenor::resetScreensForTesting(); }

  // A navigation stack on the window, the first screen a tab root.
  std::shared_ptr<TLNavigationController> showStack(const UIViewController::Controllers& stack) {
    auto navigation = std::make_shared<TLNavigationController>();
    // The screens bring their own bar, so the navigation controller's is hidden.
    navigation->setNavigationBarHidden(true);
    // The whole stack is set at once and without animation, so a test starts with the last screen
    // already on top.
    navigation->setViewControllers(stack, false);
    window->setRootViewController(navigation);
    return navigation;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<NSObject> observer;
  std::vector<std::string> tabBarPosts;
};

TEST_F(BaseScreenTest, BuildsTheTopStripBarAndHiddenEmptyDataView) {
  auto screen = std::make_shared<Probe>();
  // Asking for the view loads it, and the strip, the bar and the empty-data view exist only after
  // that.
  screen->view();
  const auto strip = screen->realTopView();
  // The strip is 65 high: the bar starts at y 20 and is 45 high.
  EXPECT_EQ(strip->frame(), CGRectMake(0, 0, 375, 65));
  EXPECT_EQ(screen->navBar()->frame(), CGRectMake(0, 20, 375, 45));
  EXPECT_EQ(screen->navBar()->superview(), strip);
  EXPECT_EQ(screen->navBar()->leftView(), screen->navBar()->backButton());
  const auto& subviews = screen->view()->subviews();
  const auto position = [&](const std::shared_ptr<UIView>& view) {
    return std::find(subviews.begin(), subviews.end(), view) - subviews.begin();
  };
  // Later subviews are drawn over earlier ones, so a higher position means that the strip is in
  // front.
  EXPECT_GT(position(strip), position(screen->cover)) << "the strip lies over the content";

  EXPECT_TRUE(screen->nullData()->isHidden());
  // The empty-data view takes the rest of the screen below the strip: 667 - 65 = 602.
  EXPECT_EQ(screen->nullData()->frame(), CGRectMake(0, 65, 375, 602));
  // The centre is taken from the frame but applied inside the view.
  EXPECT_EQ(screen->nullImage()->center(), (CGPoint{187.5, 266}));
  EXPECT_EQ(screen->nullImage()->bounds().size, (CGSize{95, 120}));
  // The picture reaches down to 266 + 120 / 2 = 326, and the text starts 20 points below that. The
  // button follows 80 points under the text's end at 366 and is centred: (375 - 200) / 2 = 87.5.
  EXPECT_EQ(screen->explain()->frame(), CGRectMake(0, 346, 375, 20));
  EXPECT_EQ(screen->action()->frame(), CGRectMake(87.5, 446, 200, 48));

  // The picture is decoded only once the view shows, and then kept.
  EXPECT_EQ(screen->nullImage()->image(), nullptr);
  // Showing the view is what fetches the picture. Hiding and showing it again below must give the
  // same object and not a new one.
  screen->nullData()->setHidden(false);
  const auto picture = screen->nullImage()->image();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture, UIImage::imageNamed(TLViewController::kNullDataImage));
  screen->nullData()->setHidden(true);
  screen->nullData()->setHidden(false);
  EXPECT_EQ(screen->nullImage()->image(), picture);
}

TEST_F(BaseScreenTest, TitleShowsInTheBarOnlyOnceTheViewHasLoaded) {
  auto screen = std::make_shared<Probe>();
  // The title goes straight to the bar and is not remembered, so one that is set before the view
  // loads is still missing afterwards. A screen has to set its title once it is loaded.
  screen->setTitle("钱包");  // no bar yet: dropped
  screen->view();
  EXPECT_EQ(screen->navBar()->titleLable()->text(), "");
  screen->setTitle("充值");
  EXPECT_EQ(screen->navBar()->titleLable()->text(), "充值");
  EXPECT_EQ(screen->title(), "") << "the platform's title is left alone";
}

TEST_F(BaseScreenTest, FirstAppearanceHookRunsOnce) {
  auto root = std::make_shared<Probe>();
  auto navigation = showStack({root});
  // The root appears twice, once when the stack shows and once after the pop, so a hook run at
  // each appearance would count 2.
  navigation->pushViewController(std::make_shared<Probe>(), false);
  navigation->popViewControllerAnimated(false);
  EXPECT_EQ(root->firstAppearances, 1);
}

// Each row builds a stack, taps back on its top screen and names the screen that must then be on
// top.
TEST_F(BaseScreenTest, BackFollowsThePaymentFlowsRoutes) {
  struct Case {
    std::vector<std::string> stack;  // above a tab root; "" is a plain screen
    std::string uiName;              // of the top screen, whose back is used
    std::size_t endsAt;              // index of the new top, the tab root being 0
  };
  // The root is 0, so the first name in a row is 1. In the third row an ordinary back from 4 would
  // end on the result screen at 3, but the flow returns to the wallet at 1. For 商品订单 the lowest
  // list screen is the goal: the dishes at 2, not the fruit at 3. With no list beneath, that
  // screen stays where it is.
  const std::vector<Case> cases = {
      {{}, "", 0},
      {{"", ""}, "", 1},
      {{talvenor::screen::kWalletViewController, talvenor::screen::kWalletRecharge_ViewController,
        talvenor::screen::kWalletRechargeResultViewController, ""},
       "",
       1},
      {{talvenor::screen::kRechargeResultViewController, talvenor::screen::kWalletViewController,
        talvenor::screen::kWalletRechargeResultViewController, ""},
       "",
       1},
      {{talvenor::screen::kWalletRechargeResultViewController, ""}, "", 1},
      {{talvenor::screen::kOneCardViewController, "",
        talvenor::screen::kBathRechargeResultViewController},
       "",
       1},
      {{talvenor::screen::kOneCardViewController,
        talvenor::screen::kBathRechargeResultViewController,
        talvenor::screen::kWalletRecharge_ViewController, ""},
       "",
       2},
      {{talvenor::screen::kFruitListViewController, "", ""}, "商品订单", 1},
      {{"", talvenor::screen::kDishesListViewController, talvenor::screen::kFruitListViewController,
        ""},
       "商品订单",
       2},
      {{"", ""}, "商品订单", 2},
      {{talvenor::screen::kWalletViewController,
        talvenor::screen::kWalletRechargeResultViewController, ""},
       "商品订单",
       3},
  };
  for (const auto& c : cases) {
    // The tab root carries a name that no route looks for, and it moves each listed screen up by
    // one index.
    UIViewController::Controllers stack = {std::make_shared<Probe>("TabRoot")};
    for (const auto& kind : c.stack) stack.push_back(std::make_shared<Probe>(kind));
    auto navigation = showStack(stack);
    auto top = std::static_pointer_cast<Probe>(stack.back());
    top->setUiName(c.uiName);
    top->navBar()->backButtonTap();
    // Moves the run loop's time on so that a pop that is still under way has ended before the top
    // is read.
    platform::RunLoop::main().advance(1);
    // Guards the table itself, since a wrong index would read past the stack.
    ASSERT_LT(c.endsAt, stack.size());
    EXPECT_EQ(navigation->topViewController(), stack[c.endsAt])
        << "stack size " << stack.size() << " ui " << c.uiName << " expected " << c.endsAt;
  }
}

TEST_F(BaseScreenTest, TabBarStaysHiddenBetweenPushedScreensAndReturnsAtTheRoot) {
  auto navigation = showStack({std::make_shared<TLViewController>()});
  navigation->pushViewController(std::make_shared<Probe>(), false);
  navigation->pushViewController(std::make_shared<Probe>(), false);
  ASSERT_FALSE(tabBarPosts.empty());
  // Only the last request counts here. Going from one pushed screen to another may post more than
  // one, but it has to end with the bar hidden.
  EXPECT_EQ(tabBarPosts.back(), kTLHideTabBarNotification);
  navigation->popToRootViewControllerAnimated(false);
  EXPECT_EQ(tabBarPosts.back(), kTLShowTabBarNotification);
}

TEST_F(BaseScreenTest, AScreenThatGoesAwayLeavesNoObservation) {
  // The fixture's own observer is already registered, so the count is compared with this one and
  // not with zero.
  const std::size_t before = NSNotificationCenter::defaultCenter().observationCountForTesting();
  auto screen = std::make_shared<Probe>();
  int heard = 0;
  NSNotificationCenter::defaultCenter().addObserver(screen, "note",
                                                    [&](const NSNotification&) { ++heard; });
  // Drops the only owner. If the centre held its observers strongly, the screen would live on and
  // the count would stay one higher.
  screen.reset();
  EXPECT_EQ(NSNotificationCenter::defaultCenter().observationCountForTesting(), before);
  NSNotificationCenter::defaultCenter().postNotificationName("note");
  EXPECT_EQ(heard, 0);
}

// The interface-file base that nothing makes: its names are kept as given,
// and once loaded its view reaches under no edge.
TEST(BaseViewControllerTest, KeepsItsInterfaceFileAndReachesUnderNoEdge) {
  auto controller =
      std::make_shared<BaseViewController>("OneCardViewController", &NSBundle::mainBundle());
  EXPECT_EQ(controller->nibName(), "OneCardViewController");
  EXPECT_EQ(controller->nibBundle(), &NSBundle::mainBundle());
  // Before the view loads, the platform's default of all edges still stands; the load below is
  // what changes it.
  EXPECT_EQ(controller->edgesForExtendedLayout(), UIRectEdge::All);
  controller->view();
  EXPECT_EQ(controller->edgesForExtendedLayout(), UIRectEdge::None);
}

TEST(MoneyHelpers, SubtractACouponRoundingUpAtTwoDecimals) {
  struct Case {
    std::string total;
    std::string coupon;
    std::string left;
  };
  // Rounding goes up and not to the nearest: 10.001 - 0.0005 is 10.0005 and gives 10.01. A coupon
  // above the total gives 0.00 and never a negative amount. If either text is no number the result
  // is 0.00 as well, so "12" with coupon "x" does not give 12.00.
  const std::vector<Case> cases = {
      {"20.00", "5.5", "14.50"},
      {"10.00", "12.00", "0.00"},
      {"10.00", "10", "0.00"},
      {"10.005", "0", "10.01"},
      {"1234567.89", "0", "1234567.89"},
      {"0.1", "0.03", "0.07"},
      {"10.001", "0.0005", "10.01"},
      {"abc", "1", "0.00"},
      {"", "", "0.00"},
      {"12", "x", "0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLViewController::totalSubtractingCoupong(c.total, c.coupon), c.left)
        << c.total << " - " << c.coupon;
  }
}

TEST(MoneyHelpers, CompareAmountsExactly) {
  struct Case {
    std::string consume;
    std::string wallet;
    int order;
  };
  // The order is -1, 0 or 1 as the amount to pay is below, equal to or above the wallet. Amounts
  // compare by value, so "12.50" equals "12.5". An unreadable text on either side gives 1, the
  // same answer as for a wallet that holds too little. In single precision 16777217 would round to
  // 16777216 and wrongly compare as equal.
  const std::vector<Case> cases = {
      {"12.50", "12.5", 0},
      {"9.99", "10", -1},
      {"10.01", "10", 1},
      {"0.1", "0.10", 0},
      {"16777217", "16777216", 1},  // beyond single precision
      {"abc", "10", 1},
      {"10", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLViewController::compareMoneyWithMyWallet(c.consume, c.wallet), c.order)
        << c.consume << " vs " << c.wallet;
  }
}

}  // namespace
