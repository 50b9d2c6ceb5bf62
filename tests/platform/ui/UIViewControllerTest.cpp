/*
 * Checks which appearance calls view controllers receive, and in what order, as they become a
 * window's root, are presented and dismissed, or sit inside a parent. The fixture's controllers
 * write each call into a shared list, and take() hands over what has gathered since the last take,
 * so a bare take() throws away the noise of the setup. Animated transitions finish only when the
 * main run loop's clock is advanced, while the others finish inside the call. Next to the calls,
 * the tests look at the view tree and at the links between presenter and presented.
 */
#include "platform/ui/UIViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingViewController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace {

// The log sink captures nothing, so the lines live in a static that both the sink and the tests
// can reach.
std::vector<std::string>& loggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Redirects the log for as long as it lives, starting from an empty list. Lines are copied because
// a string_view does not own its text. Only one should be alive at a time: they share the list,
// and the first to go removes the sink.
struct CapturedLog {
  CapturedLog() {
    loggedLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { loggedLines().emplace_back(line); });
  }
  ~CapturedLog() { platform::setLogSinkForTesting(nullptr); }
};

// The place among the siblings, back to front, so a smaller number is further back. Without a
// superview the result is SIZE_MAX, which can never pass as the smaller side of a less-than check.
std::size_t indexInSuperview(const std::shared_ptr<UIView>& view) {
  auto superview = view->superview();
  if (!superview) return SIZE_MAX;
  const auto& siblings = superview->subviews();
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), view) -
                                  siblings.begin());
}

}  // namespace

using UIViewControllerTest = ControllerTest;

// Asking whether the view is loaded must not load it; only view() does, and a second call gives
// the same object without another viewDidLoad.
TEST_F(UIViewControllerTest, TheViewLoadsOnceOnFirstUseAndPutsTheControllerInTheResponderChain) {
  auto a = make("A");
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_EQ(take(), Lines{});

  auto view = a->view();
  EXPECT_EQ(a->view(), view);
  EXPECT_EQ(take(), Lines{"A viewDidLoad"});
  EXPECT_EQ(view->nextResponder(), a);

  // An override of loadView sets its own view, which is kept.
  struct LabelScreen : UIViewController {
    // Calling setView here, inside the load, is enough: the label becomes the view and still gets
    // the controller as its next responder.
    void loadView() override { setView(UIView::make<UILabel>()); }
  };
  auto labelScreen = std::make_shared<LabelScreen>();
  EXPECT_NE(std::dynamic_pointer_cast<UILabel>(labelScreen->view()), nullptr);
  EXPECT_EQ(labelScreen->view()->nextResponder(), labelScreen);
}

TEST_F(UIViewControllerTest, AWindowsRootAppearsAndAReplacedRootDisappearsInThePhonesOrder) {
  auto a = make("A"), b = make("B");
  window->setRootViewController(a);
  EXPECT_EQ(take(), (Lines{"A viewDidLoad", "A willAppear", "A didAppear"}));
  EXPECT_TRUE(inWindow(a));
  EXPECT_EQ(a->view()->frame(), window->bounds());
  EXPECT_EQ(a->nextResponder(), window);

  // The new root's view loads before the old root hears anything. After that the will calls of
  // both come before the did calls, with the leaving controller first each time.
  window->setRootViewController(b);
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear",
                           "B didAppear"}));
  EXPECT_FALSE(inWindow(a));
  EXPECT_TRUE(inWindow(b));
}

// Only the load and the will calls happen inside the call. The did calls and the completion wait
// for the full duration, so a step to 0.01 before the end must bring nothing.
TEST_F(UIViewControllerTest, PresentAndDismissRunInThePhonesOrderWhenTheClockReachesTheirEnd) {
  auto a = make("A"), b = make("B");
  window->setRootViewController(a);
  take();
  int presented = 0, dismissed = 0;
  auto& loop = platform::RunLoop::main();

  a->presentViewController(b, true, [&] { ++presented; });
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear animated", "B willAppear animated"}));
  EXPECT_TRUE(inWindow(a)) << "the presenter stays on screen during the transition";
  EXPECT_TRUE(inWindow(b));
  EXPECT_TRUE(b->isBeingPresented());
  EXPECT_FALSE(loop.isQuiescent());
  loop.advance(UIViewController::kPresentationDuration - 0.01);
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(presented, 0);
  loop.advance(0.01);
  EXPECT_EQ(take(), (Lines{"A didDisappear animated", "B didAppear animated"}));
  EXPECT_EQ(presented, 1);
  EXPECT_FALSE(b->isBeingPresented());
  EXPECT_FALSE(inWindow(a)) << "a full-screen presentation takes the presenter's view out";
  EXPECT_TRUE(loop.isQuiescent());
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_EQ(b->nextResponder(), a);

  // The presenter's view was taken out, so dismissal has to put it back, and behind the modal's
  // view, which would otherwise be covered while it leaves.
  a->dismissViewControllerAnimated(true, [&] { ++dismissed; });
  EXPECT_EQ(take(), (Lines{"B willDisappear animated", "A willAppear animated"}));
  ASSERT_TRUE(inWindow(a));
  EXPECT_LT(indexInSuperview(a->view()), indexInSuperview(b->view())) << "back under the modal";
  loop.advance(UIViewController::kPresentationDuration);
  EXPECT_EQ(take(), (Lines{"B didDisappear animated", "A didAppear animated"}));
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(inWindow(b));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
}

