/*
 * Checks when animations end and what they report, on a run loop whose clock moves only when a
 * test advances it. The view tests start animations through blocks and read back completions or,
 * with recording switched on, the list of property changes made inside the blocks. The layer tests
 * add animations under string keys and follow them through a delegate that writes down each start
 * and stop. All tests share the main loop, so each works with time relative to where the clock
 * stands when it starts.
 */
#include "platform/ui/UIViewAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CALayerAnimations.h"
#include "platform/ui/UIView.h"

namespace {

// The one main loop: time advanced in a test is not wound back for the next.
platform::RunLoop& loop() {
  return platform::RunLoop::main();
}

// Keeps start and stop calls in order and turns the finished flag into a word, so one comparison
// covers the number, the order and the kind of the calls.
struct StopRecorder : CAAnimationDelegate {
  void animationDidStart(CAAnimation&) override { events.push_back("start"); }
  void animationDidStop(CAAnimation&, bool finished) override {
    events.push_back(finished ? "finished" : "stopped");
  }
  std::vector<std::string> events;
};

}  // namespace

TEST(UIViewAnimation, ModelValuesChangeAtOnceAndTheCompletionWaitsForDelayPlusDuration) {
  struct Case {
    double duration;
    double delay;
  };
  // The ends fall at 0.3, 0.75 and 0 seconds. The last case shows that even an instant animation
  // puts its completion off to the loop.
  for (const Case& c : {Case{0.3, 0}, Case{0.25, 0.5}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", delay " << c.delay);
    auto view = UIView::make<UIView>(CGRectMake(0, 0, 10, 10));
    std::vector<bool> completions;
    UIViewAnimation::animateWithDuration(
        c.duration, c.delay, UIViewAnimationOptions::CurveEaseOut, [&] { view->setAlpha(0.5); },
        [&](bool finished) { completions.push_back(finished); });

    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_TRUE(completions.empty()) << "never inside the call";
    // The waiting completion counts as work for the loop, with a zero duration too.
    EXPECT_FALSE(loop().isQuiescent());
    const double end = c.delay + c.duration;
    // With an end of 0 there is no moment before it to check, and advance(0) alone must run what
    // is already due.
    if (end > 0) {
      loop().advance(end - 0.001);
      EXPECT_TRUE(completions.empty());
    }
    loop().advance(end > 0 ? 0.001 : 0);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(loop().isQuiescent());
  }
}

// The outer animation ends at 0.1 + 0.5 = 0.6, and the plain inner one ends with it in spite of
// its own 2.0. The overriding one keeps 2.0 with its own delay of 0, so it ends at 0.6 + 1.4 =
// 2.0. The inner completion comes before the outer one at the same instant. Empty blocks are timed
// like any other.
TEST(UIViewAnimation, AnAnimationStartedInsideAnotherTakesTheOuterTimingUnlessItOverrides) {
  std::vector<std::string> ended;
  UIViewAnimation::animateWithDuration(
      0.5, 0.1, UIViewAnimationOptions::None,
      [&] {
        UIViewAnimation::animateWithDuration(
            2.0, [] {}, [&](bool) { ended.push_back("inherits"); });
        UIViewAnimation::animateWithDuration(
            2.0, 0, UIViewAnimationOptions::OverrideInheritedDuration, [] {},
            [&](bool) { ended.push_back("overrides"); });
      },
      [&](bool) { ended.push_back("outer"); });

  loop().advance(0.6);
  EXPECT_EQ(ended, (std::vector<std::string>{"inherits", "outer"}));
  loop().advance(1.4);
  EXPECT_EQ(ended.back(), "overrides");
}

// The record tests read what animations blocks changed.
class UIViewAnimationRecord : public testing::Test {
 protected:
  // Recording is a global switch, so TearDown puts it back even when a test fails halfway;
  // otherwise later tests would record too.
  void SetUp() override { UIViewAnimation::setRecordingForTesting(true); }
  void TearDown() override { UIViewAnimation::setRecordingForTesting(false); }

  // A recorded change in a form that compares as a whole. The view is a bare pointer used only for
  // identity, so a test must hold its views while it compares.
  struct Row {
    const UIView* view;
    std::string property;
    UIViewAnimation::Value from;
    UIViewAnimation::Value to;
    double duration;
    double delay;
    friend bool operator==(const Row&, const Row&) = default;
  };
  static std::vector<Row> rows() {
    std::vector<Row> out;
    for (const auto& c : UIViewAnimation::recordedForTesting()) {
      // The record refers to its view weakly: a view that has died gives a null pointer here.
      out.push_back({c.view.lock().get(), c.property, c.from, c.to, c.duration, c.delay});
    }
    return out;
  }
};

