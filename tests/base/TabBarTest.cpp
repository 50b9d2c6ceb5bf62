// The app's own tab bar: its layout on the screen, taps, programmatic
// selection, hiding, and where the payment flows present from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLNavigationController.h"
#include "base/TLTabBarController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/TLTabItem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace {

// Drives a real tab controller through window touches and direct calls, then reads back the item
// flags, the frames and the calls that reach a recording delegate. The recorder stores the
// selected index at the moment of each call, so one comparison shows both that the will/did pair
// was sent and on which side of the switch each half fell. A second fixture launches the app
// through its delegate and asks the manager which controller it would give the payment flows,
// while the root and what it presents change.
struct Told {
  bool will;  // false: the did-call
  bool changed;
  int platformIndex;  // at the time of the call
  bool operator==(const Told&) const = default;
};

class SelectionRecorder : public TLTabBarControllerDelegate {
 public:
  void willSelecteDifferentVC(TLTabBarController& tabs, bool changed) override {
    calls.push_back({true, changed, tabs.selectedIndex()});
  }
  void didSelecteDifferentVC(TLTabBarController& tabs, bool changed) override {
    calls.push_back({false, changed, tabs.selectedIndex()});
  }
  std::vector<Told> calls;
};

// The tab controller as the root controller shows it: its view a plain
// subview, W x (H - 20 + 51) from y 0, in a window of the screen's size.
class TabBarTest : public testing::Test {
 protected:
  void SetUp() override {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    window = UIView::make<UIWindow>(screen);
    host = std::make_shared<UIViewController>();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    tabs = std::make_shared<TLTabBarController>();
    UIViewController::Controllers roots;
    // Four plain controllers, one for each item of the bar, so 0 to 3 are the valid indexes and 4
    // is the first one past the end.
    for (int i = 0; i < 4; ++i) roots.push_back(std::make_shared<UIViewController>());
    tabs->setViewControllers(roots);
    tabs->view()->setFrame(
        CGRectMake(0, 0, screen.size.width, screen.size.height - 20 + kTabBarHeight));
    host->view()->addSubview(tabs->view());
    tabs->setupTabBar();
    tabs->setTabVCDelegate(recorder);
  }

  // Both touches go out with no time between them. Two calls in a row at one place therefore count
  // as a double tap; a test that wants two separate taps must advance the run loop in between.
  void tapAt(CGPoint point) {
    window->sendTouch(UITouchPhase::Began, point);
    window->sendTouch(UITouchPhase::Ended, point);
  }

  // Gives a list and not a single index, so that two items lit at once, or none at all, show up as
  // a difference from the expected one.
  std::vector<int> selectedItems() const {
    std::vector<int> selected;
    const auto& items = tabs->tlTabBar()->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->selected()) selected.push_back(static_cast<int>(i));
    }
    return selected;
  }

  static constexpr CGFloat kTabBarHeight = TLTabBarController::kTabBarHeight;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIViewController> host;
  std::shared_ptr<TLTabBarController> tabs;
  std::shared_ptr<SelectionRecorder> recorder = std::make_shared<SelectionRecorder>();
};

