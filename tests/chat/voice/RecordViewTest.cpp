// The press-to-talk box: its level steps, hints and colours, its timer.
#include <gtest/gtest.h>

#include <vector>

#include "chat/ChatTexts.h"
#include "chat/voice/KRRecordView.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "support/Snapshot.h"

namespace {

class RecordViewTest : public testing::Test {
 protected:
  // The source is a static hook whose lambda captures this fixture, so TearDown has to clear it;
  // otherwise a later tick would read a destroyed object.
  void SetUp() override {
    KRRecordView::setMeterSource([this] { return meter; });
  }
  void TearDown() override { KRRecordView::setMeterSource(nullptr); }
  double meter = 0;
};

// A null colour counts as not red, so the EXPECT_FALSE checks also pass for a label with no
// background.
bool isRed(const std::shared_ptr<UIColor>& c) {
  return c && c->red() == 1 && c->green() == 0 && c->blue() == 0 && c->alpha() == 1;
}

}  // namespace

TEST(RecordViewLevels, TheLevelFollowsTheWrittenThresholds) {
  // Each step is 0.05 wide and includes its upper bound: 0.05 gives 2, 0.0500001 gives 3. Zero and
  // below give 1, and everything tested above 0.9 gives 20.
  const std::vector<std::pair<double, int>> cases = {
      {-1, 1},   {0, 1},     {0.05, 2}, {0.0500001, 3},  {0.1, 3}, {0.15, 4}, {0.3, 7},  {0.35, 8},
      {0.7, 15}, {0.85, 18}, {0.9, 19}, {0.9000001, 20}, {1, 20},  {2, 20},   {1e-9, 2},
  };
  for (const auto& [meter, level] : cases) {
    EXPECT_EQ(KRRecordView::levelForMeter(meter), level) << meter;
  }
  EXPECT_EQ(KRRecordView::imageNameForLevel(7), "VoiceSearchFeedback007");
  for (int level = 1; level <= 20; ++level) {
    EXPECT_TRUE(UIImage::imageNamed(KRRecordView::imageNameForLevel(level))) << level;
  }
}

TEST_F(RecordViewTest, HintsFollowTheFingerAndTheLevelStopsOnRelease) {
  auto box = UIView::make<KRRecordView>(CGRect{{90, 130}, {140, 140}});
  const auto upCancel = chat::text::localized(chat::text::kRecordUpCancel);
  const auto loosen = chat::text::localized(chat::text::kRecordLoosenCancel);
  EXPECT_EQ(box->recordAnimationView()->frame(), (CGRect{{10, 0}, {120, 130}}));
  EXPECT_EQ(box->textLabel()->frame(), (CGRect{{5, 110}, {130, 25}}));
  EXPECT_EQ(box->textLabel()->text(), upCancel);

  box->recordButtonTouchDown();
  ASSERT_TRUE(box->timer() && box->timer()->isValid());
  // 0.5 is the upper end of its step, 0.5 / 0.05 + 1 = 11, hence image 011 after one tick.
  meter = 0.5;
  platform::RunLoop::main().advance(0.05);
  EXPECT_EQ(box->recordAnimationView()->image(), UIImage::imageNamed("VoiceSearchFeedback011"));

  box->recordButtonDragOutside();
  EXPECT_EQ(box->textLabel()->text(), loosen);
  EXPECT_TRUE(isRed(box->textLabel()->backgroundColor()));
  box->recordButtonDragInside();
  EXPECT_EQ(box->textLabel()->text(), upCancel);
  EXPECT_FALSE(isRed(box->textLabel()->backgroundColor()));

  // A second touch-down replaces the timer rather than adding one.
  auto first = box->timer();
  box->recordButtonTouchDown();
  EXPECT_FALSE(first->isValid());

  box->recordButtonTouchUpInside();
  EXPECT_FALSE(box->timer());
  // A tick after release would now show level 20, so finding 011 again proves that none ran.
  meter = 1;
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(box->recordAnimationView()->image(), UIImage::imageNamed("VoiceSearchFeedback011"));

  // The meter is still 1, so one tick brings up the level 20 picture and the snapshot does not
  // depend on the earlier level.
  box->recordButtonTouchDown();
  platform::RunLoop::main().advance(0.05);
  box->recordButtonDragOutside();
  const auto result = platform::viewMatchesSnapshot(*box, "record_view_cancel");
  EXPECT_TRUE(result) << result.message;
  box->recordButtonTouchUpOutside();
  EXPECT_FALSE(box->timer());
}
