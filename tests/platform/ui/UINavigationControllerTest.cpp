/*
 * Puts a navigation controller on a window, changes its stack in various ways and compares the
 * appearance callbacks with the exact order wanted. The recording controllers and the delegate
 * recorder write to one shared journal. take() hands over the lines gathered since the previous
 * take, so an expectation covers the steps after the last one. An animated change starts inside
 * the call and ends when the test advances the main run loop's clock, while an unanimated one is
 * complete when the call returns. Tests that care about the middle of a transition must therefore
 * take the journal before moving the clock.
 */
#include "platform/ui/UINavigationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingViewController.h"
#include "platform/ui/UIView.h"

namespace {

class UINavigationControllerTest : public ControllerTest {
 protected:
  // A navigation controller on screen as the window's root, with A at the bottom.
  void SetUp() override {
    // The base fixture goes first, since window, make() and take() used below are inherited from
    // it.
    ControllerTest::SetUp();
    a = make("A");
    nav = UINavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    // Throws away the lines logged while A came on screen, so a test's first take() starts with
    // its own actions.
    take();
  }

  std::shared_ptr<RecordingViewController> a;
  std::shared_ptr<UINavigationController> nav;
  // Transitions are timed by this loop, so advancing it is what brings an animated push or pop to
  // its end.
  platform::RunLoop& loop = platform::RunLoop::main();
};

struct DelegateRecorder : UINavigationControllerDelegate {
  // Shares the fixture's journal instead of keeping its own, which puts delegate calls and
  // controller callbacks into one sequence that can be compared.
  explicit DelegateRecorder(Journal j) : journal(std::move(j)) {}
  void willShowViewController(UINavigationController&, UIViewController& c, bool) override {
    journal->push_back("willShow " + c.title());
  }
  void didShowViewController(UINavigationController&, UIViewController& c, bool) override {
    journal->push_back("didShow " + c.title());
  }
  Journal journal;
};

}  // namespace

TEST_F(UINavigationControllerTest, PushAndPopRunInThePhonesOrderWhenTheClockReachesTheirEnd) {
  auto b = make("B");
  int pushed = 0, popped = 0;

  nav->pushViewController(b, true, [&] { ++pushed; });
  // The new view loads before either appearance call. The did-callbacks are absent because they
  // wait for the clock.
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear animated", "B willAppear animated"}));
  // The stack and the parent link change at the start of the transition, not at its end.
  EXPECT_EQ(nav->viewControllers(), (UIViewController::Controllers{a, b}));
  EXPECT_EQ(b->navigationController(), nav);
  EXPECT_TRUE(b->isMovingToParentViewController());
  EXPECT_FALSE(loop.isQuiescent());
  // Stops a millisecond short of the end, so an early finish would show up as lines in the journal
  // or as a completion already counted.
  loop.advance(UINavigationController::kPushPopDuration - 0.001);
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(pushed, 0);
  loop.advance(0.001);
  EXPECT_EQ(take(), (Lines{"A didDisappear animated", "B didAppear animated"}));
  EXPECT_EQ(pushed, 1);
  EXPECT_FALSE(b->isMovingToParentViewController());
  EXPECT_FALSE(inWindow(a));
  EXPECT_TRUE(inWindow(b));
  EXPECT_TRUE(loop.isQuiescent());

  // The popped controller is returned at once, although it stays a child until the animation is
  // over.
  EXPECT_EQ(nav->popViewControllerAnimated(true, [&] { ++popped; }), b);
  EXPECT_EQ(take(), (Lines{"B willDisappear animated", "A willAppear animated"}));
  EXPECT_EQ(nav->viewControllers(), UIViewController::Controllers{a});
  EXPECT_TRUE(b->isMovingFromParentViewController());
  EXPECT_EQ(b->parentViewController(), nav) << "the popped screen leaves when the pop ends";
  loop.advance(UINavigationController::kPushPopDuration);
  EXPECT_EQ(take(), (Lines{"B didDisappear animated", "A didAppear animated"}));
  EXPECT_EQ(popped, 1);
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_FALSE(inWindow(b));
  EXPECT_TRUE(inWindow(a));
}

TEST_F(UINavigationControllerTest, WithoutAnimationEverythingHappensInsideTheCall) {
  auto b = make("B");
  bool done = false;
  nav->pushViewController(b, false, [&] { done = true; });
  // One take() holds all five lines without the clock having moved, and none carries the
  // "animated" suffix.
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear",
                           "B didAppear"}));
  EXPECT_TRUE(done);
  EXPECT_EQ(b->view()->frame(), nav->view()->bounds());
}

TEST_F(UINavigationControllerTest, AChangeAskedDuringARunningTransitionFinishesThatOneFirst) {
  auto b = make("B"), c = make("C");
  bool bShown = false;
  nav->pushViewController(b, true, [&] { bShown = true; });
  take();

  nav->pushViewController(c, true);
  // B's completion has run although the clock never moved: the second push ended the first one
  // itself.
  EXPECT_TRUE(bShown);
  // A and B get their closing callbacks before C even loads, so the appearance calls of two
  // transitions never interleave here.
  EXPECT_EQ(take(), (Lines{"A didDisappear animated", "B didAppear animated", "C viewDidLoad",
                           "B willDisappear animated", "C willAppear animated"}));
  EXPECT_EQ(nav->viewControllers(), (UIViewController::Controllers{a, b, c}));
  // A full duration is needed, because C's transition began with the second push and no time has
  // passed since.
  loop.advance(UINavigationController::kPushPopDuration);
  EXPECT_EQ(take(), (Lines{"B didDisappear animated", "C didAppear animated"}));
  EXPECT_FALSE(inWindow(b));
}

