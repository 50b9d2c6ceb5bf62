// The quantity stepper, driven through a window: what minus and plus do to
// the count, the title and the owner, and where its buttons take touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WindowTest.h"
#include "platform/ui/UIButton.h"
#include "support/Snapshot.h"
#include "ui/TLAdjustableButton.h"
#include "ui/UIViewTLCategory.h"

namespace {

// Drives a quantity stepper with touches sent through a window and compares its count, its title
// and the number of times its owner was told. The steppers placed by a test report to the
// fixture's one recorder, so the number of updates is a running total over that test's taps. Count
// and title are checked apart, because a count set from outside leaves the title as it was until
// the next press.
struct ValueRecorder : TLAdjustableButtonDelegate {
  int updates = 0;
  void updateCurrentValue() override { ++updates; }
};

class Stepper : public WindowTest {
 protected:
  std::shared_ptr<TLAdjustableButton> placed(const CGRect& frame) {
    auto stepper = UIView::make<TLAdjustableButton>(frame);
    stepper->setDelegate(recorder_);
    window_->addSubview(stepper);
    return stepper;
  }

  // A button's centre is given in its superview's coordinates, here the stepper's, which is what
  // `tap` expects beside the stepper.
  void tapMiddleOf(const TLAdjustableButton& stepper, const UIButton& button) {
    tap(stepper, button.center());
  }

  static std::string title(const TLAdjustableButton& stepper) {
    return stepper.contentBtn()->titleForState(UIControlState::Normal);
  }

  std::shared_ptr<ValueRecorder> recorder_ = std::make_shared<ValueRecorder>();
};

}  // namespace

TEST_F(Stepper, ThreeButtonsJoinedByHalfAPointAcrossTheFrame) {
  auto stepper = placed(CGRectMake(20, 40, 110, 29));
  EXPECT_EQ(stepper->decBtn()->frame(), CGRectMake(0, 0, 35, 29));
  EXPECT_EQ(stepper->addBtn()->frame(), CGRectMake(75, 0, 35, 29));
  // The middle button runs from 34.5 to 75.5, so it overlaps minus, which ends at 35, and plus,
  // which starts at 75, by half a point each.
  EXPECT_EQ(stepper->contentBtn()->frame(), CGRectMake(34.5, 0, 41, 29));
  EXPECT_EQ(stepper->numIndex(), 1);
  EXPECT_EQ(title(*stepper), "1");
}

TEST_F(Stepper, MinusStopsSilentlyAtOneAndPlusAlwaysTellsTheOwner) {
  auto stepper = placed(CGRectMake(20, 40, 110, 29));
  tapMiddleOf(*stepper, *stepper->decBtn());
  EXPECT_EQ(stepper->numIndex(), 1);
  EXPECT_EQ(recorder_->updates, 0);

  // Held by the owner: the count stays, yet the owner hears of the press.
  stepper->setCanAddNumber(false);
  tapMiddleOf(*stepper, *stepper->addBtn());
  EXPECT_EQ(stepper->numIndex(), 1);
  EXPECT_EQ(title(*stepper), "1");
  EXPECT_EQ(recorder_->updates, 1);

  stepper->setCanAddNumber(true);
  tapMiddleOf(*stepper, *stepper->addBtn());
  tapMiddleOf(*stepper, *stepper->addBtn());
  EXPECT_EQ(stepper->numIndex(), 3);
  EXPECT_EQ(title(*stepper), "3");
  tapMiddleOf(*stepper, *stepper->decBtn());
  EXPECT_EQ(stepper->numIndex(), 2);
  EXPECT_EQ(title(*stepper), "2");
  // One plus while held, two plus and one minus make 4. The first minus, stopped at one, is not
  // among them.
  EXPECT_EQ(recorder_->updates, 4);
  // The middle button only shows the count.
  tapMiddleOf(*stepper, *stepper->contentBtn());
  EXPECT_EQ(recorder_->updates, 4);
}

TEST_F(Stepper, ACountSetByTheOwnerLeavesTheTitleToTheOwner) {
  auto stepper = placed(CGRectMake(20, 40, 110, 29));
  // Only the count moves here. The next press works from the stored 5 and writes the title anew,
  // which is why it then reads 4 and not 0.
  stepper->setNumIndex(5);
  EXPECT_EQ(title(*stepper), "1");
  tapMiddleOf(*stepper, *stepper->decBtn());
  EXPECT_EQ(stepper->numIndex(), 4);
  EXPECT_EQ(title(*stepper), "4");

  // No count the owner stores can run past the ends.
  stepper->setNumIndex(-7);
  // A minus from -7 ends at 1, not at -8: the lower end holds for stored counts too.
  tapMiddleOf(*stepper, *stepper->decBtn());
  EXPECT_EQ(stepper->numIndex(), 1);
  // One more than this would overflow a signed 64-bit count, so plus has to leave it alone.
  stepper->setNumIndex(INT64_MAX);
  tapMiddleOf(*stepper, *stepper->addBtn());
  EXPECT_EQ(stepper->numIndex(), INT64_MAX);
}

TEST_F(Stepper, InALowFrameTheButtonsOverhangAndTheOverhangTakesNoTouches) {
  auto stepper = placed(CGRectMake(20, 40, 110, 19));
  // The buttons keep their height of 29 and are centred on the frame: (19 - 29) / 2 = -5, so they
  // span -5 to 24.
  EXPECT_EQ(stepper->decBtn()->frame(), CGRectMake(0, -5, 35, 29));
  EXPECT_EQ(stepper->addBtn()->frame(), CGRectMake(75, -5, 35, 29));
  stepper->setNumIndex(3);

  tap(*stepper, {17, -3});  // on the minus button, above the control
  tap(*stepper, {92, 21});  // on the plus button, below it
  EXPECT_EQ(stepper->numIndex(), 3);
  // Needed beside the count: had both taps worked, minus and plus would have cancelled out and
  // left 3 as well.
  EXPECT_EQ(recorder_->updates, 0);
  tap(*stepper, {17, 9});
  EXPECT_EQ(stepper->numIndex(), 2);
  EXPECT_EQ(recorder_->updates, 1);
}

TEST_F(Stepper, SnapshotsAtOneAndAtFive) {
  auto stepper = placed(CGRectMake(20, 40, 110, 29));
  auto one = platform::viewMatchesSnapshot(*stepper, "stepper_1");
  EXPECT_TRUE(one.matched) << one.message;
  // Tapped up from 1 and not set, because setting the count would leave the title at 1 in the
  // snapshot.
  for (int i = 0; i < 4; ++i) tapMiddleOf(*stepper, *stepper->addBtn());
  EXPECT_EQ(title(*stepper), "5");
  auto five = platform::viewMatchesSnapshot(*stepper, "stepper_5");
  EXPECT_TRUE(five.matched) << five.message;
}
