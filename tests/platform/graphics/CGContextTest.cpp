// The drawing context: shapes, state, orientation of the two kinds of
// context, images, gradients, masks, text, and the UIGraphics stack. Checked
// by reading back pixels at a few telling points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pixels.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

using graphics_test::Pixel;
using graphics_test::pixelAt;

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

bool near(const Pixel& a, const Pixel& b, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// Stated per point: {x, y, expected}, pixel coordinates of the made image.
struct Probe {
  int x, y;
  Pixel expected;
};

void expectPixels(const UIImage& image, std::initializer_list<Probe> probes, int tolerance = 0) {
  for (const auto& p : probes) {
    const Pixel actual = pixelAt(image, p.x, p.y);
    EXPECT_TRUE(near(actual, p.expected, tolerance))
        << "at " << p.x << "," << p.y << ": " << actual[0] << " " << actual[1] << " " << actual[2]
        << " " << actual[3];
  }
}

// Two pixels wide, two tall: red over green (first row red).
std::shared_ptr<UIImage> redOverGreen() {
  return std::make_shared<UIImage>(1, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
}

}  // namespace

TEST(CGContextTest, RoundedRectFillAtScaleTwo) {
  auto context = CGContext::makeForImage(200, 120, 2);
  ASSERT_TRUE(context);
  context->setFillColor(*UIColor::redColor());
  context->addRoundedRect(CGRectMake(10, 10, 80, 40), 15);
  context->fillPath();
  const auto image = context->makeImage();
  EXPECT_EQ(image->size(), CGSizeMake(100, 60));
  expectPixels(*image, {
                           {100, 60, kRed},    // centre
                           {22, 60, kRed},     // left edge, middle
                           {100, 22, kRed},    // top edge, middle
                           {22, 22, kClear},   // cut corner
                           {177, 97, kClear},  // other cut corner
                           {10, 10, kClear},   // outside
                           {181, 60, kClear},  // just past the right edge
                       });
}

TEST(CGContextTest, ArcsToPointsRoundCornersEitherWayAndStraightOnesAreLines) {
  auto context = CGContext::makeForImage(40, 20, 1);
  context->setFillColor(*UIColor::redColor());
  // Clockwise on screen: a square with its top-left corner rounded.
  context->moveToPoint(0, 10);
  context->addArcToPoint(0, 0, 10, 0, 8);
  context->addLineToPoint(10, 0);
  context->addLineToPoint(10, 10);
  context->closePath();
  // Counter-clockwise, with a straight "corner" on the way: a square with
  // its bottom-left corner rounded.
  context->moveToPoint(30, 0);
  context->addArcToPoint(20, 0, 20, 10, 0);
  context->addArcToPoint(20, 5, 20, 10, 3);  // collinear: a line
  context->addArcToPoint(20, 10, 30, 10, 4);
  context->addLineToPoint(30, 10);
  context->closePath();
  context->fillPath();
  expectPixels(*context->makeImage(), {{0, 0, kClear},
                                       {8, 1, kRed},
                                       {1, 8, kRed},
                                       {5, 5, kRed},
                                       {20, 9, kClear},
                                       {20, 0, kRed},
                                       {27, 8, kRed},
                                       {25, 5, kRed}});
}

TEST(CGContextTest, LinearGradientsSpreadEvenlyAndCarryOnOnlyWhenAsked) {
  const std::vector<std::shared_ptr<UIColor>> redToBlue = {UIColor::redColor(),
                                                           UIColor::blueColor()};
  auto context = CGContext::makeForImage(30, 10, 1);
  context->drawLinearGradient(redToBlue, {10, 0}, {20, 0}, false);
  expectPixels(*context->makeImage(),
               {{5, 5, kClear}, {25, 5, kClear}, {15, 5, {115, 0, 140, 255}}}, 3);
  context->drawLinearGradient(redToBlue, {10, 0}, {20, 0}, true);
  expectPixels(*context->makeImage(), {{5, 5, kRed}, {25, 5, kBlue}}, 0);
  context->drawLinearGradient({UIColor::colorWithRed(0, 1, 0, 1)}, {0, 0}, {0, 1}, false);
  context->drawLinearGradient({}, {0, 0}, {0, 1}, true);
  expectPixels(*context->makeImage(), {{5, 5, kGreen}, {25, 5, kGreen}}, 0);
}

TEST(CGContextTest, ATakenPictureIsTheMadeOneAndSpendsTheContext) {
  for (const bool opaque : {true, false}) {
    auto context = CGContext::makeForImage(8, 6, 2, opaque);
    ASSERT_TRUE(context);
    context->setFillColor(*UIColor::colorWithRed(1, 0.5, 0.25, 0.5));
    context->fillRect(CGRectMake(1, 0, 2, 2));
    const auto made = context->makeImage();
    const auto taken = context->takeImage();
    ASSERT_TRUE(taken) << opaque;
    EXPECT_EQ(taken->size(), made->size()) << opaque;
    EXPECT_EQ(taken->scale(), made->scale()) << opaque;
    EXPECT_EQ(taken->pixels(), made->pixels()) << opaque;
    EXPECT_FALSE(context->takeImage()) << opaque;
  }
}

TEST(CGContextTest, APictureSharesTheBitmapAndKeepsWhatItShowedWhenTheContextDrawsOn) {
  // The drawing goes on with its transform, stroke state and half-built path
  // carried over, pixel for pixel what a context that made no picture draws.
  const auto draw = [](CGContext& context, bool makePictures,
                       std::vector<std::shared_ptr<UIImage>>& pictures) {
    context.translateCTM(10, 0);
    context.setFillColor(*UIColor::redColor());
    context.fillRect(CGRectMake(0, 0, 5, 5));
    context.beginPath();
    context.addEllipseInRect(CGRectMake(1, 1, 7, 6));
    if (makePictures) pictures.push_back(context.makeImage());
    context.setFillColor(*UIColor::blueColor());
    context.fillPath();
    context.setLineWidth(1.5);
    context.setStrokeColor(*UIColor::colorWithRed(0, 1, 0, 0.5));
    context.addRect(CGRectMake(-8, 1, 5, 5));
    if (makePictures) pictures.push_back(context.makeImage());
    context.strokePath();
  };
  for (const bool opaque : {false, true}) {
    auto plain = CGContext::makeForImage(20, 10, 1, opaque);
    std::vector<std::shared_ptr<UIImage>> none;
    draw(*plain, false, none);
    auto context = CGContext::makeForImage(20, 10, 1, opaque);
    std::vector<std::shared_ptr<UIImage>> pictures;
    draw(*context, true, pictures);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_FALSE(context->sharesPixels()) << "drawing moved it to a copy";
    const auto last = context->makeImage();
    EXPECT_TRUE(context->sharesPixels());
    EXPECT_EQ(last->pixels(), plain->makeImage()->pixels()) << opaque;
    // The first picture shows only the red square; the second also the ellipse.
    expectPixels(*pictures[0], {{10, 0, kRed}, {14, 4, kRed}, {2, 3, opaque ? kBlack : kClear}});
    expectPixels(*pictures[1], {{14, 4, kBlue}, {10, 0, kRed}, {2, 1, opaque ? kBlack : kClear}});
    // A picture drawn into the context it shares is read before it is written.
    context->drawImage(CGRectMake(-10, 0, 20, 10), *pictures[0]);
    EXPECT_NE(context->makeImage()->pixels(), last->pixels());
  }
}

TEST(CGContextTest, APictureMadeInASavedOrClippedStateIsACopy) {
  auto context = CGContext::makeForImage(10, 10, 1);
  context->saveGState();
  context->setFillColor(*UIColor::redColor());
  context->fillRect(CGRectMake(0, 0, 10, 10));
  const auto saved = context->makeImage();
  EXPECT_FALSE(context->sharesPixels());
  context->restoreGState();
  context->clipToRect(CGRectMake(0, 0, 5, 5));
  const auto clipped = context->makeImage();
  EXPECT_FALSE(context->sharesPixels());
  context->setFillColor(*UIColor::blueColor());
  context->fillRect(CGRectMake(0, 0, 10, 10));
  expectPixels(*saved, {{2, 2, kRed}, {7, 7, kRed}});
  expectPixels(*clipped, {{2, 2, kRed}, {7, 7, kRed}});
  expectPixels(*context->makeImage(), {{2, 2, kBlue}, {7, 7, kRed}});
}

TEST(CGContextTest, StateTransformsAndClipsRestore) {
  auto context = CGContext::makeForImage(40, 40, 1);
  context->saveGState();
  context->translateCTM(10, 10);
  context->scaleCTM(5, 5);
  context->setFillColor(*UIColor::blueColor());
  context->fillRect(CGRectMake(0, 0, 1, 1));  // pixels 10…14
  context->clipToRect(CGRectMake(2, 2, 1, 1));
  context->setFillColor(*UIColor::colorWithRed(0, 1, 0, 1));
  context->fillRect(CGRectMake(0, 0, 8, 8));  // only the clip: pixels 20…24
  context->restoreGState();
  // The fill colour, transform and clip are back to their defaults.
  context->fillRect(CGRectMake(30, 30, 5, 5));
  context->restoreGState();  // unbalanced: ignored
  const auto image = context->makeImage();
  expectPixels(*image, {{10, 10, kBlue},
                        {14, 14, kBlue},
                        {15, 15, kClear},
                        {22, 22, kGreen},
                        {26, 26, kClear},
                        {32, 32, {0, 0, 0, 255}}});
}

// The path being built survives rect, image, gradient and text drawing.
TEST(CGContextTest, OtherDrawingLeavesThePathAlone) {
  auto context = CGContext::makeForImage(60, 20, 1);
  context->moveToPoint(0, 0);
  context->addLineToPoint(10, 0);
  context->addLineToPoint(10, 10);
  context->setFillColor(*UIColor::blueColor());
  context->fillRect(CGRectMake(40, 0, 5, 5));
  context->drawText("字", CGRectMake(20, 0, 20, 20), *UIFont::systemFontOfSize(12),
                    *UIColor::blackColor());
  context->drawImageInRect(*redOverGreen(), CGRectMake(50, 0, 5, 5));
  context->addLineToPoint(0, 10);
  context->setFillColor(*UIColor::redColor());
  context->fillPath();
  expectPixels(*context->makeImage(),
               {{5, 5, kRed}, {15, 5, kClear}, {42, 2, kBlue}, {52, 0, kRed}, {42, 12, kClear}});
}

TEST(CGContextTest, StrokesUseWidthCapAndColour) {
  auto context = CGContext::makeForImage(40, 20, 1);
  context->setShouldAntialias(false);
  context->setStrokeColor(*UIColor::redColor());
  context->setLineWidth(4);
  context->setLineCap(CGLineCap::Square);
  context->moveToPoint(10, 10);
  context->addLineToPoint(30, 10);
  context->strokePath();
  const auto image = context->makeImage();
  expectPixels(*image, {{20, 8, kRed},
                        {20, 11, kRed},
                        {20, 13, kClear},
                        {9, 10, kRed},
                        {31, 10, kRed},
                        {33, 10, kClear}});
}

TEST(CGContextTest, BoundedBlendModesStayInTheShape) {
  auto context = CGContext::makeForImage(20, 10, 1);
  context->setFillColor(*UIColor::redColor());
  context->fillRect(CGRectMake(0, 0, 20, 10));
  context->setBlendMode(CGBlendMode::SourceIn);
  context->setFillColor(*UIColor::blueColor());
  context->fillRect(CGRectMake(0, 0, 5, 10));
  context->clearRect(CGRectMake(15, 0, 5, 10));
  const auto image = context->makeImage();
  expectPixels(*image, {{2, 5, kBlue}, {10, 5, kRed}, {17, 5, kClear}});
}

// The phone's two image conventions, in both kinds of context.
TEST(CGContextTest, ImageOrientationInYUpAndYDownContexts) {
  struct Case {
    const char* what;
    bool yUp;
    bool cgDraw;  // drawImage (CGContextDrawImage) or drawImageInRect (the phone's drawInRect)
    Pixel top;
  };
  const Case cases[] = {
      {"bitmap context, CG drawing", true, true, kRed},
      {"image context, CG drawing", false, true, kGreen},
      {"image context, drawInRect", false, false, kRed},
      {"bitmap context, drawInRect", true, false, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto context = c.yUp ? CGContext::makeBitmap(10, 10) : CGContext::makeForImage(10, 10, 1);
    ASSERT_EQ(context->isYUp(), c.yUp);
    if (c.cgDraw) {
      context->drawImage(CGRectMake(0, 0, 10, 10), *redOverGreen());
    } else {
      context->drawImageInRect(*redOverGreen(), CGRectMake(0, 0, 10, 10));
    }
    const auto image = context->makeImage();
    const Pixel bottom = c.top == kRed ? kGreen : kRed;
    expectPixels(*image, {{5, 0, c.top}, {5, 9, bottom}});
  }

  // A y-up context's origin is at the bottom left.
  auto bitmap = CGContext::makeBitmap(10, 10);
  bitmap->setFillColor(*UIColor::blueColor());
  bitmap->fillRect(CGRectMake(0, 0, 10, 3));
  expectPixels(*bitmap->makeImage(),
               {{5, 9, kBlue}, {5, 7, kBlue}, {5, 6, kClear}, {5, 0, kClear}});
}

TEST(CGContextTest, DrawInRectAppliesTheImageOrientation) {
  // Stored: red on top of green. Each orientation says how to show it.
  struct Case {
    UIImageOrientation orientation;
    Probe first, second;  // in a 10 x 10 drawing
  };
  const Case cases[] = {
      {UIImageOrientation::Up, {5, 1, kRed}, {5, 8, kGreen}},
      {UIImageOrientation::Down, {5, 1, kGreen}, {5, 8, kRed}},
      {UIImageOrientation::Left, {1, 5, kRed}, {8, 5, kGreen}},
      {UIImageOrientation::Right, {1, 5, kGreen}, {8, 5, kRed}},
      {UIImageOrientation::LeftMirrored, {1, 5, kRed}, {8, 5, kGreen}},
      {UIImageOrientation::RightMirrored, {1, 5, kGreen}, {8, 5, kRed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    auto context = CGContext::makeForImage(10, 10, 1);
    const auto image = UIImage::imageWithImage(*redOverGreen(), 1, c.orientation);
    context->drawImageInRect(*image, CGRectMake(0, 0, 10, 10));
    expectPixels(*context->makeImage(), {c.first, c.second});
  }
}

TEST(CGContextTest, ImagesHonourScaleCapsAndContentModes) {
  // 3 x 3 points at scale 2: a 6 x 6 picture, a blue border of one point
  // around a red middle.
  std::vector<std::uint8_t> px(6 * 6 * 4);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool middle = x >= 2 && x < 4 && y >= 2 && y < 4;
      const Pixel c = middle ? kRed : kBlue;
      for (int i = 0; i < 4; ++i) px[(y * 6 + x) * 4 + i] = static_cast<std::uint8_t>(c[i]);
    }
  }
  const auto picture = std::make_shared<UIImage>(6, 6, px, 2);

  // Resizable: the one-point border keeps its width, the middle stretches.
  auto context = CGContext::makeForImage(30, 20, 1);
  context->drawImageInRect(*picture->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1)),
                           CGRectMake(0, 0, 30, 20));
  expectPixels(*context->makeImage(), {{0, 10, kBlue},
                                       {1, 10, kRed},
                                       {15, 0, kBlue},
                                       {15, 1, kRed},
                                       {29, 10, kBlue},
                                       {28, 18, kRed},
                                       {15, 19, kBlue}});

  // Plain: the whole picture scales, border included.
  context = CGContext::makeForImage(30, 30, 1);
  context->drawImageInRect(*picture, CGRectMake(0, 0, 30, 30));
  expectPixels(*context->makeImage(), {{3, 15, kBlue}, {15, 15, kRed}, {15, 27, kBlue}});

  // Aspect fit in a wide rect: centred, 20 x 20, nothing on either side.
  context = CGContext::makeForImage(40, 20, 1);
  context->drawImageInRect(*picture, CGRectMake(0, 0, 40, 20), UIViewContentMode::ScaleAspectFit);
  expectPixels(
      *context->makeImage(),
      {{5, 10, kClear}, {11, 10, kBlue}, {20, 10, kRed}, {28, 10, kBlue}, {35, 10, kClear}});

  // At its own size in a scale-2 image context: one point is two pixels.
  UIGraphicsBeginImageContextWithOptions({10, 10}, false, 2);
  picture->drawInRect({{2, 2}, picture->size()});
  const auto drawn = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  ASSERT_TRUE(drawn);
  expectPixels(*drawn,
               {{3, 3, kClear}, {4, 4, kBlue}, {6, 6, kRed}, {9, 9, kBlue}, {10, 10, kClear}});
}