// The presenter stays visible the whole time, so it hears no appearance calls, either when B comes
// or when it goes.
TEST_F(UIViewControllerTest, OverCurrentContextLeavesThePresenterOnScreenAndSilent) {
  auto a = make("A"), b = make("B");
  window->setRootViewController(a);
  take();
  b->setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);

  a->presentViewController(b, false);
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "B willAppear", "B didAppear"}));
  EXPECT_TRUE(inWindow(a));
  // B has presented nothing itself, so the request goes to the controller that presented it.
  b->dismissViewControllerAnimated(false);
  EXPECT_EQ(take(), (Lines{"B willDisappear", "B didDisappear"}));
  EXPECT_TRUE(inWindow(a));
}

// A refused presentation leaves no trace on C: its view is not loaded and it gets no presenter, so
// B can still present it afterwards.
TEST_F(UIViewControllerTest, PresentingWhileAlreadyPresentingIsRefusedWithALogLine) {
  CapturedLog log;
  auto a = make("A"), b = make("B"), c = make("C");
  window->setRootViewController(a);
  a->presentViewController(b, false);
  take();

  a->presentViewController(c, false);
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  ASSERT_EQ(loggedLines().size(), 1u);
  EXPECT_NE(loggedLines()[0].find("already presenting"), std::string::npos);

  // The presented controller may present in turn; asking the bottom of the
  // stack to dismiss takes the whole stack down, and only what shows hears it.
  b->presentViewController(c, false);
  take();
  // B was already covered by C and so off screen, which is why it hears nothing here. Its link to
  // C is cleared all the same.
  a->dismissViewControllerAnimated(false);
  EXPECT_EQ(take(), (Lines{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
  EXPECT_FALSE(inWindow(b));
  EXPECT_FALSE(inWindow(c));
  EXPECT_EQ(b->presentedViewController(), nullptr);
}

// All three askers must give the same result. Y finds its presenter through the navigation
// controller it sits in, and X stays silent because Y, pushed on top, had already hidden it.
TEST_F(UIViewControllerTest, DismissalMayBeAskedOfThePresenterOrOfAnythingInsideWhatItPresented) {
  struct Case {
    const char* asker;
  };
  for (const Case& c : {Case{"presenter"}, Case{"presented"}, Case{"inside"}}) {
    SCOPED_TRACE(c.asker);
    auto a = make("A"), x = make("X"), y = make("Y");
    window->setRootViewController(a);
    auto modal = UINavigationController::initWithRootViewController(x);
    a->presentViewController(modal, false);
    modal->pushViewController(y, false);
    EXPECT_EQ(y->presentingViewController(), a);
    EXPECT_EQ(a->presentedViewController(), modal);

    // A std::string makes the comparisons below look at the text; two char pointers would be
    // compared as addresses. The casts give the branches one common type.
    const std::string asker = c.asker;
    auto who = asker == "presenter"   ? std::shared_ptr<UIViewController>(a)
               : asker == "presented" ? std::shared_ptr<UIViewController>(modal)
                                      : std::shared_ptr<UIViewController>(y);
    take();
    who->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(), (Lines{"Y willDisappear", "A willAppear", "Y didDisappear", "A didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(inWindow(y));
    EXPECT_TRUE(inWindow(a));
  }
}

// Goes through the ways a controller's view can reach the screen: with its parent, on its own,
// under a parent that is off screen, and late under a parent already showing.
TEST_F(UIViewControllerTest,
       ChildrenFollowTheirParentsAppearanceAndPlainMovesCountOnlyWhereTheyShould) {
  auto r = make("R"), child = make("C");
  r->addChildViewController(child);
  r->view()->addSubview(child->view());
  child->didMoveToParentViewController(r);
  EXPECT_EQ(child->parentViewController(), r);
  take();

  // The parent comes before the child in each phase, and both will calls come before the first did
  // call.
  window->setRootViewController(r);
  EXPECT_EQ(take(), (Lines{"R willAppear", "C willAppear", "R didAppear", "C didAppear"}));

  // A screen that belongs to no container appears and disappears with its
  // view; moving it inside the same window says nothing.
  auto loose = make("L");
  r->view()->addSubview(loose->view());
  EXPECT_EQ(take(), (Lines{"L viewDidLoad", "L willAppear", "L didAppear"}));
  r->view()->sendSubviewToBack(loose->view());
  // This moves the view to another superview, but the window stays the same, so it counts as
  // neither leaving nor appearing.
  child->view()->addSubview(loose->view());
  EXPECT_EQ(take(), Lines{});
  loose->view()->removeFromSuperview();
  EXPECT_EQ(take(), (Lines{"L willDisappear", "L didDisappear"}));

  // A child whose parent is off screen stays silent wherever its view goes.
  auto offscreenParent = make("P"), hidden = make("H");
  offscreenParent->addChildViewController(hidden);
  // The view does enter the window, but its controller's parent P is not on screen, and the parent
  // decides. The one line comes from view() loading it.
  r->view()->addSubview(hidden->view());
  EXPECT_EQ(take(), (Lines{"H viewDidLoad"}));

  // Children added to a parent on screen appear when their view goes in.
  auto late = make("D");
  r->addChildViewController(late);
  r->view()->addSubview(late->view());
  late->didMoveToParentViewController(r);
  EXPECT_EQ(take(), (Lines{"D viewDidLoad", "D willAppear", "D didAppear"}));

  // The view goes out while D is still a child, and that step alone gives the disappearance pair;
  // unlinking D afterwards adds nothing.
  late->willMoveToParentViewController(nullptr);
  late->view()->removeFromSuperview();
  late->removeFromParentViewController();
  EXPECT_EQ(take(), (Lines{"D willDisappear", "D didDisappear"}));
  // L never became a child and H belongs to P, so only the first child is left.
  EXPECT_EQ(r->childViewControllers(), UIViewController::Controllers{child});
}
