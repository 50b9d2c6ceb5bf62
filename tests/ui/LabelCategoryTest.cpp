#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/NSStringValid.h"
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

TEST(LabelMeasuring, TheGreatestFloatMeansNoLimit) {
  auto font = UIFont::systemFontOfSize(14);
  const std::string text = "一行不会换行的文字";
  CGSize unlimited = sizeWithText(text, *font);
  EXPECT_EQ(unlimited, platform::boundingSizeOfText(text, *font, CGSize{0, 0}));
  EXPECT_GT(unlimited.width, 0);
  CGSize narrow = sizeWithText(text, *font, 40);
  EXPECT_LE(narrow.width, 40);
  EXPECT_GT(narrow.height, unlimited.height);
}

}  // namespace
