// The image effects: box sizes, the frosted glass's saturation, mask and
// tint, the box blur, the A, R, G, B sampler and the white-margin finder,
// the small class-level helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "support/Snapshot.h"
#include "ui/UIImageTLCategoryEffects.h"

namespace fs = std::filesystem;

namespace {

// The sink is a plain function without state of its own, so captured lines live in one static
// list. They outlive a test, and SetUp() has to clear them.
std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}
void captureLog(std::string_view line) {
  logLines().emplace_back(line);
}

using Rgba = std::array<std::uint8_t, 4>;

// One row of points of the given colours at `scale`, each point
// scale × scale pixels, so a canvas at that scale copies it pixel for pixel.
std::shared_ptr<UIImage> row(const std::vector<Rgba>& colours, int scale = 1) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < scale; ++y) {
    for (const auto& c : colours) {
      for (int k = 0; k < scale; ++k) px.insert(px.end(), c.begin(), c.end());
    }
  }
  return std::make_shared<UIImage>(static_cast<int>(colours.size()) * scale, scale, std::move(px),
                                   scale);
}

// A w × h picture, left half `left`, right half `right`.
std::shared_ptr<UIImage> halves(int w, int h, Rgba left, Rgba right) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& c = x < w / 2 ? left : right;
      px.insert(px.end(), c.begin(), c.end());
    }
  }
  return std::make_shared<UIImage>(w, h, std::move(px), 1);
}

// Reads the stored R, G, B, A bytes of one pixel. Coordinates are in pixels, not points, and
// aren't checked, so callers must stay inside the picture.
Rgba at(const UIImage& image, int x, int y) {
  const auto* p =
      image.pixels().data() + (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

class ImageEffectsTest : public testing::Test {
 protected:
  // Clearing the list lets counts of log lines start from zero in a test. `scale` is the main
  // screen's, at which the frosted glass results come out, so tests have to turn points into
  // pixels with it or go by pixelWidth().
  void SetUp() override {
    logLines().clear();
    platform::setLogSinkForTesting(&captureLog);
    scale = UIScreen::mainScreen()->scale();
  }
  void TearDown() override { platform::setLogSinkForTesting(nullptr); }
  CGFloat scale = 1;
};

TEST_F(ImageEffectsTest, BoxSizes) {
  // Both notes agree with the usual box width for approximating a Gaussian, s × 3√(2π)/4 + 0.5
  // with s = radius × scale: 20 × 1.88 + 0.5 = 38.1 and 1.88 + 0.5 = 2.38. An odd side gives the
  // box a centre pixel.
  EXPECT_EQ(blurBoxSize(10, 2), 39) << "38.1 made odd";
  EXPECT_EQ(blurBoxSize(1, 1), 3);  // 2.38: 2, made odd
  const struct {
    CGFloat amount;
    int side;
  } cases[] = {{0, 1}, {0.25, 11}, {0.5, 21}, {1, 41}, {2, 21}, {-1, 21}};
  // From 0 to 1 the sides fit 40 × amount made odd: 0.25 gives 10, then 11. The amounts outside
  // that range, 2 and -1, give the same 21 as 0.5.
  for (const auto& c : cases) EXPECT_EQ(boxblurBoxSize(c.amount), c.side) << c.amount;
}

TEST_F(ImageEffectsTest, SaturationZeroTurnsEachComponentIntoItsLuminance) {
  const std::vector<Rgba> colours{{255, 0, 0, 255},
                                  {0, 255, 0, 255},
                                  {0, 0, 255, 255},
                                  {200, 120, 40, 255},
                                  {255, 255, 255, 255}};
  const auto image = row(colours, static_cast<int>(scale));
  const auto grey = applyBlurWithRadius(*image, 0, nullptr, 0, nullptr);
  ASSERT_TRUE(grey);
  ASSERT_EQ(grey->pixelWidth(), static_cast<int>(std::lround(colours.size() * scale)));
  EXPECT_EQ(grey->scale(), scale) << "at the main screen's scale";
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& c = colours[i];
    // Rec. 709 luminance weights. For {200, 120, 40} this is 42.5 + 85.8 + 2.9 = 131.2; the
    // tolerance of 1 leaves room for rounding.
    const double L = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const Rgba out = at(*grey, static_cast<int>(i * scale), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], L, 1.0) << "pixel " << i << " component " << k;
    EXPECT_EQ(out[3], 255);
  }
  EXPECT_TRUE(logLines().empty());
}