TEST_F(TabBarTest, LaysOutFourItemsAcrossTheBottomWithHomeSelected) {
  const auto bar = tabs->tlTabBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(tabs->view()->frame(), CGRectMake(0, 0, 375, 698));
  // On the 375 x 667 screen the view is 667 - 20 + 51 = 698 high, but the bar starts at 667 - 51 =
  // 616. It ends at the screen's bottom edge, not at the view's, which hangs 31 points lower.
  EXPECT_EQ(bar->frame(), CGRectMake(0, 616, 375, 51));
  EXPECT_EQ(bar->superview(), tabs->view());

  const std::vector<std::string> titles = {"首页", "发现", "客服", "我的"};
  ASSERT_EQ(bar->items().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& item = bar->items()[i];
    // A quarter of 375 is 93.75, so the items start at 0, 93.75, 187.5 and 281.25.
    EXPECT_EQ(item->frame(), CGRectMake(93.75 * static_cast<double>(i), 0, 93.75, 51)) << i;
    EXPECT_EQ(item->titleLabel()->text(), titles[i]);
    ASSERT_TRUE(item->iconView()->image() && item->iconView()->highlightedImage()) << i;
    EXPECT_EQ(item->iconView()->frame().origin.y, 7);
    EXPECT_EQ(item->titleLabel()->frame().origin.y, item->iconView()->frame().maxY() + 2);
    // Built 80 wide; the flexible margins share the 13.75 new points.
    EXPECT_DOUBLE_EQ(item->iconView()->center().x, 46.875) << i;
    EXPECT_EQ(item->titleLabel()->frame().size.width, 80);
    EXPECT_DOUBLE_EQ(item->titleLabel()->frame().origin.x, 6.875) << i;
  }
  // The selection line is half a point high and ends at the bar's lower edge: 50.5 + 0.5 = 51. It
  // is as wide as one item.
  EXPECT_EQ(bar->selectedV()->frame(), CGRectMake(0, 50.5, 93.75, 0.5));
  EXPECT_EQ(selectedItems(), std::vector<int>{0});
  EXPECT_EQ(tabs->selectedIndex(), 0);

  tabs->setupTabBar();
  // Compares the pointers: a second setup must hand back the same bar, or references already taken
  // to it would point at one no longer in use.
  EXPECT_EQ(tabs->tlTabBar(), bar) << "built once";
}

TEST_F(TabBarTest, FirstSelectionDuringSetUpReachesNobody) {
  auto fresh = std::make_shared<TLTabBarController>();
  fresh->setViewControllers({std::make_shared<UIViewController>()});
  auto early = std::make_shared<SelectionRecorder>();
  fresh->setTabVCDelegate(early);
  fresh->setupTabBar();
  // Even a delegate set before: the bar tells its controller only afterwards.
  EXPECT_TRUE(early->calls.empty());
  // The link from bar to controller does exist once setup returns, so later selections get
  // through.
  EXPECT_EQ(fresh->tlTabBar()->delegate(), fresh);
}

TEST_F(TabBarTest, TapsSelectByPositionAndTellTheDelegateAroundTheSwitch) {
  const auto bar = tabs->tlTabBar();
  // Item 2 spans x 187.5 to 281.25 and the bar spans y 616 to 667, so the point is just inside the
  // item's left edge.
  tapAt({190, 640});
  EXPECT_EQ(selectedItems(), std::vector<int>{2}) << "x 190 lies in 客服";
  EXPECT_EQ(bar->selecetedIndex(), 2);
  // The will-call still sees index 0 and the did-call already sees 2, which puts the platform's
  // switch between the two.
  EXPECT_EQ(recorder->calls, (std::vector<Told>{{true, true, 0}, {false, true, 2}}));
  // Lets the slide run its full length before the line's position is read.
  platform::RunLoop::main().advance(TLTabBar::kSlideDuration);
  // The middle of item 2: 187.5 + 46.875 = 234.375.
  EXPECT_DOUBLE_EQ(bar->selectedV()->center().x, 187.5 + 93.75 / 2);
  EXPECT_DOUBLE_EQ(bar->selectedV()->center().y, 50.75) << "only the centre x slides";
  const auto item = bar->items()[2];
  EXPECT_TRUE(item->iconView()->isHighlighted());
  EXPECT_TRUE(item->titleLabel()->currentTextColor()->isEqual(
      *UIColor::colorWithRed(1, 0x98 / 255.0, 0, 1)));

  // After this pause the next touch begins a new tap and is not taken as the second of a double
  // tap. The point (250, 660) is still within item 2.
  platform::RunLoop::main().advance(1);
  recorder->calls.clear();
  tapAt({250, 660});
  EXPECT_EQ(recorder->calls, (std::vector<Told>{{true, false, 2}, {false, false, 2}}))
      << "the selected tab tapped again is told again, unchanged";
}

