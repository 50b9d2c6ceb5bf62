// Snapshots: a small screen against its reference picture, and how the
// comparison judges, records and reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

// A round badge, drawn here so the test needs no picture files.
std::shared_ptr<UIImage> badgeImage() {
  // The context is 48 × 48 pixels at scale 2, so drawing happens on a 24 × 24 point canvas. The
  // disc spans 1 to 23 and leaves a one-point margin, which keeps its smooth edge inside the
  // picture.
  auto context = CGContext::makeForImage(48, 48, 2);
  context->setFillColor(*UIColor::colorWithRed(0.95, 0.45, 0.1, 1));
  context->fillEllipseInRect({{1, 1}, {22, 22}});
  context->setFillColor(*UIColor::whiteColor());
  // The two white bars cross at (12, 12), the middle of the badge: 7 + 10 / 2 across for one, 7 +
  // 10 / 2 down for the other.
  context->fillRect({{7, 11}, {10, 2}});
  context->fillRect({{11, 7}, {2, 10}});
  return context->makeImage();
}

// A wide picture in bands from blue to green, to be cropped by aspect fill.
std::shared_ptr<UIImage> bannerImage() {
  auto context = CGContext::makeForImage(240, 80, 2);
  constexpr int kBands = 12;
  for (int i = 0; i < kBands; ++i) {
    // Dividing by kBands - 1 makes t run from exactly 0 in the first band to exactly 1 in the
    // twelfth, so the colours go from (0.2, 0.5, 0.9) to (0.3, 0.8, 0.6). The cast matters: with
    // two integers the division would give 0 for each band but the last.
    const CGFloat t = i / CGFloat(kBands - 1);
    context->setFillColor(*UIColor::colorWithRed(0.2 + 0.1 * t, 0.5 + 0.3 * t, 0.9 - 0.3 * t, 1));
    // Twelve bands of 10 points fill the 120 points that 240 pixels make at scale 2. Changing the
    // band count without the width would leave a gap or draw outside.
    context->fillRect({{i * 10.0, 0}, {10, 40}});
  }
  context->setFillColor(*UIColor::whiteColor());
  context->fillEllipseInRect({{90, 10}, {20, 20}});
  return context->makeImage();
}

// Builds a new tree on each call from fixed frames, colours and texts, so two screens share no
// views and should still draw alike. Any change to a value here changes the picture and calls for
// a newly recorded reference.
std::shared_ptr<UIView> smallScreen() {
  auto screen = UIView::make<UIView>(CGRect{{0, 0}, {320, 264}});
  screen->setBackgroundColor(UIColor::colorWithWhite(0.96, 1));

  auto title = UIView::make<UILabel>(CGRect{{0, 12}, {320, 28}});
  title->setText("校园生活");
  title->setFont(UIFont::boldSystemFontOfSize(20));
  title->setTextAlignment(NSTextAlignment::Center);
  screen->addSubview(title);

  auto notice = UIView::make<UILabel>(CGRect{{16, 44}, {288, 44}});
  // At 14 points these 42 full-width characters need about 588 points, slightly more than two
  // lines of 288 hold. The text therefore exercises both wrapping and the limit of two lines.
  notice->setText(
      "图书馆今天开放到晚上十点，请同学们合理安排自习时间，离开时请带好随身物品，保持安静。");
  notice->setFont(UIFont::systemFontOfSize(14));
  notice->setTextColor(UIColor::darkGrayColor());
  notice->setNumberOfLines(2);
  screen->addSubview(notice);

  auto banner = UIView::make<UIImageView>(CGRect{{16, 96}, {130, 80}});
  banner->setImage(bannerImage());
  // The 120 × 40 point banner must be scaled by 2 to cover 130 × 80, which makes it 240 × 80. The
  // 110 points of extra width have to be cut off, hence the clipping below, which also rounds the
  // corners.
  banner->setContentMode(UIViewContentMode::ScaleAspectFill);
  banner->setClipsToBounds(true);
  banner->layer()->setCornerRadius(8);
  screen->addSubview(banner);

  auto pay = UIButton::buttonWithType(UIButtonType::Custom);
  pay->setFrame({{160, 96}, {144, 36}});
  pay->setImage(badgeImage(), UIControlState::Normal);
  pay->setTitle("扫码支付", UIControlState::Normal);
  pay->setTitleColor(UIColor::colorWithRed(0.1, 0.4, 0.8, 1), UIControlState::Normal);
  pay->layer()->setBorderWidth(1);
  pay->layer()->setBorderColor(UIColor::colorWithRed(0.1, 0.4, 0.8, 1));
  // Half the height of 36, so the button's ends are full half circles.
  pay->layer()->setCornerRadius(18);
  screen->addSubview(pay);

  auto student = UIView::make<UITextField>(CGRect{{16, 188}, {288, 30}});
  student->setBackgroundColor(UIColor::whiteColor());
  // This field has no text, so its placeholder is what gets drawn; the field below it has a text
  // and covers the other state.
  student->setPlaceholder("请输入学号");
  screen->addSubview(student);

  auto name = UIView::make<UITextField>(CGRect{{16, 226}, {288, 30}});
  name->setBackgroundColor(UIColor::whiteColor());
  name->setText("张同学 2024001");
  screen->addSubview(name);
  return screen;
}

