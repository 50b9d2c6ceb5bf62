/*
 * Drives a tab bar controller whose tabs are navigation stacks and compares the appearance calls
 * that recording screens write down with exact expected lists. The fixture builds two tabs, and a
 * test puts them in a window, as the root or inside another screen, then switches tabs, pushes,
 * presents or dismisses. Reading the log with take() also empties it, so an expected list covers
 * what happened since the previous read, and a bare take() throws setup lines away. Animated steps
 * end when the test advances the main run loop, so lines checked before and after that belong to
 * different halves of a transition.
 */
#include "platform/ui/UITabBarController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingViewController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"

namespace {

// Only the lines of the named screens, for scenarios where the screens
// around them differ from case to case.
Lines linesOf(const Lines& lines, const std::vector<std::string>& names) {
  Lines kept;
  for (const auto& line : lines) {
    // The name ends at the first space, so "A2 willAppear" counts for "A2" and not for "A". A line
    // without a space is compared whole, because substr accepts npos as a length.
    const std::string name = line.substr(0, line.find(' '));
    if (std::find(names.begin(), names.end(), name) != names.end()) kept.push_back(line);
  }
  return kept;
}

class UITabBarControllerTest : public ControllerTest {
 protected:
  // Two tabs, each a navigation stack: A in the first, B in the second.
  void SetUp() override {
    ControllerTest::SetUp();
    buildTabs();
  }
  // Separate from SetUp because the embedding test calls it again for each case. It replaces all
  // five members, so screens kept from an earlier case are no longer the ones the fixture names.
  void buildTabs() {
    a = make("A");
    b = make("B");
    navA = UINavigationController::initWithRootViewController(a);
    navB = UINavigationController::initWithRootViewController(b);
    tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({navA, navB});
  }

  std::shared_ptr<RecordingViewController> a, b;
  std::shared_ptr<UINavigationController> navA, navB;
  std::shared_ptr<UITabBarController> tabs;
  platform::RunLoop& loop = platform::RunLoop::main();
};

}  // namespace

TEST_F(UITabBarControllerTest, ATabSwitchRunsThePhonesOrderAndEachTabKeepsItsStack) {
  window->setRootViewController(tabs);
  EXPECT_EQ(take(), (Lines{"A viewDidLoad", "A willAppear", "A didAppear"}));
  EXPECT_EQ(tabs->selectedIndex(), 0);
  auto a2 = make("A2");
  // A2 goes on top of the first stack so that the switches below show which screen hears them: the
  // top one, not the tab's root. The take() that follows drops the lines of the push.
  navA->pushViewController(a2, false);
  take();

  // B's view loads on its first showing, before A2 hears anything. The will calls of both screens
  // then come before either did call, and all of it happens without advancing the loop.
  tabs->setSelectedIndex(1);
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A2 willDisappear", "B willAppear", "A2 didDisappear",
                           "B didAppear"}));
  EXPECT_EQ(tabs->selectedViewController(), navB);
  EXPECT_FALSE(inWindow(navA));
  EXPECT_EQ(b->view()->frame(), window->bounds()) << "no platform tab bar takes room";

  // Coming back loads nothing, since both views exist by now, and A2 is still on top of A.
  tabs->setSelectedIndex(0);
  EXPECT_EQ(take(), (Lines{"B willDisappear", "A2 willAppear", "B didDisappear", "A2 didAppear"}));
  EXPECT_EQ(navA->viewControllers(), (UIViewController::Controllers{a, a2}));
  // Index 7 is past the two tabs, so the request is ignored and the selection stays at 0.
  tabs->setSelectedIndex(7);
  EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(UITabBarControllerTest, ChangingTheTabsKeepsTheSelectedOneOrFallsBackInRange) {
  window->setRootViewController(tabs);
  tabs->setSelectedIndex(1);
  auto c = make("C");
  auto navC = UINavigationController::initWithRootViewController(c);
  take();

  // navB sits at index 1 in the old and the new list, so it stays selected. C is not shown, so its
  // view is not loaded and the log stays empty, while the dropped navA loses its parent.
  tabs->setViewControllers({navC, navB});
  EXPECT_EQ(tabs->selectedViewController(), navB);
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(navA->parentViewController(), nullptr);
  EXPECT_EQ(take(), Lines{});

  // The selected navB is gone and index 1 no longer exists in a list of one, so the selection
  // falls back to 0 and the change runs like an ordinary tab switch.
  tabs->setViewControllers({navC});
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(take(), (Lines{"C viewDidLoad", "B willDisappear", "C willAppear", "B didDisappear",
                           "C didAppear"}));
  // With no tabs left, -1 stands for no selection and the selected controller is null.
  tabs->setViewControllers({});
  EXPECT_EQ(tabs->selectedIndex(), -1);
  EXPECT_EQ(tabs->selectedViewController(), nullptr);
}