TEST_F(TabBarTest, SecondTapOfADoubleTapChangesNothing) {
  tapAt({100, 640});
  ASSERT_EQ(selectedItems(), std::vector<int>{1});
  recorder->calls.clear();
  tapAt({100, 640});  // at once, at the same place: tap count 2
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(TabBarTest, SelectingByIndexActsAsATapAndOutOfRangeOnlyDeselects) {
  tabs->didSelectedIndex(1);
  EXPECT_EQ(selectedItems(), std::vector<int>{1});
  EXPECT_EQ(tabs->selectedIndex(), 1);
  // The middle of item 1, 93.75 + 46.875 = 140.625. It is read without advancing the run loop, so
  // the centre holds its final value as soon as the call returns.
  EXPECT_DOUBLE_EQ(tabs->tlTabBar()->selectedV()->center().x, 93.75 * 1.5);
  EXPECT_EQ(recorder->calls, (std::vector<Told>{{true, true, 0}, {false, true, 1}}));

  // One index below the range and one just past it. The bar drops its highlight while the
  // controller keeps showing tab 1, so the bar's state and selectedIndex() differ afterwards. The
  // second pass starts from a bar with nothing lit.
  for (const int index : {-1, 4}) {
    recorder->calls.clear();
    tabs->didSelectedIndex(index);
    EXPECT_TRUE(selectedItems().empty()) << index;
    EXPECT_EQ(tabs->selectedIndex(), 1) << index;
    EXPECT_TRUE(recorder->calls.empty()) << index;
  }
}

TEST_F(TabBarTest, HideAndShowMoveTheBarOffAndOnTheScreenAtOnce) {
  tabs->hideTLTabBar();
  EXPECT_EQ(tabs->tlTabBar()->frame(), CGRectMake(0, 667, 375, 51));
  // Hiding twice must not push the bar down by another 51 points: its place is 667, the screen's
  // height, however often it is hidden.
  tabs->hideTLTabBar();
  EXPECT_EQ(tabs->tlTabBar()->frame(), CGRectMake(0, 667, 375, 51));
  tabs->showTLTabBar();
  EXPECT_EQ(tabs->tlTabBar()->frame(), CGRectMake(0, 616, 375, 51));
}

class PresentingHostTest : public testing::Test {
 protected:
  void SetUp() override {
    // The delegate has to be in place before the launch; the test below works on the window this
    // delegate owns.
    UIApplication::sharedApplication()->setDelegate(delegate);
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }

  std::shared_ptr<TLAppDelegate> delegate = std::make_shared<TLAppDelegate>();
};

TEST_F(PresentingHostTest, PaymentHostIsTheNavigationOfWhatTheRootShows) {
  const auto manager = TLTabBarControllerManager::sharedTabBarControllerManager();
  auto root = std::make_shared<UIViewController>();
  auto windowStack =
      UINavigationController::initWithRootViewController<TLNavigationController>(root);
  delegate->window()->setRootViewController(windowStack);
  // The window's root and the delegate's rootVC are set separately. The delegate gets the inner
  // controller, and the manager answers with the navigation controller around it.
  delegate->setRootVC(root);
  EXPECT_EQ(manager->getCurretSelectedViewController(), windowStack);

  auto order = std::make_shared<UIViewController>();
  auto orderStack =
      UINavigationController::initWithRootViewController<TLNavigationController>(order);
  // Once something is presented, it counts instead of the root. This stack is a navigation
  // controller itself but sits in no other one, so the answer is null.
  root->presentViewController(orderStack, false);
  EXPECT_EQ(manager->getCurretSelectedViewController(), nullptr)
      << "a presented navigation controller is not taken";
  // Clears the presentation so that the next one starts from a root that presents nothing.
  root->dismissViewControllerAnimated(false);

  root->presentViewController(std::make_shared<UIViewController>(), false);
  EXPECT_EQ(manager->getCurretSelectedViewController(), nullptr) << "nothing holds it";
  root->dismissViewControllerAnimated(false);

  delegate->setRootVC(nullptr);
  EXPECT_EQ(manager->getCurretSelectedViewController(), nullptr);
}

}  // namespace

TEST_F(TabBarTest, TheStatusBarGapIsTwentyOnlyWithoutTheTwentyPointBar) {
  EXPECT_EQ(tabs->tabVCDelegate(), recorder);
  EXPECT_EQ(tabs->statusBarGap(), 0);
  UIApplication::sharedApplication()->setStatusBarHidden(true);
  EXPECT_EQ(tabs->statusBarGap(), 20);
  // The application object is shared by the tests of the process, so the status bar is put back.
  // The checks above are EXPECTs, which do not leave the test early, so this line is reached even
  // when one fails.
  UIApplication::sharedApplication()->setStatusBarHidden(false);
}