// Rows come in the order of the calls. The set to 0.5 outside the block leaves no row but is the
// first row's from value, and setting 0.25 again leaves none because nothing changes. The centre
// starts at (5, 5), the middle of the 10-point frame.
TEST_F(UIViewAnimationRecord, EachChangeInsideABlockIsRecordedWithTheTimingItRunsWith) {
  auto v = UIView::make<UIView>(CGRectMake(0, 0, 10, 10));
  const auto scale = CGAffineTransformMakeScale(0.0001, 0.0001);
  v->setAlpha(0.5);  // outside any block
  UIViewAnimation::animateWithDuration(0.3, 0.2, UIViewAnimationOptions::None, [&] {
    v->setAlpha(0.25);
    v->setAlpha(0.25);  // unchanged
    v->setTransform(scale);
    v->setCenter({20, 20});
    v->setBounds(CGRectMake(0, 0, 30, 40));
    UIViewAnimation::animateWithDuration(5, [&] { v->setAlpha(1); });
    // Overriding the duration brings in this call's own delay as well: the row has 2.0 and 0, not
    // 2.0 and the outer 0.2.
    UIViewAnimation::animateWithDuration(2, 0, UIViewAnimationOptions::OverrideInheritedDuration,
                                         [&] { v->setTransform(CGAffineTransformIdentity); });
  });
  // The block has returned, so this is not recorded, although the clock has not yet reached the
  // animation's end.
  v->setAlpha(0.1);

  const std::vector<Row> expected = {
      {v.get(), "alpha", 0.5, 0.25, 0.3, 0.2},
      {v.get(), "transform", CGAffineTransformIdentity, scale, 0.3, 0.2},
      {v.get(), "center", CGPoint{5, 5}, CGPoint{20, 20}, 0.3, 0.2},
      {v.get(), "bounds", CGRectMake(0, 0, 10, 10), CGRectMake(0, 0, 30, 40), 0.3, 0.2},
      {v.get(), "alpha", 0.25, 1.0, 0.3, 0.2},  // an inner block takes the outer timing
      {v.get(), "transform", scale, CGAffineTransformIdentity, 2.0, 0.0},
  };
  EXPECT_EQ(rows(), expected);

  UIViewAnimation::clearRecordedForTesting();
  EXPECT_TRUE(rows().empty());
  // With recording off, a block still changes its view; only the record stays empty.
  UIViewAnimation::setRecordingForTesting(false);
  UIViewAnimation::animateWithDuration(1, [&] { v->setAlpha(0); });
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(v->alpha(), 0);
}

// A frame change gives one "frame" row, not separate rows for center and bounds. The parent grows
// by 100, and the child's only flexible part is its width, so it goes from 80 to 180.
TEST_F(UIViewAnimationRecord, AFrameChangeIsOneChangeAndTheRecordHoldsItsViewsWeakly) {
  auto parent = UIView::make<UIView>(CGRectMake(0, 0, 100, 100));
  auto child = UIView::make<UIView>(CGRectMake(10, 10, 80, 80));
  child->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  parent->addSubview(child);

  UIViewAnimation::animateWithDuration(0.4, [&] { parent->setFrame(CGRectMake(0, 0, 200, 100)); });
  const std::vector<Row> expected = {
      // The autoresized subview's frame ends first: it changes inside its parent's.
      {child.get(), "frame", CGRectMake(10, 10, 80, 80), CGRectMake(10, 10, 180, 80), 0.4, 0},
      {parent.get(), "frame", CGRectMake(0, 0, 100, 100), CGRectMake(0, 0, 200, 100), 0.4, 0},
  };
  EXPECT_EQ(rows(), expected);

  // Letting go of the views leaves both entries in place, but each now points to nothing.
  parent.reset();
  child.reset();
  ASSERT_EQ(UIViewAnimation::recordedForTesting().size(), 2u);
  for (const auto& c : UIViewAnimation::recordedForTesting()) EXPECT_TRUE(c.view.expired());
}