TEST(CGContextTest, ClipToMaskKeepsDrawingWhereTheMaskIs) {
  // Opaque in the left half only.
  std::vector<std::uint8_t> left(10 * 10 * 4, 0);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 5; ++x) left[(y * 10 + x) * 4 + 3] = 255;
  }
  const UIImage leftHalf(10, 10, left);

  // Within a saved state: masked until restored.
  auto context = CGContext::makeForImage(10, 10, 1);
  context->saveGState();
  context->clipToMask(CGRectMake(0, 0, 10, 10), leftHalf);
  context->setFillColor(*UIColor::redColor());
  context->fillRect(CGRectMake(0, 0, 10, 10));
  context->restoreGState();
  context->setFillColor(*UIColor::blueColor());
  context->fillRect(CGRectMake(0, 0, 10, 2));
  expectPixels(*context->makeImage(), {{2, 5, kRed}, {7, 5, kClear}, {7, 0, kBlue}});

  // The tinting idiom: mask, fill, take the image; later drawing stays masked.
  context = CGContext::makeForImage(10, 10, 1);
  context->clipToMask(CGRectMake(0, 0, 10, 10), leftHalf);
  context->setFillColor(*UIColor::redColor());
  context->fillRect(CGRectMake(0, 0, 10, 10));
  expectPixels(*context->makeImage(), {{2, 5, kRed}, {7, 5, kClear}});
  context->setFillColor(*UIColor::colorWithRed(0, 1, 0, 1));
  context->fillRect(CGRectMake(0, 0, 10, 10));
  expectPixels(*context->makeImage(), {{2, 5, kGreen}, {7, 5, kClear}});

  // A mask is placed as drawImage places pictures: its first row at maxY.
  std::vector<std::uint8_t> top(10 * 10 * 4, 0);
  for (int i = 0; i < 50; ++i) top[i * 4 + 3] = 255;
  context = CGContext::makeForImage(10, 10, 1);
  context->clipToMask(CGRectMake(0, 0, 10, 10), UIImage(10, 10, top));
  context->fillRect(CGRectMake(0, 0, 10, 10));
  expectPixels(*context->makeImage(), {{5, 2, kClear}, {5, 7, {0, 0, 0, 255}}});
}

