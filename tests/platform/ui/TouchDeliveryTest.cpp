// Touches entering through the window: controls, the responder chain and
// gesture recognizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

using platform::RunLoop;
using State = UIGestureRecognizerState;
using Phase = UITouchPhase;

namespace {

// Notes the touch calls it gets, and passes them on like any view.
struct RecordingView : UIView {
  RecordingView(Key key, CGRect frame) : UIView(key, frame) {}
  void touchesBegan(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    seen.push_back("began");
    UIView::touchesBegan(t, e);
  }
  void touchesMoved(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    seen.push_back("moved");
    UIView::touchesMoved(t, e);
  }
  void touchesEnded(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    seen.push_back("ended");
    UIView::touchesEnded(t, e);
  }
  void touchesCancelled(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    seen.push_back("cancelled");
    UIView::touchesCancelled(t, e);
  }
  std::vector<std::string> seen;
};

// Every control event the control sends, by name.
std::shared_ptr<std::vector<std::string>> recordControlEvents(UIControl& control) {
  auto log = std::make_shared<std::vector<std::string>>();
  const std::pair<UIControlEvents, const char*> names[] = {
      {UIControlEvents::TouchDown, "down"},           {UIControlEvents::TouchDragInside, "in"},
      {UIControlEvents::TouchDragOutside, "out"},     {UIControlEvents::TouchDragEnter, "enter"},
      {UIControlEvents::TouchDragExit, "exit"},       {UIControlEvents::TouchUpInside, "upInside"},
      {UIControlEvents::TouchUpOutside, "upOutside"}, {UIControlEvents::TouchCancel, "cancel"},
  };
  for (const auto& [event, name] : names) {
    control.addAction(event, [log, n = std::string(name)](UIControl&) { log->push_back(n); });
  }
  return log;
}

class TouchDelivery : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
  }

  void tap(CGPoint p, int finger = 0) {
    window->sendTouch(Phase::Began, p, finger);
    window->sendTouch(Phase::Ended, p, finger);
  }
  void drag(CGPoint from, CGPoint to, int steps = 4) {
    window->sendTouch(Phase::Began, from);
    for (int i = 1; i <= steps; ++i) {
      window->sendTouch(Phase::Moved, {from.x + (to.x - from.x) * i / steps,
                                       from.y + (to.y - from.y) * i / steps});
    }
    window->sendTouch(Phase::Ended, to);
  }

  std::shared_ptr<UIWindow> window;
};

}  // namespace

