// UILabelTLCategory: text measuring for labels, as free functions.
//
// Measuring takes the font as the only text attribute. The greatest
// single-precision number, which callers pass for "no limit", is read as
// unbounded: the text engine counts in integer units that it would overflow.
//
// Ownership: no state. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

class UIColor;
class UIFont;
class UILabel;

// The text wrapped at `maxWidth`, with no height limit.
CGSize sizeWithText(std::string_view text, const UIFont& font, CGFloat maxWidth);
CGSize sizeWithText(std::string_view text, const UIFont& font);