namespace {

struct Ink {
  int inside = 0;
  int outside = 0;
  int minX = 1 << 30, maxX = -1;
};

Ink inkOf(const UIImage& image, const CGRect& rect) {
  Ink ink;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (pixelAt(image, x, y)[3] == 0) continue;
      const bool in = rect.contains(CGPoint{x + 0.5, y + 0.5});
      (in ? ink.inside : ink.outside)++;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
    }
  }
  return ink;
}

std::shared_ptr<UIImage> drawnText(std::string_view text, const CGRect& rect,
                                   NSTextAlignment alignment = NSTextAlignment::Left) {
  auto context = CGContext::makeForImage(200, 80, 1);
  context->drawText(text, rect, *UIFont::systemFontOfSize(14), *UIColor::blackColor(), alignment,
                    NSLineBreakMode::ByWordWrapping, 0);
  return context->makeImage();
}

}  // namespace

TEST(CGContextTest, TextInkStaysInsideItsRect) {
  const CGRect rect = CGRectMake(20, 10, 120, 40);
  const Ink ink = inkOf(
      *drawnText(
          "校园生活 Campus life, a long paragraph that wraps and runs out of room 一二三四五六",
          rect),
      rect);
  EXPECT_GT(ink.inside, 200);
  EXPECT_EQ(ink.outside, 0);

  // Centred text has its ink around the rect's middle.
  const CGRect wide = CGRectMake(0, 0, 200, 30);
  const Ink centred = inkOf(*drawnText("一二", wide, NSTextAlignment::Center), wide);
  EXPECT_NEAR((centred.minX + centred.maxX) / 2.0, 100, 3);
}

