/*
 * Edits and measures text of several lines, and scrolls so that its end stays in view. Keyboard
 * methods work only while isEditing_ is set, change editing_, and finish in userChangedText(),
 * which scrolls, redraws, tells the delegate and posts the notification. Whatever affects the
 * text's measured height or the view's size must call scrollToCaret() again, since the offset is
 * stored and not worked out when drawing.
 */
#include "platform/ui/UITextView.h"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UITextInputMode.h"

namespace {

// Each line of text keeps this much space on its left and right.
constexpr CGFloat kLineFragmentPadding = 5;

}  // namespace

UITextView::UITextView(Key key) : UITextView(key, CGRectZero) {}

UITextView::UITextView(Key key, const CGRect& frame)
    : UIView(key, frame), font_(UIFont::systemFontOfSize(12)), textColor_(UIColor::blackColor()) {}

UITextView::~UITextView() = default;

void UITextView::setText(std::string text) {
  editing_.text = std::move(text);
  // The old marked range does not fit the new text.
  editing_.marked.reset();
  scrollToCaret();
  setNeedsDisplay();
}

void UITextView::setFrame(const CGRect& frame) {
  UIView::setFrame(frame);
  scrollToCaret();
}

void UITextView::setBounds(const CGRect& bounds) {
  UIView::setBounds(bounds);
  scrollToCaret();
}

void UITextView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  scrollToCaret();
}

// Scrolls to the end of the content: text 120 high in a view 80 high gives an offset of 40, and
// text that fits gives 0. With scrolling off or no height, the offset returns to 0.
void UITextView::scrollToCaret() {
  CGFloat offset = 0;
  if (scrollEnabled_ && bounds().height() > 0) {
    const CGFloat content = sizeThatFits({bounds().width(), 0}).height;
    offset = std::max<CGFloat>(0, content - bounds().height());
  }
  // An unchanged offset asks for no redraw, which is why callers that change the look call
  // setNeedsDisplay() themselves.
  if (offset == contentOffset_.y) return;
  contentOffset_ = {0, offset};
  setNeedsDisplay();
}

void UITextView::setFont(std::shared_ptr<UIFont> font) {
  font_ = font ? std::move(font) : UIFont::systemFontOfSize(12);
  scrollToCaret();
  setNeedsDisplay();
}

void UITextView::setTextColor(std::shared_ptr<UIColor> color) {
  textColor_ = color ? std::move(color) : UIColor::blackColor();
  setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
  textAlignment_ = alignment;
  setNeedsDisplay();
}

void UITextView::setTextContainerInset(UIEdgeInsets inset) {
  textContainerInset_ = inset;
  scrollToCaret();
  setNeedsDisplay();
}

std::shared_ptr<UITextInputMode> UITextView::textInputMode() const {
  return UITextInputMode::currentInputMode();
}

bool UITextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Outside a window neither the delegate is asked nor editing started; the base class handles the
  // request.
  if (!window()) return UIView::becomeFirstResponder();
  auto keepAlive = sharedSelf();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this).value_or(true)) {
    return false;
  }
  if (!UIView::becomeFirstResponder()) return false;
  // Set before the delegate hears of it, so text it inserts from the callback is accepted.
  isEditing_ = true;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextViewTextDidBeginEditingNotification, keepAlive);
  setNeedsDisplay();
  return true;
}

bool UITextView::resignFirstResponder() {
  if (!isFirstResponder()) return UIView::resignFirstResponder();
  auto keepAlive = sharedSelf();
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this).value_or(true)) {
    return false;
  }
  return UIView::resignFirstResponder();
}

void UITextView::dropFirstResponderStatus() {
  UIView::dropFirstResponderStatus();
  // Without a begun edit there is no end to report.
  if (!isEditing_) return;
  auto keepAlive = sharedSelf();
  // Cleared first, so that text inserted by the callbacks below is ignored.
  isEditing_ = false;
  editing_.marked.reset();
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextViewTextDidEndEditingNotification, keepAlive);
  setNeedsDisplay();
}

bool UITextView::askShouldChange(NSRange range, const std::string& replacement) {
  auto d = delegate();
  return !d || d->shouldChangeTextInRange(*this, range, replacement).value_or(true);
}

void UITextView::userChangedText() {
  // Needed although some callers hold a reference too: setMarkedText() takes none, and the
  // delegate may release the view.
  auto keepAlive = sharedSelf();
  scrollToCaret();
  setNeedsDisplay();
  if (auto d = delegate()) d->textViewDidChange(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification,
                                                             keepAlive);
}

void UITextView::insertText(const std::string& text) {
  if (!isEditing_ || text.empty()) return;
  // With this flag set, a lone return in an empty view is dropped before the delegate is asked.
  if (enablesReturnKeyAutomatically_ && text == "\n" && editing_.text.empty()) return;
  auto keepAlive = sharedSelf();
  const NSRange range = editing_.insertionRange();
  if (!askShouldChange(range, text)) return;
  editing_.text = editing_.replacing(range, text);
  // The range described the text before the insertion, so it is dropped before anyone is told.
  editing_.marked.reset();
  userChangedText();
}

void UITextView::deleteBackward() {
  if (!isEditing_) return;
  auto keepAlive = sharedSelf();
  if (editing_.deleteBackward([this](NSRange range, const std::string& with) {
        return askShouldChange(range, with);
      })) {
    userChangedText();
  }
}

void UITextView::setMarkedText(const std::string& text) {
  if (!isEditing_) return;
  // Marked text goes in without asking the delegate, but is announced like any other change.
  editing_.compose(text);
  userChangedText();
}

void UITextView::unmarkText() {
  editing_.marked.reset();
  setNeedsDisplay();
}

// Takes insets and line padding off the offered width, measures, and adds the vertical insets
// back. With insets of 8 on every side and a width of 100, the text gets 100 - 26 = 74; the result
// is 100 wide and 16 higher than the text. Without a width, the text's own width plus the extras
// is returned.
CGSize UITextView::sizeThatFits(CGSize size) const {
  const CGFloat extraWidth =
      textContainerInset_.left + textContainerInset_.right + 2 * kLineFragmentPadding;
  const CGFloat extraHeight = textContainerInset_.top + textContainerInset_.bottom;
  // At least 1, because 0 is what is passed when the caller gives no width.
  const CGFloat width = size.width > 0 ? std::max<CGFloat>(1, size.width - extraWidth) : 0;
  // An empty view is still one line tall, for the caret.
  const CGSize text =
      platform::boundingSizeOfText(editing_.text.empty() ? " " : editing_.text, *font_, {width, 0});
  // The space measured for an empty view supplies height only; its width is not counted.
  const CGFloat usedWidth = editing_.text.empty() ? 0 : text.width;
  return {size.width > 0 ? size.width : usedWidth + extraWidth, text.height + extraHeight};
}

// The empty overrides keep the base class's handling from running; a touch acts only when it ends,
// by starting editing.
void UITextView::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void UITextView::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void UITextView::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (!isFirstResponder()) becomeFirstResponder();
}

void UITextView::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}