// The app's root screen holds the tab bar controller, as a child or only its
// view, put there before launch or once on screen: the tab roots hear their
// appearance all the same.
TEST_F(UITabBarControllerTest, TabRootsHearAppearanceWhenTheTabsSitInsideAnotherScreen) {
  struct Case {
    bool asChild;
    bool beforeLaunch;
  };
  const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.asChild ? "child" : "plain view") +
                 (c.beforeLaunch ? ", before launch" : ", after launch"));
    // A fresh window and fresh tabs per case keep views loaded in one case from hiding a missing
    // viewDidLoad in the next.
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    buildTabs();
    auto root = make("R");
    // As a child, the controller is added to its parent before its view goes in and told of the
    // move afterwards. The plain case does just the middle step, so the parent knows nothing of
    // the tabs.
    auto embed = [&] {
      if (c.asChild) root->addChildViewController(tabs);
      root->view()->addSubview(tabs->view());
      if (c.asChild) tabs->didMoveToParentViewController(root);
    };
    if (c.beforeLaunch) embed();
    window->setRootViewController(root);
    if (!c.beforeLaunch) embed();
    // The lines of R are filtered out, because where they fall depends on whether embedding comes
    // before or after launch.
    EXPECT_EQ(linesOf(take(), {"A", "B"}), (Lines{"A viewDidLoad", "A willAppear", "A didAppear"}));

    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear",
                             "B didAppear"}));

    // A screen presented over everything, then gone again.
    auto modal = make("M");
    b->presentViewController(modal, true);
    // B asks for the presentation, but the window's root screen is the one that presents. This
    // holds even where the tabs are not its child.
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(b->presentedViewController(), modal);
    loop.advance(UIViewController::kPresentationDuration);
    EXPECT_EQ(linesOf(take(), {"B", "M"}),
              (Lines{"M viewDidLoad", "B willDisappear animated", "M willAppear animated",
                     "B didDisappear animated", "M didAppear animated"}));
    modal->dismissViewControllerAnimated(true);
    loop.advance(UIViewController::kPresentationDuration);
    EXPECT_EQ(linesOf(take(), {"B", "M"}),
              (Lines{"M willDisappear animated", "B willAppear animated", "M didDisappear animated",
                     "B didAppear animated"}));

    // Taking the view out directly, with no controller call, still gives B both disappearance
    // lines. Reading them also leaves the log empty for the next case.
    tabs->view()->removeFromSuperview();
    EXPECT_EQ(take(), (Lines{"B willDisappear", "B didDisappear"}));
  }
}

// A tab's stack pushes a screen that presents its own navigation stack,
// which pushes again; dismissing from the top of the modal stack brings the
// tab back.
TEST_F(UITabBarControllerTest, NestedNavigationAndPresentation) {
  window->setRootViewController(tabs);
  auto d = make("D"), x = make("X"), y = make("Y");
  navA->pushViewController(d, true);
  loop.advance(UINavigationController::kPushPopDuration);
  take();

  auto modal = UINavigationController::initWithRootViewController(x);
  d->presentViewController(modal, true);
  modal->pushViewController(y, true);  // finishes the presentation first
  // The first five lines are the complete presentation, ended early by the push. The last three
  // are the first half of that push, whose did lines wait for the loop.
  EXPECT_EQ(take(), (Lines{"X viewDidLoad", "D willDisappear animated", "X willAppear animated",
                           "D didDisappear animated", "X didAppear animated", "Y viewDidLoad",
                           "X willDisappear animated", "Y willAppear animated"}));
  loop.advance(UINavigationController::kPushPopDuration);
  EXPECT_EQ(take(), (Lines{"X didDisappear animated", "Y didAppear animated"}));

  EXPECT_EQ(y->navigationController(), modal);
  // The outermost controller presents, although D made the request; D still reports the modal
  // stack as its presented controller.
  EXPECT_EQ(y->presentingViewController(), tabs);
  EXPECT_EQ(d->presentedViewController(), modal);
  EXPECT_FALSE(inWindow(tabs));
  EXPECT_TRUE(loop.isQuiescent());

  // Y presented nothing itself, so the dismissal applies to the stack it sits in. The tabs are
  // back in the window at once, while the did lines wait for the animation to end.
  y->dismissViewControllerAnimated(true);
  EXPECT_EQ(take(), (Lines{"Y willDisappear animated", "D willAppear animated"}));
  EXPECT_TRUE(inWindow(tabs));
  loop.advance(UIViewController::kPresentationDuration);
  EXPECT_EQ(take(), (Lines{"Y didDisappear animated", "D didAppear animated"}));
  EXPECT_FALSE(inWindow(modal));
  EXPECT_EQ(d->presentedViewController(), nullptr);
  EXPECT_EQ(navA->topViewController(), d);

  navA->popViewControllerAnimated(false);
  EXPECT_EQ(take(), (Lines{"D willDisappear", "A willAppear", "D didDisappear", "A didAppear"}));
}

TEST_F(UITabBarControllerTest, AnOverlayOnTheTabsStaysInFrontOfEveryTabSwitch) {
  window->setRootViewController(tabs);
  auto overlay = UIView::make<UIView>(CGRect{{0, 600}, {375, 51}});
  tabs->view()->addSubview(overlay);
  // The first tab is selected at the start, so every index here is a real change. The last one
  // shows a tab that has been shown before, whose view must also go in behind the overlay.
  for (int index : {1, 0, 1}) {
    tabs->setSelectedIndex(index);
    EXPECT_EQ(tabs->view()->subviews().back(), overlay) << "after selecting " << index;
    EXPECT_TRUE(inWindow(tabs->selectedViewController())) << index;
  }
}
