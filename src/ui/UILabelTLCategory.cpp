#include "ui/UILabelTLCategory.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr CGFloat kNoLimit = std::numeric_limits<float>::max();

// The text engine reads 0 as unbounded.
CGFloat engineLimit(CGFloat limit) {
  return limit >= kNoLimit ? 0 : limit;
}

}  // namespace

CGSize sizeWithText(std::string_view text, const UIFont& font, CGFloat maxWidth) {
  return platform::boundingSizeOfText(text, font, CGSize{engineLimit(maxWidth), 0});
}

CGSize sizeWithText(std::string_view text, const UIFont& font) {
  return sizeWithText(text, font, kNoLimit);
}
