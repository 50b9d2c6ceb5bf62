/*
 * Checks the helpers that extend labels, text measuring, layers and images. Expected label sizes
 * come from the platform's own text measuring, not from fixed numbers, so they follow whatever
 * font is in use. The image test builds a banded bitmap, reads back raw RGBA bytes to see which
 * part survived, and uses the shared stack of image contexts to see that scaling leaves it
 * balanced.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/CALayerLayAdditions.h"
#include "ui/NSStringValid.h"
#include "ui/UIImageUIImageExt.h"
#include "ui/UILabelTLCategory.h"

namespace {

TEST(IsChinese, AcceptsOnlyTheUnifiedIdeographRange) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},
      {"中文", true},
      {"一龥", true},           // both ends of the range
      {"中a文", false},         // a Latin letter
      {"中 文", false},         // a space
      {"中，文", false},        // the full-width comma
      {"\xE9\xBE\xA6", false},  // U+9FA6, just past the range
      {"\xE4\xB8", false},      // a cut-off sequence
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(isChinese(text), expected) << text;
}

TEST(LabelFactories, SizeToTheTextOnOneLineAndKeepTheOrigin) {
  auto font = UIFont::systemFontOfSize(15);
  auto empty = labelWithText("", font, 10, 20);
  EXPECT_EQ(empty->frame(), (CGRect{{10, 20}, {0, 0}}));

  auto title = labelWithText("课程表", font, 10, 20);
  EXPECT_EQ(title->frame().size, platform::sizeOfText("课程表", *font));
  EXPECT_EQ(title->font(), font);
  EXPECT_FALSE(title->isOpaque());

  // Changing the text also refits the frame: the width grows with the longer title while the
  // origin set by the factory stays at (10, 20).
  setLableText(*title, "更长的课程表标题");
  EXPECT_EQ(title->frame().origin, (CGPoint{10, 20}));
  EXPECT_GT(title->frame().size.width, platform::sizeOfText("课程表", *font).width);

  auto shaded = labelWithFrame(CGRect{{0, 0}, {50, 20}}, "x", UIColor::whiteColor(), font, 7, true);
  EXPECT_EQ(shaded->tag(), 7);
  EXPECT_EQ(shaded->shadowOffset(), (CGSize{0, 1}));
  EXPECT_NE(shaded->shadowColor(), nullptr);
  // With the last argument false no shadow colour is set, and a null text colour is accepted.
  EXPECT_EQ(labelWithFrame(CGRect{}, "x", nullptr, font, 0, false)->shadowColor(), nullptr);
}

TEST(LabelAlignTop, PadsEmptyLinesAndAddsMoreOnEachCall) {
  auto label = labelWithText("短", UIFont::systemFontOfSize(14), 0, 0);
  label->setFrame(CGRect{{0, 0}, {200, 100}});
  label->setNumberOfLines(3);
  // One line of text with three allowed leaves two to fill, and each is added as a newline plus a
  // space.
  alignTop(*label);
  EXPECT_EQ(label->text(), "短\n \n ");
  // The padding becomes part of the label's text, so a second call measures and extends text that
  // is already padded.
  alignTop(*label);
  EXPECT_GT(label->text().size(), std::string("短\n \n ").size());

  auto unlimited = labelWithText("短", UIFont::systemFontOfSize(14), 0, 0);
  // Zero means no line limit, so there is no line count to pad up to and the text stays as it was.
  unlimited->setNumberOfLines(0);
  alignTop(*unlimited);
  EXPECT_EQ(unlimited->text(), "短");
}

TEST(LabelMeasuring, TheGreatestFloatMeansNoLimit) {
  auto font = UIFont::systemFontOfSize(14);
  const std::string text = "一行不会换行的文字";
  CGSize unlimited = sizeWithText(text, *font);
  EXPECT_EQ(unlimited, platform::boundingSizeOfText(text, *font, CGSize{0, 0}));
  EXPECT_GT(unlimited.width, 0);
  // Nine characters at size 14 cannot fit in 40 points, so the text wraps and gains height.
  CGSize narrow = sizeWithText(text, *font, 40);
  EXPECT_LE(narrow.width, 40);
  EXPECT_GT(narrow.height, unlimited.height);
}

TEST(LayerBorder, TakesThePlatformColour) {
  CALayer layer;
  auto red = UIColor::redColor();
  setBorderColorFromUIColor(layer, red);
  EXPECT_EQ(layer.borderColor(), red);
}

// 200 × 100: red, then a green middle square, then blue.
std::shared_ptr<UIImage> bands() {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      bool middle = x >= 50 && x < 150;
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x < 50 ? 255 : 0),
                                   static_cast<std::uint8_t>(middle ? 255 : 0),
                                   static_cast<std::uint8_t>(x >= 150 ? 255 : 0), 255});
    }
  }
  return std::make_shared<UIImage>(200, 100, std::move(pixels));
}

TEST(ImageScalingAndCropping, KeepsTheMiddleAndLeavesTheContextStackAsFound) {
  auto source = bands();
  // Filling 100 × 100 from 200 × 100 needs the larger of the factors 0.5 and 1. Nothing shrinks,
  // and 50 columns go from each side, which leaves exactly the green ones, 50 to 149.
  auto square = imageByScalingAndCroppingForSize(*source, CGSize{100, 100});
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->pixelWidth(), 100);
  EXPECT_EQ(square->pixelHeight(), 100);
  const auto& px = square->pixels();
  for (int x : {0, 50, 99}) {
    // Pixels lie row by row with four bytes each: for x = 50 in row 50 the index is (5000 + 50) ×
    // 4 = 20200.
    std::size_t i = static_cast<std::size_t>(50 * 100 + x) * 4;
    EXPECT_EQ(px[i], 0) << x;
    EXPECT_EQ(px[i + 1], 255) << x;
  }

  UIGraphicsBeginImageContextWithOptions(CGSize{10, 10}, false, 1);
  // This context marks the top of the stack. A context left open by the scaling would hide it, and
  // one closed too often would remove it.
  CGContext* outer = UIGraphicsGetCurrentContext();
  for (CGSize target : {CGSize{100, 100}, CGSize{200, 100}, CGSize{0, 0}, CGSize{50, 400}}) {
    (void)imageByScalingAndCroppingForSize(*source, target);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer) << target.width;
  }
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

}  // namespace
