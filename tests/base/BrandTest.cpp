// The brand yellow and the one maker of a button on it: the colour is the
// one its hex text names, and the maker sets only what it was asked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/TLBrand.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace {

// The hex text read as colorWithHex reads it, in single precision.
std::shared_ptr<UIColor> brandTestColorOfHex(const std::string& hex) {
  const auto pair = [&](std::size_t at) {
    return static_cast<float>(std::strtol(hex.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  return UIColor::colorWithRed(pair(1), pair(3), pair(5), 1);
}

TEST(BrandTest, TheYellowIsTheOneItsHexTextNames) {
  EXPECT_TRUE(talvenor::brandYellow()->isEqual(*brandTestColorOfHex(talvenor::kBrandYellowHex)));
}

TEST(BrandTest, AButtonIsRoundedAndClippedOnlyWithARadiusAndKeepsItsFontWithoutASize) {
  const auto square =
      talvenor::makeBrandButton({{1, 2}, {200, 48}}, "提交", UIColor::whiteColor(), 18);
  EXPECT_EQ(square->frame(), CGRectMake(1, 2, 200, 48));
  EXPECT_EQ(square->titleForState(UIControlState::Normal), "提交");
  EXPECT_TRUE(square->titleColorForState(UIControlState::Normal)->isEqual(*UIColor::whiteColor()));
  EXPECT_DOUBLE_EQ(square->titleLabel()->font()->pointSize(), 18);
  EXPECT_TRUE(square->backgroundColor()->isEqual(*talvenor::brandYellow()));
  EXPECT_DOUBLE_EQ(square->layer()->cornerRadius(), 0);
  EXPECT_FALSE(square->layer()->masksToBounds());

  const auto plain = talvenor::makeBrandButton({{0, 0}, {80, 40}}, "", UIColor::blackColor());
  const auto reference = UIButton::buttonWithType(UIButtonType::Custom);
  EXPECT_EQ(plain->titleForState(UIControlState::Normal), "");
  EXPECT_DOUBLE_EQ(plain->titleLabel()->font()->pointSize(),
                   reference->titleLabel()->font()->pointSize());

  const auto rounded =
      talvenor::makeBrandButton({{0, 0}, {190, 48}}, "取消", UIColor::blackColor(), 0, 5);
  EXPECT_DOUBLE_EQ(rounded->layer()->cornerRadius(), 5);
  EXPECT_TRUE(rounded->layer()->masksToBounds());
}

}  // namespace
