/*
 * Draws a hint over an empty text view, governed by one cached flag. Typing, setText and
 * setPlaceholder lead to updateShouldDrawPlaceholder, which recomputes the flag, and drawRect
 * reads it after the base class has drawn. initialize() has to run once the view is owned by a
 * shared_ptr, because it registers the view as an observer.
 */
#include "ui/TLPlaceholderTextView.h"

#include <utility>

#include "net/TLUtil.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/UIColorQorvCategory.h"

std::shared_ptr<TLPlaceholderTextView> TLPlaceholderTextView::initWithFrame(const CGRect& frame) {
  auto view = UIView::make<TLPlaceholderTextView>(frame);
  view->initialize();
  return view;
}

TLPlaceholderTextView::~TLPlaceholderTextView() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void TLPlaceholderTextView::initialize() {
  std::weak_ptr<TLPlaceholderTextView> weak = weakSelf<TLPlaceholderTextView>();
  // The last argument narrows the subscription to notifications posted by this view, so typing in
  // another text view does not touch the flag.
  NSNotificationCenter::defaultCenter().addObserver(
      weak, UITextViewTextDidChangeNotification,
      platform::weakBind(this, &TLPlaceholderTextView::updateShouldDrawPlaceholder),
      sharedSelf<TLPlaceholderTextView>());
  placeholderColor_ = colorWithHex(kPlaceholderColor);
  shouldDrawPlaceholder_ = true;
}

void TLPlaceholderTextView::setText(std::string text) {
  // The base class stores the text first, because the update reads it back through text().
  UITextView::setText(std::move(text));
  updateShouldDrawPlaceholder();
}

void TLPlaceholderTextView::setPlaceholder(std::string placeholder) {
  if (placeholder == placeholder_) return;
  placeholder_ = std::move(placeholder);
  updateShouldDrawPlaceholder();
}

void TLPlaceholderTextView::updateShouldDrawPlaceholder() {
  bool previous = shouldDrawPlaceholder_;
  // The hint needs a non-empty placeholder, a colour and no text; if one of the three is missing
  // the flag goes down.
  shouldDrawPlaceholder_ = !placeholder_.empty() && placeholderColor_ && text().empty();
  if (previous != shouldDrawPlaceholder_) setNeedsDisplay();
}

void TLPlaceholderTextView::hideKeyBoard() {
  resignFirstResponder();
}

void TLPlaceholderTextView::drawRect(CGContext& context, const CGRect& rect) {
  UITextView::drawRect(context, rect);
  // A view that never had a placeholder keeps the flag's first YES: draw
  // only what there is.
  if (!shouldDrawPlaceholder_ || placeholder_.empty() || !placeholderColor_ || !font()) return;
  const CGSize size = bounds().size;
  // The height is measured for a narrower width than the one drawn into, so the lines fit the box.
  // For a 300-wide view the text is measured at 280 and, above version 6.9, drawn at 290 starting
  // from x = 5.
  CGFloat height =
      platform::boundingSizeOfText(placeholder_, *font(), CGSize{size.width - 20, size.height - 16})
          .height;
  CGRect box = TLUtil.osVersionTimesTen() > 69 ? CGRect{{5, 10}, {size.width - 10, height}}
                                               : CGRect{{10, 10}, {size.width, height}};
  context.drawText(placeholder_, box, *font(), *placeholderColor_, NSTextAlignment::Left,
                   NSLineBreakMode::ByTruncatingTail);
}
