// Text measurement in points, with pango, for labels, buttons and the kit's
// size computations. The same text and font give the same sizes on every
// machine (the fonts are pinned).
//
// Free functions; any thread.
#pragma once

#include <string_view>

#include "platform/graphics/Geometry.h"

class UIFont;

enum class NSLineBreakMode {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

namespace platform {

// The size of `text` on one line (no wrapping).
CGSize sizeOfText(std::string_view text, const UIFont& font);

// The size `text` takes within `constraint` (a width or height of 0 or less
// means unbounded), wrapping by words or characters as `mode` says, at most
// `numberOfLines` lines (0: no limit); truncating modes give one line.
CGSize boundingSizeOfText(std::string_view text, const UIFont& font, CGSize constraint,
                          NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping,
                          int numberOfLines = 0);

}  // namespace platform