// Two runs of 0.25 seconds end at 0.5, so nothing may happen at 0.499. The kept animation can
// still be looked up by its key after its end, yet it no longer holds the loop busy.
TEST(CALayerAnimations, AFiniteAnimationEndsOnTheClockAndThenLeavesItsLayerUnlessKept) {
  for (bool removedOnCompletion : {true, false}) {
    SCOPED_TRACE(removedOnCompletion ? "removed on completion" : "kept");
    auto layer = std::make_shared<CALayer>();
    auto recorder = std::make_shared<StopRecorder>();
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1);
    fade->setToValue(0);
    fade->setDuration(0.25);
    fade->setRepeatCount(2);
    fade->setRemovedOnCompletion(removedOnCompletion);
    fade->setDelegate(recorder);

    CALayerAnimations::add(layer, fade, "fade");
    // The delegate hears the start inside add, before the clock moves.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"start"});
    EXPECT_EQ(CALayerAnimations::animationForKey(layer, "fade"), fade);
    EXPECT_FALSE(loop().isQuiescent());
    loop().advance(0.499);
    EXPECT_EQ(recorder->events.size(), 1u);
    loop().advance(0.001);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finished"}));
    EXPECT_EQ(CALayerAnimations::animationForKey(layer, "fade") != nullptr, !removedOnCompletion);
    EXPECT_TRUE(loop().isQuiescent());

    // For the kept animation this takes it off its layer; in the other case the key is already
    // free. Neither may add an event.
    CALayerAnimations::removeAnimationForKey(layer, "fade");
    EXPECT_EQ(recorder->events.size(), 2u) << "a finished animation does not stop twice";
  }
}

// A key names at most one animation on a layer. Adding a2 under "move" stops a1 at once with
// finished false, and the new entry goes to the end of the key order, after "other". The animation
// under the other key runs on undisturbed.
TEST(CALayerAnimations, ReplacingOrRemovingByKeyStopsTheAnimationUnfinished) {
  auto layer = std::make_shared<CALayer>();
  auto first = std::make_shared<StopRecorder>(), second = std::make_shared<StopRecorder>(),
       other = std::make_shared<StopRecorder>();
  // The delegate is the only thing that differs, so the events tell the animations apart.
  auto animation = [](const std::shared_ptr<StopRecorder>& delegate) {
    auto a = CABasicAnimation::animationWithKeyPath("position.y");
    a->setDuration(1);
    a->setDelegate(delegate);
    return a;
  };
  auto a1 = animation(first), a2 = animation(second), a3 = animation(other);
  CALayerAnimations::add(layer, a1, "move");
  CALayerAnimations::add(layer, a3, "other");
  CALayerAnimations::add(layer, a2, "move");
  EXPECT_EQ(first->events, (std::vector<std::string>{"start", "stopped"}));
  EXPECT_EQ(CALayerAnimations::animationForKey(layer, "move"), a2);
  EXPECT_EQ(CALayerAnimations::animationKeysForTesting(layer),
            (std::vector<std::string>{"other", "move"}));

  CALayerAnimations::removeAnimationForKey(layer, "move");
  EXPECT_EQ(second->events, (std::vector<std::string>{"start", "stopped"}));
  EXPECT_EQ(CALayerAnimations::animationKeysForTesting(layer), std::vector<std::string>{"other"});
  loop().advance(1);
  EXPECT_EQ(second->events.size(), 2u) << "a removed animation never finishes";
  EXPECT_EQ(other->events, (std::vector<std::string>{"start", "finished"}));
}

TEST(CALayerAnimations, AnEndlessSpinNeverEndsNorKeepsTheLoopBusy) {
  auto layer = std::make_shared<CALayer>();
  auto recorder = std::make_shared<StopRecorder>();
  auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  spin->setFromValue(0);
  spin->setToValue(2 * std::numbers::pi);
  spin->setDuration(1);
  // An infinite repeat count leaves no end to schedule. The loop therefore counts as idle from the
  // start, and code that waits for it to become quiet is not held up by a spinner.
  spin->setRepeatCount(HUGE_VALF);
  spin->setDelegate(recorder);
  CALayerAnimations::add(layer, spin, "spin");

  EXPECT_TRUE(loop().isQuiescent());
  // A hundred full turns later the animation is still on its layer and has reported nothing but
  // its start.
  loop().advance(100);
  EXPECT_EQ(CALayerAnimations::animationForKey(layer, "spin"), spin);
  EXPECT_EQ(recorder->events, std::vector<std::string>{"start"});
}
