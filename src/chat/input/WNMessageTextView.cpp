/*
 * Sets up the chat's input box and paints its placeholder. Typed changes reach the redraw through
 * the text-did-change notification, while the setters here ask for one themselves, and both paths
 * end in drawRect, which tests afresh whether the placeholder shows. The setup order matters: the
 * font comes before the measuring that turns spare height into insets.
 */
#include "chat/input/WNMessageTextView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIDevice.h"
#include "ui/UIColorQorvCategory.h"

WNMessageTextView::~WNMessageTextView() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void WNMessageTextView::setUp() {
  UITextView::setUp();
  // Passing this box as the notification's object keeps typing in other text views from redrawing
  // it.
  NSNotificationCenter::defaultCenter().addObserver(
      weakSelf<WNMessageTextView>(), UITextViewTextDidChangeNotification,
      platform::weakBind(this, &UIView::setNeedsDisplay), sharedSelf<WNMessageTextView>());
  placeHolderTextColor_ = colorWithHex(kPlaceHolderTextColor);
  setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  setScrollIndicatorInsets({10, 0, 10, 8});
  setScrollEnabled(true);
  setScrollsToTop(false);
  setUserInteractionEnabled(true);
  UITextView::setFont(UIFont::systemFontOfSize(16));
  setTextColor(UIColor::blackColor());
  setBackgroundColor(UIColor::whiteColor());
  setKeyboardType(UIKeyboardType::Default);
  setReturnKeyType(UIReturnKeyType::Default);
  UITextView::setTextAlignment(NSTextAlignment::Left);
  // One line of the phone's 16-point font measures 36 with the default
  // insets; the pinned CJK font's line is taller, so the insets make up the
  // rest and the box starts unclipped at 36.
  setTextContainerInset({0, 0, 0, 0});
  // Measured with zero insets, so the result is the line alone. A line of 23 leaves 13 spare: 6
  // above and 7 below. A line over 36 gets no insets and the box fits taller.
  const CGFloat line = sizeThatFits({bounds().width(), 0}).height;
  const CGFloat spare = std::max<CGFloat>(0, kOneLineHeight - line);
  const CGFloat top = std::floor(spare / 2);
  setTextContainerInset({top, 0, spare - top, 0});
}

int WNMessageTextView::maxCharactersPerLine() {
  return UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiom::Phone ? 33 : 109;
}

int WNMessageTextView::numberOfLinesForMessage(const std::string& text) {
  // On a phone 32 units give 1 line, but 33 already give 2; empty text counts as 1.
  return static_cast<int>(platform::text::utf16Length(text)) / maxCharactersPerLine() + 1;
}

void WNMessageTextView::setPlaceHolder(const std::string& placeHolder) {
  // Compares with the stored text, which may be the shortened one, so a long placeholder set twice
  // is cut and redrawn again.
  if (placeHolder == placeHolder_) return;
  const auto limit = static_cast<std::size_t>(maxCharactersPerLine());
  // On a phone 33 units stay whole; 34 are cut to at most 25, or 28 with the dots.
  if (platform::text::utf16Length(placeHolder) > limit) {
    // Cut at a character boundary, so an emoji at the cut is kept whole or left out.
    placeHolder_ = platform::text::trimWhitespaceAndNewlines(
                       platform::text::characterPrefix(placeHolder, limit - 8)) +
                   "...";
  } else {
    placeHolder_ = placeHolder;
  }
  setNeedsDisplay();
}

void WNMessageTextView::setPlaceHolderTextColor(std::shared_ptr<UIColor> color) {
  // The pointer test also covers null against null; isEqual needs both colours present.
  if (color == placeHolderTextColor_ ||
      (color && placeHolderTextColor_ && color->isEqual(*placeHolderTextColor_)))
    return;
  placeHolderTextColor_ = std::move(color);
  setNeedsDisplay();
}

void WNMessageTextView::setText(std::string text) {
  UITextView::setText(std::move(text));
  setNeedsDisplay();
}

void WNMessageTextView::setFont(std::shared_ptr<UIFont> font) {
  UITextView::setFont(std::move(font));
  setNeedsDisplay();
}

void WNMessageTextView::setTextAlignment(NSTextAlignment alignment) {
  UITextView::setTextAlignment(alignment);
  setNeedsDisplay();
}

void WNMessageTextView::drawRect(CGContext& context, const CGRect& rect) {
  UITextView::drawRect(context, rect);
  // A null colour is accepted by the setter and simply hides the placeholder; both pointers are
  // dereferenced below.
  if (!showsPlaceHolder() || !placeHolderTextColor_ || !font()) return;
  context.drawText(placeHolder_, CGRect{{10, 7}, {rect.width(), rect.height()}}, *font(),
                   *placeHolderTextColor_, textAlignment(), NSLineBreakMode::ByTruncatingTail);
}