TEST(CGContextTest, AttributedAndEmojiTextDrawInColour) {
  NSTextAttributes red, blue;
  red.foregroundColor = UIColor::redColor();
  blue.foregroundColor = UIColor::blueColor();
  NSMutableAttributedString text("红色", red);
  text.appendAttributedString(NSAttributedString("蓝色", blue));
  text.appendAttributedString(NSAttributedString("😀"));

  auto context = CGContext::makeForImage(200, 40, 1);
  context->drawAttributedText(text, CGRectMake(0, 0, 200, 40), *UIFont::systemFontOfSize(20),
                              *UIColor::blackColor());
  const auto image = context->makeImage();
  int reds = 0, blues = 0, emojiColours = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Pixel p = pixelAt(*image, x, y);
      if (p[3] < 200) continue;
      if (x < 40 && p[0] > 200 && p[2] < 60) ++reds;
      if (x >= 40 && x < 80 && p[2] > 200 && p[0] < 60) ++blues;
      if (x >= 80 && p[0] > 150 && p[1] > 100 && p[2] < 100) ++emojiColours;  // the yellow face
    }
  }
  EXPECT_GT(reds, 20);
  EXPECT_GT(blues, 20);
  EXPECT_GT(emojiColours, 20);
}

// Fixed fonts and antialiasing: the same drawing gives the same pixels, on
// any thread.
TEST(CGContextTest, SameDrawingSamePixels) {
  const auto draw = [] {
    auto context = CGContext::makeForImage(300, 60, 2);
    context->setFillColor(*UIColor::colorWithRed(0.2, 0.4, 0.6, 1));
    context->addRoundedRect(CGRectMake(2, 2, 140, 26), 8);
    context->fillPath();
    context->drawText("第3食堂 窗口12 Hello 😀", CGRectMake(6, 4, 140, 24),
                      *UIFont::boldSystemFontOfSize(13), *UIColor::whiteColor());
    return context->makeImage()->pixels();
  };
  const auto first = draw();
  EXPECT_EQ(draw(), first);
  std::vector<std::uint8_t> fromWorker;
  std::thread worker([&] { fromWorker = draw(); });
  worker.join();
  EXPECT_EQ(fromWorker, first);
}