TEST_F(ImageEffectsTest, TheMaskLimitsTheEffectAndTheTintCoversEverything) {
  const Rgba red{200, 40, 40, 255};
  // One colour all over, so a difference between the two sides can only come from the mask. The
  // samples lie near the outer edges, away from the middle, where a scaled mask could have a soft
  // edge.
  const auto image = halves(8, 4, red, red);
  // Opaque on the left half only.
  const auto mask = halves(8, 4, {0, 0, 0, 255}, {0, 0, 0, 0});
  const auto masked = applyBlurWithRadius(*image, 0, nullptr, 0, mask);
  ASSERT_TRUE(masked);
  const int w = masked->pixelWidth();
  const Rgba left = at(*masked, 1, 1), right = at(*masked, w - 2, 1);
  EXPECT_NEAR(left[0], left[1], 1) << "grey where the mask is";
  EXPECT_EQ(right, red) << "untouched where it is not";

  // No blur, no saturation change: only the tint over the picture.
  const auto tinted =
      applyBlurWithRadius(*image, 0, UIColor::colorWithRed(0, 0, 1, 0.5), 1, nullptr);
  ASSERT_TRUE(tinted);
  // Half-covering blue over {200, 40, 40}: red 200 × 0.5 = 100, green 40 × 0.5 = 20, blue 40 × 0.5
  // + 255 × 0.5 = 147.5.
  const Rgba t = at(*tinted, 1, 1);
  EXPECT_NEAR(t[0], 100, 1);
  EXPECT_NEAR(t[1], 20, 1);
  EXPECT_NEAR(t[2], 148, 1);
  EXPECT_EQ(t[3], 255);
}

TEST_F(ImageEffectsTest, BlurSpreadsAnEdgeAndLeavesFlatAreasFlat) {
  const auto image = halves(40, 10, {255, 0, 0, 255}, {0, 0, 255, 255});
  const auto blurred = applyBlurWithRadius(*image, 2, nullptr, 1, nullptr);
  ASSERT_TRUE(blurred);
  const int w = blurred->pixelWidth(), y = blurred->pixelHeight() / 2;
  EXPECT_EQ(at(*blurred, 0, y), (Rgba{255, 0, 0, 255})) << "far from the edge";
  EXPECT_EQ(at(*blurred, w - 1, y), (Rgba{0, 0, 255, 255}));
  // Column w / 2 is the first one that was pure blue. After the blur it must hold a good share of
  // both colours, and since a blur only averages, red and blue still add up to 255 within
  // rounding.
  const Rgba middle = at(*blurred, w / 2, y);
  EXPECT_GT(middle[0], 60);
  EXPECT_GT(middle[2], 60);
  EXPECT_NEAR(middle[0] + middle[2], 255, 2);
}

TEST_F(ImageEffectsTest, ErrorsGiveNothingAndSayWhy) {
  // One pixel at scale 2 is 0.5 points wide, and the size check goes by points: 0.5 × 100 fails
  // though the bitmap has pixels.
  const auto thin = std::make_shared<UIImage>(1, 200, std::vector<std::uint8_t>(800, 255), 2);
  EXPECT_FALSE(applyBlurWithRadius(*thin, 5, nullptr, 1.8, nullptr));
  ASSERT_EQ(logLines().size(), 1u);
  // rfind(text, 0) == 0 tests for a prefix; what the message prints after the last colon is left
  // open.
  EXPECT_EQ(logLines()[0].rfind(
                "*** error: invalid size: (0.50 x 100.00). Both dimensions must be >= 1: ", 0),
            0u)
      << logLines()[0];

  const auto image = halves(4, 4, {1, 2, 3, 255}, {1, 2, 3, 255});
  const auto empty = std::make_shared<UIImage>(0, 0, std::vector<std::uint8_t>{}, 1);
  EXPECT_FALSE(applyBlurWithRadius(*image, 5, nullptr, 1, empty));
  ASSERT_EQ(logLines().size(), 2u);
  EXPECT_EQ(logLines()[1].rfind("*** error: maskImage must be backed by a CGImage: ", 0), 0u);
}

