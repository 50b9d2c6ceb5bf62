// UILabelTLCategory: label factories sized to their text, a resizing text
// setter, top alignment for multi-line labels and text measuring, as free
// functions (class operations drop the receiver).
//
// Measuring takes the font as the only text attribute. The greatest
// single-precision number, which callers pass for "no limit", is read as
// unbounded: the text engine counts in integer units that it would overflow.
//
// Ownership: factories return new labels for the caller to own. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

class UIColor;
class UIFont;
class UILabel;

std::shared_ptr<UILabel> labelWithFrame(const CGRect& frame, std::string text,
                                        std::shared_ptr<UIColor> textColor,
                                        std::shared_ptr<UIFont> font, int tag, bool hasShadow);
// At (x, y), as large as the text on one line; black text.
std::shared_ptr<UILabel> labelWithText(std::string text, std::shared_ptr<UIFont> font, CGFloat x,
                                       CGFloat y);
std::shared_ptr<UILabel> labelWithText(std::string text, std::shared_ptr<UIColor> textColor,
                                       std::shared_ptr<UIFont> font, CGFloat x, CGFloat y);
// Sets the text and resizes the label to it on one line; the origin stays.
void setLableText(UILabel& label, std::string text);
// Appends "\n " once for each empty line below the text, so the text starts
// at the top. The padding stays in the text: each call adds more.
void alignTop(UILabel& label);
// The text wrapped at `maxWidth`, with no height limit.
CGSize sizeWithText(std::string_view text, const UIFont& font, CGFloat maxWidth);
CGSize sizeWithText(std::string_view text, const UIFont& font);