// A label is measured on one line and then drawn within the width it
// measured, wrapping or cutting: the drawing takes the measured lines, and
// its pixels are those of the text laid out at that width alone.
TEST(CGContextTest, TextMeasuredOnOneLineDrawsAsTextLaidOutAtItsWidth) {
  const auto font = UIFont::systemFontOfSize(11);
  NSTextAttributes red;
  red.foregroundColor = UIColor::redColor();
  NSMutableAttributedString attributed("第3楼：", red);
  attributed.appendAttributedString(NSAttributedString("同意 ok"));
  const std::vector<std::string> texts = {"12", "9", "高等数学A（实验班）"};
  std::vector<CGFloat> widths;
  for (const auto& text : texts)
    widths.push_back(platform::TextLayout(text, *font, {}).size().width);
  const CGFloat attributedWidth = platform::TextLayout(attributed, {}, font.get()).size().width;

  // On a thread of its own, which has shaped nothing before.
  const auto draw = [&](bool measuredFirst) {
    std::vector<std::uint8_t> pixels;
    std::thread([&] {
      auto context = CGContext::makeForImage(240, 90, 2);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (measuredFirst) platform::TextLayout(texts[i], *font, {});
        for (NSLineBreakMode mode :
             {NSLineBreakMode::ByWordWrapping, NSLineBreakMode::ByTruncatingTail}) {
          const CGFloat y =
              static_cast<CGFloat>(i * 28 + (mode == NSLineBreakMode::ByWordWrapping ? 0 : 14));
          context->drawText(texts[i], CGRectMake(4, y, widths[i], 14), *font,
                            *UIColor::blackColor(), NSTextAlignment::Center, mode, 1);
        }
      }
      if (measuredFirst) platform::TextLayout(attributed, {}, font.get());
      context->drawAttributedText(attributed, CGRectMake(120, 0, attributedWidth, 14), *font,
                                  *UIColor::blackColor(), NSTextAlignment::Left,
                                  NSLineBreakMode::ByWordWrapping, 0);
      pixels = context->makeImage()->pixels();
    }).join();
    return pixels;
  };
  const auto measuredFirst = draw(true);
  EXPECT_EQ(measuredFirst, draw(false));
  // Something was drawn at all.
  EXPECT_NE(std::count(measuredFirst.begin(), measuredFirst.end(), 0),
            static_cast<std::ptrdiff_t>(measuredFirst.size()));
}

TEST(UIGraphicsTest, ImageContextStack) {
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
  platform::Settings::setForTesting({{"screenScale", 2}});

  // Scale 0 means the screen's; opaque contexts start black and stay opaque.
  UIGraphicsBeginImageContextWithOptions({10, 5}, true, 0);
  CGContext* outer = UIGraphicsGetCurrentContext();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->pixelWidth(), 20);
  EXPECT_EQ(outer->pixelHeight(), 10);
  outer->clearRect(CGRectMake(0, 0, 5, 5));

  UIGraphicsBeginImageContextWithOptions({3, 3}, false, 1);
  CGContext* inner = UIGraphicsGetCurrentContext();
  EXPECT_NE(inner, outer);
  EXPECT_EQ(inner->pixelWidth(), 3);

  // A context pushed by its owner gives no image and is not ended here.
  auto own = CGContext::makeForImage(4, 4, 1);
  UIGraphicsPushContext(*own);
  EXPECT_EQ(UIGraphicsGetCurrentContext(), own.get());
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), own.get());
  UIGraphicsPopContext();

  EXPECT_EQ(UIGraphicsGetCurrentContext(), inner);
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
  const auto image = UIGraphicsGetImageFromCurrentImageContext();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 2);
  expectPixels(*image, {{1, 1, {0, 0, 0, 255}}, {15, 8, {0, 0, 0, 255}}});
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
  UIGraphicsEndImageContext();  // nothing left: no effect

  // An empty size begins nothing.
  UIGraphicsBeginImageContextWithOptions({0, 10}, false, 1);
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
  platform::Settings::setForTesting(nlohmann::json::object());
}