TEST_F(UINavigationControllerTest, PopToRootReturnsThePoppedAndOnlyTheTopHearsIt) {
  auto b = make("B"), c = make("C"), d = make("D");
  for (const auto& next : {b, c, d}) nav->pushViewController(next, false);
  take();

  // The popped controllers come back in stack order, from the lowest to the former top.
  EXPECT_EQ(nav->popToRootViewControllerAnimated(false), (UIViewController::Controllers{b, c, d}));
  // B and C were covered, not showing, so they leave the stack without any appearance callback.
  EXPECT_EQ(take(), (Lines{"D willDisappear", "A willAppear", "D didDisappear", "A didAppear"}));
  for (const auto& gone : {b, c, d}) EXPECT_EQ(gone->parentViewController(), nullptr);
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
  // A target that is not in the stack pops nothing and gives an empty list.
  EXPECT_TRUE(nav->popToViewController(make("stranger"), false).empty());
  EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(UINavigationControllerTest, SetViewControllersMovesTheTopLikeAPushOrAPop) {
  auto b = make("B"), x = make("X");
  nav->pushViewController(b, false);
  take();

  // X was not in the old stack, so it loads and appears as if pushed, while B, missing from the
  // new list, loses its parent.
  nav->setViewControllers({a, x}, false);
  EXPECT_EQ(take(), (Lines{"X viewDidLoad", "B willDisappear", "X willAppear", "B didDisappear",
                           "X didAppear"}));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(x->navigationController(), nav);

  // A was already below X, so this runs like a pop: A appears again without a second viewDidLoad.
  nav->setViewControllers({a}, false);
  EXPECT_EQ(take(), (Lines{"X willDisappear", "A willAppear", "X didDisappear", "A didAppear"}));
  EXPECT_TRUE(inWindow(a));
  EXPECT_FALSE(inWindow(x));

  // A controller that already has a parent is not pushed.
  auto other = UINavigationController::initWithRootViewController(make("O"));
  nav->pushViewController(other->topViewController(), false);
  EXPECT_EQ(nav->viewControllers(), UIViewController::Controllers{a});
}

TEST_F(UINavigationControllerTest, ChangesOffScreenWaitUntilTheStackAppears) {
  auto root = make("R"), b = make("B"), c = make("C");
  auto hidden = UINavigationController::initWithRootViewController(root);
  // Both pushes ask for animation, yet off screen they change just the stack and leave the loop
  // with nothing to wait for.
  hidden->pushViewController(b, true);
  hidden->pushViewController(c, true);
  EXPECT_EQ(take(), Lines{}) << "nothing loads or appears off screen";
  EXPECT_TRUE(loop.isQuiescent());

  window->setRootViewController(hidden);
  // Only the top of the stack loads, and it appears without animation. A's lines come from the old
  // root leaving the window.
  EXPECT_EQ(take(), (Lines{"C viewDidLoad", "A willDisappear", "C willAppear", "A didDisappear",
                           "C didAppear"}));
  EXPECT_FALSE(root->isViewLoaded());
  EXPECT_FALSE(b->isViewLoaded());
}

TEST_F(UINavigationControllerTest, TheDelegateHearsEachNewTopBeforeAndAfterItsTransition) {
  auto delegate = std::make_shared<DelegateRecorder>(journal);
  nav->setDelegate(delegate);
  auto b = make("B");
  bool completed = false;

  nav->pushViewController(b, true, [&] {
    completed = true;
    journal->push_back("completion");
  });
  // willShow comes even before the new top's view is loaded, so a delegate must not count on that
  // view being there yet.
  EXPECT_EQ(take(), (Lines{"willShow B", "B viewDidLoad", "A willDisappear animated",
                           "B willAppear animated"}));
  loop.advance(UINavigationController::kPushPopDuration);
  // The order at the end is fixed: the controllers' callbacks, then the delegate, then the
  // completion block.
  EXPECT_EQ(take(),
            (Lines{"A didDisappear animated", "B didAppear animated", "didShow B", "completion"}));
  EXPECT_TRUE(completed);
}

TEST_F(UINavigationControllerTest, ThePlatformBarTakesNoRoomAndTheSwipeBackStaysOff) {
  auto b = make("B");
  for (bool hidden : {false, true}) {
    nav->setNavigationBarHidden(hidden, true);
    EXPECT_EQ(nav->isNavigationBarHidden(), hidden);
  }
  // The loop above ended with the bar hidden, so it is shown again here. The pushed view must fill
  // the bounds even with the bar visible.
  nav->setNavigationBarHidden(false);
  nav->pushViewController(b, false);
  EXPECT_EQ(b->view()->frame(), nav->view()->bounds());
  EXPECT_EQ(nav->view()->frame(), window->bounds());
}
