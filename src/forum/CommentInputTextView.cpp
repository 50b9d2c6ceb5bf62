/*
 * Fits one line of text to the view's height and keeps a placeholder label in step with the text.
 * Typed changes, arriving by notification, and setText both end in textChanged, which only
 * switches the label's alpha; drawRect creates the label and gives it its text.
 */
#include "forum/CommentInputTextView.h"

#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"

CommentInputTextView::~CommentInputTextView() {
  // The observer's callback captures a bare `this`, so it must be gone before the object is.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void CommentInputTextView::setUp() {
  UITextView::setUp();
  placeholderColor_ = UIColor::lightGrayColor();
  const auto font = UIFont::systemFontOfSize(kFontSize);
  setFont(font);
  // The platform's 8 points above and below make one 16-point line taller
  // than the view: split what one line leaves of the 31 points instead.
  const CGFloat line = platform::boundingSizeOfText("你", *font, {0, 0}).height;
  const CGFloat spare = std::max<CGFloat>(0, kOneLineHeight - line);
  const CGFloat top = std::floor(spare / 2);
  setTextContainerInset({top, 0, spare - top, 0});
  NSNotificationCenter::defaultCenter().addObserver(
      weakSelf<CommentInputTextView>(), UITextViewTextDidChangeNotification,
      [this](const NSNotification&) { textChanged(); });
}

void CommentInputTextView::setText(std::string text) {
  UITextView::setText(std::move(text));
  textChanged();
}

void CommentInputTextView::textChanged() {
  // Until the first drawing with a placeholder there is no label to switch; drawRect then sets its
  // alpha from the text itself.
  if (placeholder_.empty() || !placeHolderLabel_) return;
  if (text().empty()) {
    placeHolderLabel_->setAlpha(1);
    placeHolderLabel_->setNeedsDisplay();
  } else {
    placeHolderLabel_->setAlpha(0);
  }
}

void CommentInputTextView::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void CommentInputTextView::drawRect(CGContext& context, const CGRect& rect) {
  if (!placeholder_.empty()) {
    if (!placeHolderLabel_) {
      placeHolderLabel_ = UIView::make<UILabel>(CGRectMake(8, 8, bounds().width() - 16, 17));
      placeHolderLabel_->setNumberOfLines(1);
      placeHolderLabel_->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
      placeHolderLabel_->setFont(UIFont::systemFontOfSize(14));
      placeHolderLabel_->setBackgroundColor(UIColor::clearColor());
      placeHolderLabel_->setTextColor(placeholderColor_);
      placeHolderLabel_->setAlpha(0);
      placeHolderLabel_->setTag(kPlaceholderTag);
      addSubview(placeHolderLabel_);
    }
    // Set again at each drawing, which is how a placeholder changed later reaches an existing
    // label once setNeedsDisplay is called.
    placeHolderLabel_->setText(placeholder_);
    sendSubviewToBack(placeHolderLabel_);
    if (text().empty()) placeHolderLabel_->setAlpha(1);
  }
  UITextView::drawRect(context, rect);
}