namespace {

// What a rounded rect's fill draws over a backdrop of stripes (opaque and
// see-through), filled `times` over at each of `places`: with `kept`
// through fillRoundedRect, else as a path.
struct RoundedFillCase {
  const char* name;
  CGFloat scale;
  bool opaqueCanvas;
  CGRect rect;  // at the first place
  CGFloat radius;
  std::shared_ptr<UIColor> color;
  CGFloat alpha;
  CGRect clip;  // empty: none
  bool roundedClip;
  bool keeps;  // whether the coverage may be taken
};

std::vector<std::uint8_t> roundedFills(const RoundedFillCase& c, bool kept) {
  auto context =
      CGContext::makeForImage(static_cast<int>(std::ceil(60 * c.scale)),
                              static_cast<int>(std::ceil(50 * c.scale)), c.scale, c.opaqueCanvas);
  for (int i = 0; i < 6; ++i) {
    context->setFillColor(*UIColor::colorWithRed(0.1 * i, 0.8 - 0.1 * i, 0.5, 0.4 + 0.12 * i));
    context->fillRect(CGRectMake(0, i * 8.5, 60, 8.5));
  }
  context->saveGState();
  if (!c.clip.isEmpty()) {
    context->beginPath();
    context->addRoundedRect(c.clip, c.roundedClip ? 6 : 0);
    context->clip();
  }
  context->setAlpha(c.alpha);
  context->setFillColor(*c.color);
  // The same shape again and again, at whole points and at other phases,
  // some partly off the canvas.
  const CGPoint places[] = {{0, 0}, {0, 0}, {13, 7}, {-9, 4}, {30.25, -6}, {41, 30}, {0.5, 21}};
  for (const CGPoint& place : places) {
    const CGRect rect = c.rect.offsetBy(place.x, place.y);
    if (kept) {
      context->fillRoundedRect(rect, c.radius);
    } else {
      context->beginPath();
      context->addRoundedRect(rect, c.radius);
      context->fillPath();
    }
  }
  context->restoreGState();
  return context->makeImage()->pixels();
}

}  // namespace