TEST_F(ImageEffectsTest, BoxBlurIsOpaqueAtScaleOneAndUpright) {
  auto flat = halves(30, 20, {90, 140, 200, 255}, {90, 140, 200, 255});
  // Scale 2 and a sideways orientation go in, and both are dropped: the result is at scale 1 and
  // labelled upright, while its 30 × 20 bitmap isn't turned.
  flat = UIImage::imageWithImage(*flat, 2, UIImageOrientation::Right);
  const auto blurred = boxblurImageWithBlur(*flat, 0.25);
  ASSERT_TRUE(blurred);
  EXPECT_EQ(blurred->scale(), 1);
  EXPECT_EQ(blurred->imageOrientation(), UIImageOrientation::Up);
  EXPECT_EQ(blurred->pixelWidth(), 30) << "the stored bitmap as stored";
  EXPECT_EQ(blurred->pixelHeight(), 20);
  // Two opposite corners are sampled besides the centre, since a blur that took in transparent
  // pixels from outside the picture would darken there first.
  for (const auto& [x, y] : {std::pair{0, 0}, {15, 10}, {29, 19}}) {
    const Rgba p = at(*blurred, x, y);
    EXPECT_NEAR(p[0], 90, 3);
    EXPECT_NEAR(p[1], 140, 3);
    EXPECT_NEAR(p[2], 200, 3);
    EXPECT_EQ(p[3], 255);
  }
  EXPECT_TRUE(logLines().empty());
}

TEST_F(ImageEffectsTest, TheSamplerReadsOnlyPixelsInsideThePicture) {
  std::vector<std::uint8_t> data(10 * 2 * 4);
  // Each byte holds its own offset (0 to 79), so a component read back tells where it came from.
  // Alpha comes first in a pixel: column 3 of row 0 starts at 12, and the last pixel at (1 × 10 +
  // 9) × 4 = 76, with blue at 79.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  const auto c = getPixelValue({2.5, 0}, 10, 2, &data);
  ASSERT_TRUE(c) << "2.5 rounds to 3: offset 12";
  EXPECT_DOUBLE_EQ(c->alpha(), 12 / 255.0);
  EXPECT_DOUBLE_EQ(c->red(), 13 / 255.0);
  EXPECT_DOUBLE_EQ(c->green(), 14 / 255.0);
  EXPECT_DOUBLE_EQ(c->blue(), 15 / 255.0);
  const auto last = getPixelValue({9, 1}, 10, 2, &data);
  ASSERT_TRUE(last);
  EXPECT_DOUBLE_EQ(last->blue(), 79 / 255.0);
  const struct {
    CGPoint p;
    const char* why;
  } outside[] = {{{10, 1}, "one past the last pixel"},
                 {{10, 0}, "past the row, though inside the buffer"},
                 {{0, 2}, "below the picture"},
                 {{-0.6, 0}, "rounds to -1"},
                 {{9.5, 1}, "rounds to 10"}};
  for (const auto& o : outside) EXPECT_FALSE(getPixelValue(o.p, 10, 2, &data)) << o.why;
  EXPECT_TRUE(getPixelValue({-0.4, 0}, 10, 2, &data)) << "rounds to 0";
  EXPECT_FALSE(getPixelValue({0, 0}, 10, 2, nullptr));
  // Row 2 of the claimed three would start at byte 80, just past the 80 bytes there are, so the
  // buffer's real length has to be checked as well as the stated size.
  EXPECT_FALSE(getPixelValue({0, 2}, 10, 3, &data)) << "a buffer shorter than it is said to be";

  const auto argb = createARGBBitmapContextFromImage(*row({{10, 20, 30, 255}}));
  ASSERT_TRUE(argb);
  EXPECT_EQ(*argb, (std::vector<std::uint8_t>{255, 10, 20, 30}));
}

