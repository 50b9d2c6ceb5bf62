// The countdown label on the manual clock: what it shows tick by tick,
// when it reports the time-up, and what stops it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "support/Snapshot.h"
#include "support/TLCountdownLabelTestApi.h"
#include "ui/TLCountdownLabel.h"

namespace {

// Counts the reports and then runs an optional hook, which lets a test look at the label, or
// restart it, from inside the report.
struct TimeupRecorder : TLCountdownLabelDelegate {
  int timeups = 0;
  std::function<void(TLCountdownLabel&)> onTimeup;
  void countdownLabelTimeup(TLCountdownLabel& label) override {
    ++timeups;
    if (onTimeup) onTimeup(label);
  }
};

class CountdownLabel : public testing::Test {
 protected:
  // The label sits in a parent because leaving that parent is one of the things that stop a count.
  void SetUp() override {
    parent_ = UIView::make<UIView>(CGRectMake(0, 0, 320, 100));
    label_ = UIView::make<TLCountdownLabel>(CGRectMake(10, 10, 150, 30));
    parent_->addSubview(label_);
    label_->setDelegate(recorder_);
  }

  // The numbers shown after each tick, until the time-up or `limit` ticks;
  // `timeupTick` is the tick that reported it (0: none).
  std::vector<std::string> countTicks(int limit, int& timeupTick) {
    std::vector<std::string> shown;
    timeupTick = 0;
    // The clock moves one second at a time and the report is looked for before the number is
    // stored, so the tick that reports adds no number. From 60 the ticks 1 to 60 store 59 to 0,
    // and tick 61 reports.
    for (int tick = 1; tick <= limit; ++tick) {
      platform::RunLoop::main().advance(1.0);
      if (recorder_->timeups > 0) {
        timeupTick = tick;
        break;
      }
      shown.push_back(label_->shownNumber());
    }
    return shown;
  }

  // Both ends are included: countingDown(59, 0) gives 60 numbers. It is empty when from is below
  // to.
  static std::vector<std::string> countingDown(int from, int to) {
    std::vector<std::string> numbers;
    for (int n = from; n >= to; --n) numbers.push_back(std::to_string(n));
    return numbers;
  }

  std::shared_ptr<UIView> parent_;
  std::shared_ptr<TLCountdownLabel> label_;
  // Held by the fixture, so the recorder outlives the label in the tests that release it.
  std::shared_ptr<TimeupRecorder> recorder_ = std::make_shared<TimeupRecorder>();
};

}  // namespace

TEST_F(CountdownLabel, CountsDownOnItsOwnTimeLineAndReportsTheTimeUpOnce) {
  struct Case {
    double start;
    std::string first;
    std::vector<std::string> ticks;
    int timeupTick;
  };
  // The expected numbers for 90: 29 to 0 are 30 ticks, 59 to 0 another 60, so the report falls on
  // tick 91.
  auto ninety = countingDown(29, 0);
  const auto minute = countingDown(59, 0);
  ninety.insert(ninety.end(), minute.begin(), minute.end());
  auto fraction = minute;
  fraction.push_back("0");  // the end keeps the fraction: one more tick at 0
  const Case cases[] = {
      {60, "60", minute, 61},
      {60.9, "60", fraction, 62},
      // Only the seconds field is drawn: 90 drops to 29 at the first tick.
      {90, "90", ninety, 91},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start);
    // The recorder is shared by the cases. Without this reset countTicks would see the old report
    // and stop at its first tick.
    recorder_->timeups = 0;
    label_->setCountDownInterval(c.start);
    EXPECT_EQ(label_->shownNumber(), c.first);
    EXPECT_TRUE(TLCountdownLabelTestApi(*label_).isCounting());
    int timeupTick = 0;
    // The limit of 200 lies well above the longest case, 91 ticks, and only keeps a count that
    // never ends from looping forever.
    EXPECT_EQ(countTicks(200, timeupTick), c.ticks);
    EXPECT_EQ(timeupTick, c.timeupTick);
    EXPECT_FALSE(TLCountdownLabelTestApi(*label_).isCounting());
    // Five more seconds would bring out a second report from a timer left running.
    platform::RunLoop::main().advance(5);
    EXPECT_EQ(recorder_->timeups, 1);
  }
}

TEST_F(CountdownLabel, AStartOfZeroOrLessShowsZeroAndReportsInsideTheCall) {
  for (double start : {0.0, -5.0}) {
    SCOPED_TRACE(start);
    recorder_->timeups = 0;
    // Also while a count runs: that count ends without a report of its own.
    label_->setCountDownInterval(60);
    platform::RunLoop::main().advance(3);
    // Runs inside the setCountDownInterval call below, which shows that the label already reads 0
    // when its delegate is told.
    recorder_->onTimeup = [&](TLCountdownLabel& label) { EXPECT_EQ(label.shownNumber(), "0"); };
    label_->setCountDownInterval(start);
    recorder_->onTimeup = nullptr;
    // The clock has not moved since the call, so this one report must have come from within it.
    EXPECT_EQ(recorder_->timeups, 1);
    EXPECT_EQ(label_->timeString(), "00:00:00");
    EXPECT_FALSE(TLCountdownLabelTestApi(*label_).isCounting());
    // The dropped count had 57 seconds left; 120 are enough for it to report if it were still
    // running.
    platform::RunLoop::main().advance(120);
    EXPECT_EQ(recorder_->timeups, 1);
  }
}