// The kept coverages must draw what cairo's own fill draws, to the bit
// (pictures are compared exactly), wherever they are taken or refused.
TEST(CGContextTest, AKeptRoundedRectCoverageDrawsWhatTheFillDraws) {
  const auto blue = UIColor::colorWithRed(0.227, 0.482, 0.835, 1);
  const auto orange = UIColor::colorWithRed(0.902, 0.494, 0.133, 1);
  const RoundedFillCase cases[] = {
      {"block at scale 2", 2, false, CGRectMake(1, 1, 43.875, 57), 4, blue, 1, CGRectZero, false,
       true},
      {"opaque canvas", 2, true, CGRectMake(2.3, 1.7, 20, 30), 4, orange, 1, CGRectZero, false,
       true},
      {"scale 3, a third off", 3, false, CGRectMake(1.0 / 3, 2, 17, 9), 3.5, blue, 1, CGRectZero,
       false, true},
      {"scale 1", 1, false, CGRectMake(0.5, 0.25, 25, 12), 6, orange, 1, CGRectZero, false, true},
      {"radius past half", 2, false, CGRectMake(1, 1, 10, 30), 40, blue, 1, CGRectZero, false,
       true},
      {"small radius", 2, false, CGRectMake(1.1, 1, 15, 15), 0.3, UIColor::whiteColor(), 1,
       CGRectZero, false, true},
      {"mid grey", 2, false, CGRectMake(1, 1, 30, 25), 8, UIColor::colorWithWhite(0.5, 1), 1,
       CGRectZero, false, true},
      {"clip on pixels", 2, false, CGRectMake(1, 1, 22, 26), 4, blue, 1, CGRectMake(5, 3.5, 30, 20),
       false, true},
      {"clip between pixels", 2, false, CGRectMake(1, 1, 22, 26), 4, blue, 1,
       CGRectMake(5.2, 3, 30, 20), false, false},
      {"rounded clip", 2, false, CGRectMake(1, 1, 22, 26), 4, orange, 1, CGRectMake(4, 3, 30, 25),
       true, false},
      {"see-through colour", 2, false, CGRectMake(1, 1, 22, 26), 4,
       UIColor::colorWithRed(0.2, 0.4, 0.6, 0.5), 1, CGRectZero, false, false},
      {"faded", 2, false, CGRectMake(1, 1, 22, 26), 4, blue, 0.6, CGRectZero, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CGContext::forgetRoundedRectCoveragesForTesting();
    const auto direct = roundedFills(c, false);
    const auto kept = roundedFills(c, true);
    // Where the coverage may be taken it is, so the comparison means something.
    EXPECT_EQ(CGContext::roundedRectCoverageStatsForTesting().reused > 0, c.keeps);
    ASSERT_EQ(direct.size(), kept.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) differing += direct[i] != kept[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
  }
  // Levels across the range, in 255ths and in 256ths (a colour of a whole
  // number of 256ths, mid grey among them, once came out one level low).
  for (const double steps : {255.0, 256.0}) {
    for (int level = 0; level <= 255; level += 5) {
      SCOPED_TRACE(level / steps);
      const CGFloat v = level / steps;
      const RoundedFillCase c{"level", 2,
                              false,   CGRectMake(1, 1, 12, 10),
                              3,       UIColor::colorWithRed(v, 1 - v, v, 1),
                              1,       CGRectZero,
                              false,   true};
      CGContext::forgetRoundedRectCoveragesForTesting();
      EXPECT_EQ(roundedFills(c, false), roundedFills(c, true));
    }
  }
}

TEST(CGContextTest, OnlyRepeatedOpaqueRoundedRectsOnWholePixelsAreFilledFromAKeptCoverage) {
  struct Case {
    const char* name;
    CGFloat alpha;
    bool turned;
    CGRect clip;
    std::size_t kept, reused;
  } cases[] = {
      {"plain: kept at the second fill, reused from the third", 1, false, CGRectZero, 1, 2},
      {"faded", 0.5, false, CGRectZero, 0, 0},
      {"turned", 1, true, CGRectZero, 0, 0},
      {"clipped between pixels", 1, false, CGRectMake(0.25, 0, 40, 40), 0, 0},
      {"clipped on pixels", 1, false, CGRectMake(0.5, 0, 40, 40), 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CGContext::forgetRoundedRectCoveragesForTesting();
    auto context = CGContext::makeForImage(100, 100, 2);
    if (!c.clip.isEmpty()) context->clipToRect(c.clip);
    if (c.turned) context->concatCTM(CGAffineTransformMakeRotation(0.3));
    context->setAlpha(c.alpha);
    context->setFillColor(*UIColor::redColor());
    for (int i = 0; i < 4; ++i) context->fillRoundedRect(CGRectMake(2 + 10 * i, 3, 8, 12), 4);
    const auto stats = CGContext::roundedRectCoverageStatsForTesting();
    EXPECT_EQ(stats.kept, c.kept);
    EXPECT_EQ(stats.reused, c.reused);
  }
}

// Plain rectangles laid down without cairo's fill must give its pixels to
// the bit: at every place within a pixel (and exactly on one), one and two
// pixels thin and long, partly off the canvas, under a clip on pixels,
// over a backdrop of opaque and see-through stripes.
TEST(CGContextTest, APlainRectangleLaidDownDrawsWhatTheFillDraws) {
  struct Case {
    const char* name;
    CGFloat scale;
    bool opaqueCanvas;
    CGRect clip;  // empty: none
    bool laid;    // whether the rectangles are laid down without cairo
  } cases[] = {
      {"scale 2", 2, false, CGRectZero, true},
      {"scale 3, opaque canvas", 3, true, CGRectZero, true},
      {"scale 1", 1, false, CGRectZero, true},
      {"clip on pixels", 2, false, CGRectMake(3.5, 2, 31, 40.5), true},
      {"clip between pixels", 2, false, CGRectMake(3.3, 2, 31, 40), false},
  };
  const auto fills = [](const Case& c, bool laid) {
    auto context =
        CGContext::makeForImage(static_cast<int>(std::ceil(60 * c.scale)),
                                static_cast<int>(std::ceil(50 * c.scale)), c.scale, c.opaqueCanvas);
    for (int i = 0; i < 6; ++i) {
      context->setFillColor(*UIColor::colorWithRed(0.1 * i, 0.8 - 0.1 * i, 0.5, 0.4 + 0.12 * i));
      context->beginPath();
      context->addRect(CGRectMake(0, i * 8.5, 60, 8.5));
      context->fillPath();
    }
    if (!c.clip.isEmpty()) context->clipToRect(c.clip);
    // Sizes and places in steps that fall on every 1/16 of a pixel, and
    // thirds, which fall on none.
    int n = 0;
    for (const CGFloat w : {0.2, 0.5, 1.0, 1.3, 7.0 / 3, 9.75, 40.0, 61.0}) {
      for (const CGFloat x : {-1.3, 0.0, 1.0 / 3, 2.0625, 5.5, 11.71875, 50.0}) {
        const CGFloat y = std::fmod(n * 3.3125, 48.0) - 1;
        const CGFloat h = std::fmod(n * 1.7, 9.0) + 0.1;
        context->setFillColor(*UIColor::colorWithRed((n % 5) / 4.0, (n % 3) / 2.0, 0.3, 1));
        const CGRect rect = CGRectMake(x, y, w, h);
        if (laid) {
          context->fillRect(rect);
        } else {
          context->beginPath();
          context->addRect(rect);
          context->fillPath();
        }
        ++n;
      }
    }
    return context->makeImage()->pixels();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto direct = fills(c, false);
    const std::size_t before = CGContext::rectanglesLaidForTesting();
    const auto laid = fills(c, true);
    EXPECT_EQ(CGContext::rectanglesLaidForTesting() > before, c.laid);
    ASSERT_EQ(direct.size(), laid.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) differing += direct[i] != laid[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
  }
}

// The clip a plain rectangle is laid down within follows the state: a clip
// narrowed in a saved state, given back by restoring it, and narrowed
// again in the same one.
TEST(CGContextTest, APlainRectangleLaidDownKeepsToTheClipOfItsState) {
  const auto fills = [](bool laid) {
    auto context = CGContext::makeForImage(40, 40, 2);
    const auto fill = [&](const CGRect& rect, const std::shared_ptr<UIColor>& color) {
      context->setFillColor(*color);
      if (laid) {
        context->fillRect(rect);
      } else {
        context->beginPath();
        context->addRect(rect);
        context->fillPath();
      }
    };
    const CGRect whole = CGRectMake(0, 0, 20, 20);
    context->saveGState();
    context->clipToRect(CGRectMake(1, 1, 18, 18));
    fill(whole, UIColor::redColor());
    context->saveGState();
    context->clipToRect(CGRectMake(4.5, 3, 5, 6));
    fill(whole, UIColor::colorWithRed(0.2, 0.6, 0.3, 1));
    context->restoreGState();
    fill(CGRectMake(0, 12, 20, 3.25), UIColor::blueColor());
    context->clipToRect(CGRectMake(10, 10, 4, 4));
    fill(whole, UIColor::whiteColor());
    context->restoreGState();
    return context->makeImage()->pixels();
  };
  const std::size_t before = CGContext::rectanglesLaidForTesting();
  const auto laid = fills(true);
  EXPECT_EQ(CGContext::rectanglesLaidForTesting() - before, 4u);
  EXPECT_EQ(laid, fills(false));
}

// A rectangle's whole pixels that later fills paint over (two
// overlapping areas) are left as they were; the rest are filled.
TEST(CGContextTest, APlainRectangleLeavesThePixelsPaintedOverLater) {
  auto context = CGContext::makeForImage(20, 20, 2);
  context->setFillColor(*UIColor::redColor());
  const CGRect over[] = {CGRectMake(4, 4, 10, 10), CGRectMake(10, 1, 4, 6)};
  context->fillRoundedRect(CGRectMake(1, 1, 8, 8), 0, over);
  const auto image = context->makeImage();
  expectPixels(*image, {{2, 2, kRed},
                        {3, 10, kRed},
                        {4, 4, kClear},
                        {13, 13, kClear},
                        {14, 14, kRed},
                        {17, 17, kRed},
                        {18, 18, kClear},
                        {9, 2, kRed},
                        {10, 2, kClear},
                        {13, 3, kClear},
                        {14, 3, kRed}});
}

// A picture drawn scaled onto whole pixels comes from a kept copy at that
// size: the same pixels, to the bit, as filtering the picture each time,
// shrunk or grown, turned, faded, clipped, wherever on the canvas; and a
// place between pixels draws it straight.
TEST(CGContextTest, APictureScaledOntoWholePixelsDrawsFromAKeptCopyAsItWouldStraight) {
  // Pictures with hard edges and a gradient, one with see-through parts,
  // one opaque (as a photo is).
  const auto paint = [](bool opaque) {
    auto painter = CGContext::makeForImage(35, 35, 1, opaque);
    painter->drawLinearGradient(
        {UIColor::redColor(), UIColor::colorWithRed(0.1, 0.3, 0.9, opaque ? 1 : 0.6)}, {0, 0},
        {35, 35}, true);
    painter->setFillColor(*UIColor::colorWithRed(0.2, 0.9, 0.3, 1));
    painter->fillEllipseInRect(CGRectMake(5, 7, 20, 14));
    return painter->makeImage();
  };
  const std::shared_ptr<UIImage> pictures[] = {paint(false), paint(true)};
  struct Case {
    const char* name;
    bool opaque;
    CGFloat scale;
    CGRect rect;
    UIImageOrientation orientation;
    CGFloat alpha;
    CGRect clip;  // empty: none
    bool kept;
  };
  const Case cases[] = {
      {"shrunk to a fifth", false, 2, CGRectMake(3, 4, 3.5, 3.5), UIImageOrientation::Up, 1,
       CGRectZero, true},
      {"shrunk by four sevenths, as an avatar", true, 2, CGRectMake(3, 4, 10, 10),
       UIImageOrientation::Up, 1, CGRectZero, true},
      {"grown twice", false, 2, CGRectMake(2, 1, 35, 35), UIImageOrientation::Up, 1, CGRectZero,
       true},
      {"opaque, grown twice", true, 2, CGRectMake(2, 1, 35, 35), UIImageOrientation::Up, 1,
       CGRectZero, true},
      {"opaque, grown by sevenths", true, 2, CGRectMake(2, 1, 24.5, 24.5), UIImageOrientation::Up,
       1, CGRectZero, false},
      {"grown unevenly", false, 2, CGRectMake(2, 1, 24, 20), UIImageOrientation::Up, 1, CGRectZero,
       false},
      {"turned", false, 2, CGRectMake(1, 2, 35, 17.5), UIImageOrientation::Right, 1, CGRectZero,
       true},
      {"faded", false, 1, CGRectMake(5, 5, 7, 7), UIImageOrientation::Up, 0.4, CGRectZero, true},
      {"clipped between pixels", true, 2, CGRectMake(3, 3, 35, 35), UIImageOrientation::Up, 1,
       CGRectMake(5.3, 4.1, 10, 30), true},
      {"at its own size", false, 1, CGRectMake(0, 0, 35, 35), UIImageOrientation::Up, 1, CGRectZero,
       false},
      {"between pixels", false, 2, CGRectMake(3.25, 4, 3.5, 3.5), UIImageOrientation::Up, 1,
       CGRectZero, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = UIImage::imageWithImage(*pictures[c.opaque ? 1 : 0], 1, c.orientation);
    const auto draw = [&](bool keep) {
      CGContext::keepScaledImageCopiesForTesting(keep);
      auto context = CGContext::makeForImage(420, 420, 2);
      context->setFillColor(*UIColor::colorWithRed(0.9, 0.8, 0.1, 0.7));
      context->fillRect(CGRectMake(0, 0, 30, 15));
      context->scaleCTM(c.scale / 2, c.scale / 2);
      if (!c.clip.isEmpty()) context->clipToRect(c.clip);
      context->setAlpha(c.alpha);
      // At three places, one twice over, far apart (the filter's fixed point
      // shows there): the second and later draws take the copy the first made.
      for (const CGPoint at : {CGPoint{0, 0}, CGPoint{101, 149}, CGPoint{0, 0}, CGPoint{173, 13}}) {
        context->drawImageInRect(*image, c.rect.offsetBy(at.x, at.y));
      }
      return context->makeImage()->pixels();
    };
    CGContext::forgetScaledImageCopiesForTesting();
    const auto straight = draw(false);
    const auto kept = draw(true);
    CGContext::keepScaledImageCopiesForTesting(true);
    EXPECT_EQ(CGContext::scaledImageCopiesReusedForTesting(), c.kept ? 3u : 0u);
    ASSERT_EQ(straight.size(), kept.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < straight.size(); ++i) differing += straight[i] != kept[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
  }
  // A copy is of its picture only: another at the same address, size and
  // turn is drawn as itself.
  CGContext::forgetScaledImageCopiesForTesting();
  auto context = CGContext::makeForImage(20, 20, 1);
  const std::pair<std::shared_ptr<UIColor>, Pixel> colours[] = {{UIColor::redColor(), kRed},
                                                                {UIColor::blueColor(), kBlue}};
  for (const auto& [colour, expected] : colours) {
    auto one = CGContext::makeForImage(4, 4, 1);
    one->setFillColor(*colour);
    one->fillRect(CGRectMake(0, 0, 4, 4));
    context->drawImageInRect(*one->makeImage(), CGRectMake(0, 0, 20, 20));
    expectPixels(*context->makeImage(), {{10, 10, expected}}, 0);
  }
}