TEST(SnapshotTest, ASmallScreenMatchesItsReferenceEveryTime) {
  auto screen = smallScreen();
  // The same tree is drawn twice, so anything the first drawing leaves behind in the views, such
  // as a finished layout, must not alter the second.
  for (int run = 0; run < 2; ++run) {
    const auto result = platform::viewMatchesSnapshot(*screen, "small_screen");
    EXPECT_TRUE(result.matched) << result.message;
  }
  // A tree built again from scratch draws the same pixels too.
  const auto again = platform::viewMatchesSnapshot(*smallScreen(), "small_screen");
  EXPECT_TRUE(again.matched) << again.message;
}

// Snapshots in folders of the test's own: the references under a source
// folder, the failures in an output folder.
class SnapshotFolders : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep the folders of tests that run at the same
    // time apart.
    root_ =
        fs::temp_directory_path() / ("talvenor-snapshots-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    keep("TALVENOR_TEST_SOURCE_DIR", (root_ / "source").string());
    keep("TALVENOR_SNAPSHOT_OUTPUT", (root_ / "out").string());
    // An empty value means comparing, not recording. Setting it here keeps a value from the
    // surrounding shell from turning these comparisons into recordings.
    keep("UPDATE_SNAPSHOTS", "");
  }
  void TearDown() override {
    // A variable that was not set before is removed again instead of being left empty. This also
    // undoes the values the tests set directly, since SetUp has already saved UPDATE_SNAPSHOTS.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ec;
    // The overload with an error code reports a failed removal through ec instead of throwing out
    // of TearDown.
    fs::remove_all(root_, ec);
  }

  void keep(const std::string& name, const std::string& value) {
    // The pointer refers to the environment itself and may become invalid once setenv runs, so the
    // old value is copied into saved_ first.
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  // A 10 × 10 grey picture; `changed` pixels at the start of the first row
  // are lighter by `delta`.
  static std::shared_ptr<UIImage> grey(int changed = 0, int delta = 0) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 100; ++i) {
      // The sum must stay within 255 or the cast wraps round; with a base of 100, delta may be at
      // most 155.
      const auto v = static_cast<std::uint8_t>(100 + (i < changed ? delta : 0));
      // All three colour channels move by the same delta while alpha stays 255, so one changed
      // pixel differs by exactly delta in each colour.
      pixels.insert(pixels.end(), {v, v, v, 255});
    }
    return std::make_shared<UIImage>(10, 10, std::move(pixels));
  }

  // Records through the same function that compares, then switches back to comparing before the
  // assertion, so a failed recording does not leave recording on. The assertion leaves this helper
  // but not the calling test.
  void record(const UIImage& image, const std::string& name) {
    ::setenv("UPDATE_SNAPSHOTS", "1", 1);
    const auto result = platform::matchesSnapshot(image, name);
    ::setenv("UPDATE_SNAPSHOTS", "", 1);
    ASSERT_TRUE(result.matched) << result.message;
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The channel limit forgives small differences, and the share limit forgives a fraction of
// differing pixels. Both include their bound: with {3, 0} a delta of 3 passes and 4 fails; with
// {0, 0.03} three pixels of 100 pass, whatever their delta of 40, and four fail.
TEST_F(SnapshotFolders, ToleranceCountsChannelDifferencesAndTheirShare) {
  record(*grey(), "grey");
  struct Case {
    int changed;  // pixels, of 100
    int delta;
    platform::SnapshotTolerance tolerance;
    bool matches;
  };
  const Case cases[] = {
      {0, 0, {}, true},          {1, 1, {}, false},  // exact by default
      {3, 3, {3, 0}, true},      {3, 4, {3, 0}, false},  {3, 40, {0, 0.03}, true},
      {4, 40, {0, 0.03}, false}, {4, 40, {40, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.changed << " pixels by " << c.delta << ", tolerance "
                                    << c.tolerance.channel << "/" << c.tolerance.share);
    // Comparing leaves the reference alone, so all cases are judged against the one grey picture
    // recorded at the start.
    const auto result = platform::matchesSnapshot(*grey(c.changed, c.delta), "grey", c.tolerance);
    EXPECT_EQ(result.matched, c.matches) << result.message;
  }
}

TEST_F(SnapshotFolders, AMismatchWritesTheActualPictureAndADiffAndSaysWhere) {
  record(*grey(), "grey");
  const auto result = platform::matchesSnapshot(*grey(2, 50), "grey");
  ASSERT_FALSE(result.matched);
  const fs::path actual = root_ / "out" / "grey.actual.png";
  const fs::path diff = root_ / "out" / "grey.diff.png";
  EXPECT_NE(result.message.find("2 of 100 pixels differ (by up to 50)"), std::string::npos)
      << result.message;
  EXPECT_NE(result.message.find(actual.string()), std::string::npos) << result.message;
  EXPECT_NE(result.message.find(diff.string()), std::string::npos) << result.message;

  std::string bytes;
  ASSERT_TRUE(platform::readFile(diff, bytes));
  auto diffImage = UIImage::imageWithData(bytes);
  ASSERT_TRUE(diffImage);
  const auto& p = diffImage->pixels();
  // Pixels are four bytes each, so pixel n starts at byte 4n, with red, green and blue in that
  // order.
  auto isRed = [&](int pixel) {
    return p[pixel * 4] == 255 && p[pixel * 4 + 1] == 0 && p[pixel * 4 + 2] == 0;
  };
  EXPECT_TRUE(isRed(0));
  EXPECT_TRUE(isRed(1));
  // Pixel 2 is the first unchanged one and 99 the last, so the red marks must stop exactly where
  // the difference does.
  EXPECT_FALSE(isRed(2));
  EXPECT_FALSE(isRed(99));
  ASSERT_TRUE(platform::readFile(actual, bytes));
  // PNG keeps pixels exactly, so the written picture must equal the one compared, with no
  // tolerance needed.
  EXPECT_EQ(platform::compareImages(*UIImage::imageWithData(bytes), *grey(2, 50)).differingPixels,
            0);
}

TEST_F(SnapshotFolders, MissingReferencesAndOtherSizesFailWithTheirReason) {
  // A missing reference is a failure, not a silent recording. The message names the variable that
  // records one, and the actual picture is still written so that it can be looked at.
  auto missing = platform::matchesSnapshot(*grey(), "never-recorded");
  EXPECT_FALSE(missing.matched);
  EXPECT_NE(missing.message.find("UPDATE_SNAPSHOTS=1"), std::string::npos) << missing.message;
  EXPECT_TRUE(fs::exists(root_ / "out" / "never-recorded.actual.png"));

  record(*grey(), "grey");
  // 20 × 5 and 10 × 10 both make 100 pixels and 400 bytes, so the buffers' lengths cannot tell
  // these pictures apart; their sides have to be compared.
  const UIImage wide(20, 5, std::vector<std::uint8_t>(400, 255));
  // A tolerance of {255, 1} forgives any difference in any share of the pixels, which leaves the
  // size as the one possible reason to fail.
  auto other = platform::matchesSnapshot(wide, "grey", {255, 1});
  EXPECT_FALSE(other.matched);
  EXPECT_NE(other.message.find("20×5, its reference 10×10"), std::string::npos) << other.message;
}

TEST_F(SnapshotFolders, RecordingWritesOnlyWhatChanged) {
  ::setenv("UPDATE_SNAPSHOTS", "1", 1);
  const fs::path reference = root_ / "source" / "tests" / "snapshots" / "grey.png";
  auto first = platform::matchesSnapshot(*grey(), "grey");
  EXPECT_TRUE(first.matched);
  EXPECT_EQ(first.message, "recorded " + reference.string());
  // Recording the same picture again reports it as unchanged, while one pixel lighter by 9 is
  // enough below for it to be recorded anew.
  EXPECT_EQ(platform::matchesSnapshot(*grey(), "grey").message, "unchanged " + reference.string());
  EXPECT_EQ(platform::matchesSnapshot(*grey(1, 9), "grey").message,
            "recorded " + reference.string());
  ::setenv("UPDATE_SNAPSHOTS", "", 1);
  // Back in comparing mode, the lighter picture matches with no tolerance, which shows that the
  // second recording replaced the first.
  EXPECT_TRUE(platform::matchesSnapshot(*grey(1, 9), "grey").matched);
}

}  // namespace