TEST_F(CountdownLabel, AScreenMayStartANewCountFromItsTimeUpHandler) {
  // The handler starts a new count while the old one is still being finished. Ending the old count
  // must not stop the new one.
  recorder_->onTimeup = [](TLCountdownLabel& label) { label.setCountDownInterval(60); };
  label_->setCountDownInterval(2);
  // A start of 2 shows 1, then 0, and reports on the third tick, so the new count of 60 begins
  // exactly here.
  platform::RunLoop::main().advance(3);
  EXPECT_EQ(recorder_->timeups, 1);
  recorder_->onTimeup = nullptr;
  EXPECT_TRUE(TLCountdownLabelTestApi(*label_).isCounting());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(label_->shownNumber(), "59");
}

TEST_F(CountdownLabel, RemovalFromTheParentStopsTheCountWithoutAReport) {
  label_->setCountDownInterval(60);
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(label_->shownNumber(), "55");
  label_->removeFromSuperview();
  EXPECT_FALSE(TLCountdownLabelTestApi(*label_).isCounting());
  platform::RunLoop::main().advance(120);
  // The number stays where the removal left it, 60 - 5 = 55; it is neither cleared nor counted on.
  EXPECT_EQ(label_->shownNumber(), "55");
  EXPECT_EQ(recorder_->timeups, 0);
}

TEST_F(CountdownLabel, WithoutAnAnsweringDelegateTheTimerStillStops) {
  auto silent = std::make_shared<TLCountdownLabelDelegate>();
  // Covers a delegate that keeps the default handler and no delegate at all. Both elements are
  // spelled as the same pointer type because the list needs a single one.
  for (const auto& delegate : {std::shared_ptr<TLCountdownLabelDelegate>(silent),
                               std::shared_ptr<TLCountdownLabelDelegate>()}) {
    label_->setDelegate(delegate);
    label_->setCountDownInterval(3);
    platform::RunLoop::main().advance(4);
    EXPECT_FALSE(TLCountdownLabelTestApi(*label_).isCounting());
    EXPECT_EQ(label_->shownNumber(), "0");
  }
  // No fire time means that nothing is left scheduled on the main run loop, not merely that this
  // label has stopped showing changes.
  EXPECT_FALSE(platform::RunLoop::main().nextFireTime());
}

TEST_F(CountdownLabel, ALabelReleasedWhileCountingNeverTicksAgain) {
  label_->setCountDownInterval(60);
  platform::RunLoop::main().advance(2);
  std::weak_ptr<TLCountdownLabel> weak = label_;
  // Its screen closes: the tree goes without the label ever leaving its parent.
  label_.reset();
  parent_.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(platform::RunLoop::main().nextFireTime());
  platform::RunLoop::main().advance(120);
  EXPECT_EQ(recorder_->timeups, 0);
}

TEST_F(CountdownLabel, SnapshotsAtTheStartAndMidCount) {
  label_->setBackgroundColor(UIColor::colorWithWhite(0.93, 1));
  label_->setFont(UIFont::systemFontOfSize(13));
  label_->setTextColor(UIColor::darkGrayColor());
  label_->setCountDownInterval(60);
  auto start = platform::viewMatchesSnapshot(*label_, "countdown_start");
  EXPECT_TRUE(start.matched) << start.message;
  // 52 seconds into a count of 60 leaves 8, a number of one digit beside the two digits of the
  // first picture.
  platform::RunLoop::main().advance(52);
  EXPECT_EQ(label_->shownNumber(), "8");
  auto middle = platform::viewMatchesSnapshot(*label_, "countdown_mid");
  EXPECT_TRUE(middle.matched) << middle.message;
}

TEST_F(CountdownLabel, ATimeSetWithoutCountingShowsHoursMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* shown;
  };
  // The fields are not padded: 3725 is 1 hour, 2 minutes and 5 seconds, shown as 1:2:5. Fractions
  // are cut, so 59.9 reads 59. Zero and negative times take the padded form 00:00:00.
  for (const Case& c :
       {Case{3725, "1:2:5"}, Case{59.9, "0:0:59"}, Case{0, "00:00:00"}, Case{-4, "00:00:00"}}) {
    label_->setTimeWithInterval(c.seconds);
    EXPECT_EQ(label_->timeString(), c.shown) << c.seconds;
    EXPECT_FALSE(TLCountdownLabelTestApi(*label_).isCounting()) << c.seconds;
  }
  // Time passes without effect, since setTimeWithInterval starts no timer and reports nothing.
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(label_->timeString(), "00:00:00");
  EXPECT_EQ(recorder_->timeups, 0);
}