TEST_F(ImageEffectsTest, TheWhiteMarginFinder) {
  const Rgba white{255, 255, 255, 255}, grey{120, 120, 120, 255};
  const auto picture = [&](int h, int whiteTop, int whiteBottom) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
      // Height 60 with margins of 15 and 15 gives white rows 0–14 and 45–59 around grey rows
      // 15–44.
      const Rgba& c = y < whiteTop || y >= h - whiteBottom ? white : grey;
      for (int x = 0; x < 20; ++x) px.insert(px.end(), c.begin(), c.end());
    }
    return std::make_shared<UIImage>(20, h, std::move(px), 1);
  };
  const struct {
    const char* name;
    int height, top, bottom;
    std::int32_t expected;
  } cases[] = {
      {"too short", 17, 5, 5, 0},
      {"all white at the top", 60, 20, 0, 0},
      // Top edge at 15; from the bottom 44 is the first grey row, 16 up.
      {"even margins", 60, 15, 15, 44},
      {"uneven margins", 60, 15, 2, 15},
      {"white bottom", 60, 7, 20, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clipTheWhiteEage(*picture(c.height, c.top, c.bottom)), c.expected) << c.name;
  }
}

TEST_F(ImageEffectsTest, SmallHelpers) {
  const auto solid = createImageWithColor(*UIColor::colorWithRed(1, 0.5, 0, 0.5));
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->size(), (CGSize{1, 1}));
  EXPECT_EQ(solid->scale(), 1);
  // Alpha 0.5 is 127.5, stored as 128; red 1 × 0.5 gives the same 128, and green 0.5 × 0.5 × 255 =
  // 63.75 is stored as 64.
  EXPECT_EQ(at(*solid, 0, 0), (Rgba{128, 64, 0, 128})) << "premultiplied";

  const auto text = imageFromText("字", 20);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), (CGSize{20, 20}));
  bool inked = false;
  // Looks at the alpha bytes alone, at offset 3 of each pixel. One with any ink is enough, so the
  // test doesn't depend on the glyph's exact shape.
  for (std::size_t i = 3; i < text->pixels().size(); i += 4) inked = inked || text->pixels()[i] > 0;
  EXPECT_TRUE(inked);
  EXPECT_FALSE(placeholderForSize({10, 10}));
}

TEST_F(ImageEffectsTest, ResourcesAreLookedUpUnderTheirVersionName) {
  // The three files differ in width, 4, 6 and 8 pixels, so the width of a loaded picture tells
  // which file was found. tab_bg.png is a decoy that must lose to tab_bg_7.png.
  const fs::path folder = fs::path(platform::AppFolders::tmp()) / "os-resources";
  fs::create_directories(folder);
  ASSERT_TRUE(platform::writeFastPNG(*halves(4, 4, {1, 1, 1, 255}, {1, 1, 1, 255}),
                                     folder / "tab_bg_7.png"));
  ASSERT_TRUE(
      platform::writeFastPNG(*halves(6, 6, {1, 1, 1, 255}, {1, 1, 1, 255}), folder / "tab_bg.png"));
  ASSERT_TRUE(
      platform::writeFastPNG(*halves(8, 8, {1, 1, 1, 255}, {1, 1, 1, 255}), folder / "plain.png"));
  std::string previous;
  // The environment is shared by the whole process, so the former value is put back, and the
  // folder removed, before the ASSERTs on the results, which could leave the test early.
  if (const char* old = std::getenv("TALVENOR_RESOURCES")) previous = old;
  ::setenv("TALVENOR_RESOURCES", folder.c_str(), 1);
  const auto versioned = imageForOSWithName("tab_bg.png");
  const auto plain = imageForOSWithName("plain");
  const auto twoDots = imageForOSWithName("tab.bg.png");
  if (previous.empty()) {
    ::unsetenv("TALVENOR_RESOURCES");
  } else {
    ::setenv("TALVENOR_RESOURCES", previous.c_str(), 1);
  }
  fs::remove_all(folder);
  ASSERT_TRUE(versioned);
  EXPECT_EQ(versioned->pixelWidth(), 4) << "tab_bg_7.png";
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->pixelWidth(), 8);
  EXPECT_FALSE(twoDots) << "looked up unchanged, and there is none";
}

TEST_F(ImageEffectsTest, SnapshotOfFrostedGlassWithATint) {
  const auto image = halves(48, 32, {230, 90, 40, 255}, {40, 120, 220, 255});
  const auto frosted =
      applyBlurWithRadius(*image, 4, UIColor::colorWithWhite(1, 0.3), 1.8, nullptr);
  ASSERT_TRUE(frosted);
  const auto result = platform::matchesSnapshot(*frosted, "frosted_glass");
  EXPECT_TRUE(result) << result.message;
}

}  // namespace