TEST_F(TouchDelivery, ControlsTellTouchUpInsideFromOutside) {
  struct Case {
    const char* what;
    bool enabled;
    std::vector<CGPoint> path;  // began, moves…, ended
    std::vector<std::string> expected;
  };
  // The control covers (100,100)–(200,150); "inside" reaches 70 points past it.
  const std::vector<Case> cases = {
      {"tap", true, {{150, 120}, {150, 120}}, {"down", "upInside"}},
      {"slide within the margin",
       true,
       {{150, 120}, {250, 120}, {250, 120}},
       {"down", "in", "upInside"}},
      {"drag out and let go",
       true,
       {{150, 120}, {300, 120}, {300, 120}},
       {"down", "out", "exit", "upOutside"}},
      {"drag out and back",
       true,
       {{150, 120}, {300, 120}, {150, 120}, {150, 120}},
       {"down", "out", "exit", "in", "enter", "upInside"}},
      {"disabled", false, {{150, 120}, {160, 120}, {150, 120}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto control = UIView::make<UIControl>(CGRectMake(100, 100, 100, 50));
    control->setEnabled(c.enabled);
    window->addSubview(control);
    auto log = recordControlEvents(*control);
    window->sendTouch(Phase::Began, c.path.front());
    EXPECT_EQ(control->isHighlighted(), c.enabled);
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) window->sendTouch(Phase::Moved, c.path[i]);
    window->sendTouch(Phase::Ended, c.path.back());
    EXPECT_EQ(*log, c.expected);
    EXPECT_FALSE(control->isHighlighted());
    control->removeFromSuperview();
  }
}

TEST_F(TouchDelivery, ADisabledControlPassesItsTouchesUpTheResponderChain) {
  auto container = UIView::make<RecordingView>(CGRectMake(0, 0, 320, 480));
  auto control = UIView::make<UIControl>(CGRectMake(10, 10, 50, 50));
  auto plain = UIView::make<UIView>(CGRectMake(100, 10, 50, 50));
  window->addSubview(container);
  container->addSubview(control);
  container->addSubview(plain);

  tap({20, 20});
  EXPECT_TRUE(container->seen.empty());  // an enabled control keeps its touch
  control->setEnabled(false);
  tap({20, 20});
  EXPECT_EQ(container->seen, (std::vector<std::string>{"began", "ended"}));
  container->seen.clear();
  tap({110, 20});  // a plain view passes touches on as well
  EXPECT_EQ(container->seen, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchDelivery, ActionsForAReceiverThatIsGoneAreSkipped) {
  auto control = UIView::make<UIControl>(CGRectMake(0, 0, 50, 50));
  auto receiver = std::make_shared<NSObject>();
  int calls = 0;
  control->addTarget(
      receiver, [&] { ++calls; }, UIControlEvents::TouchUpInside);
  control->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  receiver.reset();
  control->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(control->allControlEvents(), UIControlEvents::None);
}

TEST_F(TouchDelivery, TapCountsAndMultipleTapsFollowTheRunLoopClock) {
  auto view = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(view);
  auto twice = std::make_shared<UITapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  std::vector<std::string> fired;
  twice->addAction([&](UIGestureRecognizer&) { fired.push_back("double"); });
  view->addGestureRecognizer(twice);
  std::vector<int> tapCounts;
  struct Counter : UIView {
    using UIView::UIView;
    void touchesEnded(const UITouchSet& t, const std::shared_ptr<UIEvent>&) override {
      counts->push_back(t.front()->tapCount());
    }
    std::vector<int>* counts = nullptr;
  };

  tap({50, 50});
  RunLoop::main().advance(0.1);
  tap({52, 50});
  EXPECT_EQ(fired, std::vector<std::string>{"double"});
  RunLoop::main().advance(1);
  EXPECT_EQ(fired, std::vector<std::string>{"double"});

  fired.clear();
  tap({50, 50});
  RunLoop::main().advance(0.5);  // too slow for a double tap
  tap({50, 50});
  RunLoop::main().advance(0.5);
  EXPECT_TRUE(fired.empty());

  // The touches themselves count taps in quick succession.
  auto counter = UIView::make<Counter>(CGRectMake(0, 0, 320, 480));
  counter->counts = &tapCounts;
  view->removeFromSuperview();
  window->addSubview(counter);
  RunLoop::main().advance(1);
  tap({10, 10});
  RunLoop::main().advance(0.2);
  tap({12, 10});
  RunLoop::main().advance(0.2);
  tap({12, 12});
  RunLoop::main().advance(1);
  tap({12, 12});
  EXPECT_EQ(tapCounts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(TouchDelivery, ARecognizedTapCancelsTheViewsTouchUnlessToldNotTo) {
  for (bool cancels : {true, false}) {
    SCOPED_TRACE(cancels ? "cancels" : "does not cancel");
    auto view = UIView::make<RecordingView>(CGRectMake(0, 0, 100, 100));
    window->addSubview(view);
    auto recognizer = std::make_shared<UITapGestureRecognizer>();
    recognizer->setCancelsTouchesInView(cancels);
    int taps = 0;
    recognizer->addAction([&](UIGestureRecognizer& g) {
      ++taps;
      EXPECT_EQ(g.state(), State::Ended);
      EXPECT_EQ(g.locationInView(view), (CGPoint{40, 30}));
    });
    view->addGestureRecognizer(recognizer);
    tap({40, 30});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(view->seen, (std::vector<std::string>{"began", cancels ? "cancelled" : "ended"}));
    EXPECT_EQ(recognizer->state(), State::Possible);  // reset once the finger is up
    view->removeFromSuperview();
  }
}

TEST_F(TouchDelivery, AParentsSingleTapLeavesAButtonsTapAlone) {
  auto container = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  auto control = UIView::make<UIControl>(CGRectMake(10, 10, 100, 40));
  window->addSubview(container);
  container->addSubview(control);
  auto dismiss = std::make_shared<UITapGestureRecognizer>();
  int dismissed = 0, pressed = 0;
  dismiss->addAction([&](UIGestureRecognizer&) { ++dismissed; });
  container->addGestureRecognizer(dismiss);
  control->addAction(UIControlEvents::TouchUpInside, [&](UIControl&) { ++pressed; });

  tap({20, 20});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(dismissed, 0);
  tap({200, 200});
  EXPECT_EQ(dismissed, 1);
}

TEST_F(TouchDelivery, SwipesRecognizeOnlyTheirDirections) {
  using D = UISwipeGestureRecognizerDirection;
  struct Case {
    const char* what;
    D allowed;
    CGPoint to;  // from (160, 240)
    bool recognized;
  };
  const Case cases[] = {
      {"right", D::Right, {260, 245}, true},
      {"left when right is wanted", D::Right, {60, 240}, false},
      {"left or right, going left", D::Left | D::Right, {60, 240}, true},
      {"up", D::Up, {160, 140}, true},
      {"down when up is wanted", D::Up, {160, 340}, false},
      {"too short", D::Right, {180, 240}, false},
      {"diagonal", D::Right | D::Down, {230, 310}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
    window->addSubview(view);
    auto swipe = std::make_shared<UISwipeGestureRecognizer>();
    swipe->setDirection(c.allowed);
    int recognized = 0;
    swipe->addAction([&](UIGestureRecognizer&) { ++recognized; });
    view->addGestureRecognizer(swipe);
    drag({160, 240}, c.to);
    EXPECT_EQ(recognized, c.recognized ? 1 : 0);
    view->removeFromSuperview();
  }
}

// A scroll view keeps only the drags along an axis it can scroll: a sideways
// swipe over a full-screen list reaches the screen's swipe (back), and a
// vertical drag over a sideways strip scrolls the list that holds it.
TEST_F(TouchDelivery, ADragAlongAnAxisAScrollViewCannotScrollGoesToTheViewsBeneath) {
  auto screen = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(screen);
  auto swipe = std::make_shared<UISwipeGestureRecognizer>();
  swipe->setDirection(UISwipeGestureRecognizerDirection::Right);
  int swiped = 0;
  swipe->addAction([&](UIGestureRecognizer&) { ++swiped; });
  screen->addGestureRecognizer(swipe);
  auto list = UIView::make<UIScrollView>(CGRectMake(0, 0, 320, 480));
  list->setContentSize({320, 2000});
  screen->addSubview(list);
  auto strip = UIView::make<UIScrollView>(CGRectMake(0, 100, 320, 100));
  strip->setContentSize({960, 100});
  list->addSubview(strip);

  struct Case {
    const char* what;
    CGPoint from, to;
    int swipes;
    bool listMoves, stripMoves;
  };
  const Case cases[] = {
      {"right over the list", {60, 300}, {260, 305}, 1, false, false},
      {"up over the list", {160, 400}, {160, 250}, 0, true, false},
      {"up over the strip", {160, 190}, {165, 110}, 0, true, false},
      {"left over the strip", {260, 150}, {60, 150}, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    swiped = 0;
    list->setContentOffset({0, 0});
    strip->setContentOffset({0, 0});
    drag(c.from, c.to);
    RunLoop::main().advance(5);  // any momentum runs out
    EXPECT_EQ(swiped, c.swipes);
    EXPECT_EQ(list->contentOffset().y != 0, c.listMoves) << list->contentOffset().y;
    EXPECT_EQ(strip->contentOffset().x != 0, c.stripMoves) << strip->contentOffset().x;
  }
}

TEST_F(TouchDelivery, LongPressBeginsWhenTheManualClockPassesTheDuration) {
  auto view = UIView::make<RecordingView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(view);
  auto press = std::make_shared<UILongPressGestureRecognizer>();
  press->setMinimumPressDuration(0.8);
  std::vector<State> states;
  press->addAction([&](UIGestureRecognizer& g) { states.push_back(g.state()); });
  view->addGestureRecognizer(press);

  window->sendTouch(Phase::Began, {100, 100});
  RunLoop::main().advance(0.7);
  EXPECT_TRUE(states.empty());
  RunLoop::main().advance(0.2);
  EXPECT_EQ(states, std::vector<State>{State::Began});
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began", "cancelled"}));
  window->sendTouch(Phase::Moved, {130, 100});
  window->sendTouch(Phase::Ended, {130, 100});
  EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));

  // Let go early, or wander off, and nothing begins, however long one waits.
  states.clear();
  window->sendTouch(Phase::Began, {100, 100});
  RunLoop::main().advance(0.3);
  window->sendTouch(Phase::Ended, {100, 100});
  RunLoop::main().advance(2);
  window->sendTouch(Phase::Began, {100, 100});
  window->sendTouch(Phase::Moved, {100, 130});
  RunLoop::main().advance(2);
  window->sendTouch(Phase::Ended, {100, 130});
  EXPECT_TRUE(states.empty());
}

TEST_F(TouchDelivery, PanReportsTranslationVelocityAndTakesANewTranslation) {
  auto view = UIView::make<RecordingView>(CGRectMake(0, 0, 320, 480));
  auto inner = UIView::make<UIView>(CGRectMake(100, 100, 100, 100));
  inner->setTransform(CGAffineTransformMakeScale(2, 2));
  window->addSubview(view);
  view->addSubview(inner);
  auto pan = std::make_shared<UIPanGestureRecognizer>();
  std::vector<State> states;
  pan->addAction([&](UIGestureRecognizer& g) { states.push_back(g.state()); });
  view->addGestureRecognizer(pan);

  window->sendTouch(Phase::Began, {50, 50});
  window->sendTouch(Phase::Moved, {54, 50});  // under the threshold: a tap is still possible
  EXPECT_TRUE(states.empty());
  RunLoop::main().advance(0.1);
  window->sendTouch(Phase::Moved, {70, 60});
  EXPECT_EQ(states, std::vector<State>{State::Began});
  EXPECT_EQ(pan->translationInView(view), (CGPoint{20, 10}));
  EXPECT_EQ(pan->translationInView(inner), (CGPoint{10, 5}));  // inner is drawn twice as big
  const CGPoint v = pan->velocityInView(view);
  EXPECT_NEAR(v.x, 160, 0.01);  // 16 points in a tenth of a second
  EXPECT_NEAR(v.y, 100, 0.01);

  pan->setTranslation({0, 0}, view);
  window->sendTouch(Phase::Moved, {75, 60});
  EXPECT_EQ(pan->translationInView(view), (CGPoint{5, 0}));
  window->sendTouch(Phase::Ended, {75, 60});
  EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(TouchDelivery, PinchScalesWithTheSpreadAndRebasesOnANewScale) {
  auto view = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(view);
  auto pinch = std::make_shared<UIPinchGestureRecognizer>();
  std::vector<double> scales;
  pinch->addAction([&](UIGestureRecognizer& g) {
    scales.push_back(static_cast<UIPinchGestureRecognizer&>(g).scale());
  });
  view->addGestureRecognizer(pinch);

  window->sendTouch(Phase::Began, {100, 200}, 0);
  window->sendTouch(Phase::Began, {200, 200}, 1);
  window->sendTouch(Phase::Moved, {250, 200}, 1);  // spread 100 → 150
  ASSERT_EQ(pinch->state(), State::Began);
  EXPECT_DOUBLE_EQ(pinch->scale(), 1.5);
  pinch->setScale(1);
  window->sendTouch(Phase::Moved, {50, 200}, 0);  // 150 → 200
  EXPECT_NEAR(pinch->scale(), 200.0 / 150.0, 1e-12);
  window->sendTouch(Phase::Ended, {50, 200}, 0);
  window->sendTouch(Phase::Ended, {250, 200}, 1);
  EXPECT_EQ(scales.size(), 3u);
  EXPECT_EQ(window->activeTouchCountForTesting(), 0u);
}

TEST_F(TouchDelivery, DelegatesCanKeepTouchesFromARecognizerOrStopItBeginning) {
  struct Delegate : UIGestureRecognizerDelegate {
    bool receive = true, begin = true;
    bool shouldReceiveTouch(UIGestureRecognizer&, const UITouch&) override { return receive; }
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
  };
  auto view = UIView::make<RecordingView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(view);
  auto delegate = std::make_shared<Delegate>();
  auto recognizer = std::make_shared<UITapGestureRecognizer>();
  recognizer->setDelegate(delegate);
  int taps = 0;
  recognizer->addAction([&](UIGestureRecognizer&) { ++taps; });
  view->addGestureRecognizer(recognizer);

  delegate->receive = false;
  tap({10, 10});
  delegate->receive = true;
  delegate->begin = false;
  tap({10, 10});
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began", "ended", "began", "ended"}));
  delegate->begin = true;
  RunLoop::main().advance(1);
  tap({10, 10});
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchDelivery, HiddenWindowsTakeNoTouches) {
  auto view = UIView::make<RecordingView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(view);
  window->setHidden(true);
  tap({10, 10});
  EXPECT_TRUE(view->seen.empty());
  EXPECT_EQ(window->activeTouchCountForTesting(), 0u);
}

TEST_F(TouchDelivery, EachTouchChangeIsOneRunLoopEvent) {
  struct EventProbe : UIView {
    using UIView::UIView;
    void touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>& event) override {
      insideEvent = *openEvents > 0;
      touchesInEvent = event->allTouches().size();
    }
    const int* openEvents = nullptr;
    bool insideEvent = false;
    std::size_t touchesInEvent = 0;
  };
  auto probe = UIView::make<EventProbe>(CGRectMake(0, 0, 320, 480));
  window->addSubview(probe);
  int begins = 0, ends = 0;
  int open = 0;
  probe->openEvents = &open;
  const int token = RunLoop::main().addEventObserver(
      [&] {
        ++begins;
        ++open;
      },
      [&] {
        ++ends;
        --open;
      });
  window->sendTouch(Phase::Began, {10, 10});
  window->sendTouch(Phase::Began, {30, 10}, 1);
  window->sendTouch(Phase::Ended, {10, 10});
  window->sendTouch(Phase::Ended, {30, 10}, 1);
  RunLoop::main().removeEventObserver(token);
  EXPECT_EQ(begins, 4);
  EXPECT_EQ(ends, 4);
  EXPECT_TRUE(probe->insideEvent);
  EXPECT_EQ(probe->touchesInEvent, 2u);  // the second finger's event holds both
}
