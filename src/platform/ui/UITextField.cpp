/*
 * Keeps one line of text with its marked range in editing_, and lays out the side views and clear
 * button around it. User edits are filtered, put to the delegate where the method asks it,
 * applied, and then announced through userChangedText(); setText() only replaces the text and asks
 * for a redraw and layout. isEditing_ gates the keyboard methods and also decides which side views
 * show, so starting or ending editing needs a new layout. Delegate, action and notification
 * handlers can run arbitrary code, so methods that call them hold a shared pointer to the field
 * meanwhile.
 */
#include "platform/ui/UITextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextInputMode.h"

namespace {

constexpr CGFloat kClearButtonSize = 19;
constexpr CGFloat kClearButtonMargin = 6;

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "é1" is
// three bytes, C3 A9 31, and counts as 2.
std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// What a keyboard of this type lets through of a user's edit. The phone's
// number pad has ASCII digit keys only; the desktop keyboard, a paste or an
// input method can bring anything, so the rest is dropped.
std::string keyboardKeeps(UIKeyboardType type, std::string typed) {
  if (type != UIKeyboardType::NumberPad) return typed;
  // Working byte by byte is sound here, because no byte of a multi-byte UTF-8 character falls
  // between '0' and '9': "1é2" becomes "12".
  std::erase_if(typed, [](char c) { return c < '0' || c > '9'; });
  return typed;
}

}  // namespace

UITextField::UITextField(Key key) : UITextField(key, CGRectZero) {}

UITextField::UITextField(Key key, const CGRect& frame)
    : UIControl(key, frame),
      font_(UIFont::systemFontOfSize(17)),
      textColor_(UIColor::blackColor()) {
  setOpaque(false);
  setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
}

UITextField::~UITextField() = default;

// --- content ----------------------------------------------------------------

void UITextField::setText(std::string text) {
  editing_.text = std::move(text);
  // The marked range belonged to the old text and would point at the wrong characters in the new
  // one.
  editing_.marked.reset();
  setNeedsDisplay();
  // The clear button shows only when there is text, and the text rectangle depends on it.
  setNeedsLayout();
}

void UITextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  // The last placeholder set wins, so the attributed one must not outlive a plain replacement.
  attributedPlaceholder_.reset();
  setNeedsDisplay();
}

void UITextField::setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder) {
  attributedPlaceholder_ = std::move(placeholder);
  // The plain copy is kept in step because sizeThatFits() measures placeholder_ only. Null clears
  // both.
  placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
  setNeedsDisplay();
}

std::string UITextField::displayText() const {
  if (!secureTextEntry_) return editing_.text;
  std::string dots;
  const std::size_t n = characterCount(editing_.text);
  for (std::size_t i = 0; i < n; ++i) dots += "\xE2\x80\xA2";  // •
  return dots;
}

void UITextField::setFont(std::shared_ptr<UIFont> font) {
  // Null brings back the default font, so font_ is not left null; sizeThatFits() dereferences it
  // unchecked.
  font_ = font ? std::move(font) : UIFont::systemFontOfSize(17);
  setNeedsDisplay();
}

void UITextField::setTextColor(std::shared_ptr<UIColor> color) {
  textColor_ = color ? std::move(color) : UIColor::blackColor();
  setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment) {
  textAlignment_ = alignment;
  setNeedsDisplay();
}

void UITextField::setBackground(std::shared_ptr<UIImage> image) {
  background_ = std::move(image);
  setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure) {
  secureTextEntry_ = secure;
  setNeedsDisplay();
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
  // The old view is removed only while it is still this field's child; it may have been moved to
  // another parent since. The new one is added at the next layout.
  if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
  leftViewMode_ = mode;
  setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
  if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  setNeedsLayout();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
  rightViewMode_ = mode;
  setNeedsLayout();
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode) {
  clearButtonMode_ = mode;
  setNeedsLayout();
}

std::shared_ptr<UITextInputMode> UITextField::textInputMode() const {
  return UITextInputMode::currentInputMode();
}

// --- editing ----------------------------------------------------------------

void UITextField::sendEvent(UIControlEvents event, const char* notification) {
  // This reference keeps the field alive while the actions run, and is then the object of the
  // notification.
  auto self = sharedSelf();
  sendActionsForControlEvents(event);
  NSNotificationCenter::defaultCenter().postNotificationName(notification, self);
}

bool UITextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Outside a window the view remembers the wish; the delegate is asked
  // when it is put in one.
  if (!window()) return UIControl::becomeFirstResponder();
  auto keepAlive = sharedSelf();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this).value_or(true)) {
    return false;
  }
  if (!UIControl::becomeFirstResponder()) return false;
  // Set before the delegate and the actions hear of it, so that a handler which inserts text at
  // once is not turned away by the isEditing_ checks.
  isEditing_ = true;
  if (clearsOnBeginEditing_) {
    editing_.text.clear();
    editing_.marked.reset();
  }
  // The delegate is fetched anew after each step, as it is held weakly and an earlier callback may
  // have replaced or released it.
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendEvent(UIControlEvents::EditingDidBegin, UITextFieldTextDidBeginEditingNotification);
  setNeedsLayout();
  setNeedsDisplay();
  return true;
}

bool UITextField::resignFirstResponder() {
  if (!isFirstResponder()) return UIControl::resignFirstResponder();
  auto keepAlive = sharedSelf();
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this).value_or(true)) {
    return false;
  }
  // Only the permission is settled here. The flag, the callbacks and the notification for the end
  // of editing belong to dropFirstResponderStatus().
  return UIControl::resignFirstResponder();
}

void UITextField::dropFirstResponderStatus() {
  UIControl::dropFirstResponderStatus();
  // A field that held the status without having begun editing has no end to report.
  if (!isEditing_) return;
  auto keepAlive = sharedSelf();
  // Cleared before the callbacks, so they see a field that is no longer editing and their
  // insertText() calls do nothing.
  isEditing_ = false;
  editing_.marked.reset();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendEvent(UIControlEvents::EditingDidEnd, UITextFieldTextDidEndEditingNotification);
  setNeedsLayout();
  setNeedsDisplay();
}

bool UITextField::askShouldChange(NSRange range, const std::string& replacement) {
  auto d = delegate();
  return !d || d->shouldChangeCharactersInRange(*this, range, replacement).value_or(true);
}

void UITextField::userChangedText() {
  setNeedsDisplay();
  setNeedsLayout();
  sendEvent(UIControlEvents::EditingChanged, UITextFieldTextDidChangeNotification);
}

void UITextField::insertText(const std::string& text) {
  if (!isEditing_) return;
  auto keepAlive = sharedSelf();
  // Only a text that is nothing but one line break counts as the return key. A pasted "a\nb" goes
  // on below and becomes "ab".
  if (text == "\n" || text == "\r" || text == "\r\n") {
    pressReturn();
    return;
  }
  // One line only: pasted line breaks are dropped.
  std::string line;
  std::copy_if(text.begin(), text.end(), std::back_inserter(line),
               [](char c) { return c != '\n' && c != '\r'; });
  line = keyboardKeeps(keyboardType_, std::move(line));
  // Filtering comes before the question, so the delegate sees exactly what would go in. If nothing
  // is left, such as "abc" on a number pad, no one is asked or told.
  if (line.empty()) return;
  const NSRange range = editing_.insertionRange();
  if (!askShouldChange(range, line)) return;
  editing_.text = editing_.replacing(range, line);
  editing_.marked.reset();
  userChangedText();
}

void UITextField::deleteBackward() {
  if (!isEditing_) return;
  auto keepAlive = sharedSelf();
  // The callback lets the delegate refuse the deletion; the change is announced only when
  // deleteBackward() reports true.
  if (editing_.deleteBackward([this](NSRange range, const std::string& with) {
        return askShouldChange(range, with);
      })) {
    userChangedText();
  }
}

void UITextField::setMarkedText(const std::string& text) {
  if (!isEditing_) return;
  auto keepAlive = sharedSelf();
  const std::string composing = keyboardKeeps(keyboardType_, text);
  // Empty text matters only while a composition is open, where it is passed on to compose().
  // Without one, stopping here avoids announcing a change that did not happen. The delegate is not
  // asked about marked text.
  if (composing.empty() && !editing_.marked) return;
  editing_.compose(composing);
  userChangedText();
}

void UITextField::unmarkText() {
  // Only the mark goes; the composed characters stay in the text.
  editing_.marked.reset();
  setNeedsDisplay();
}

void UITextField::pressReturn() {
  // The delegate hears the key first; its answer does not stop the
  // end-on-exit action, which forms use to close the keyboard.
  if (auto d = delegate()) d->textFieldShouldReturn(*this);
  // As on the phone, a field whose return key has an action resigns after it.
  const bool exits = allControlEvents() & UIControlEvents::EditingDidEndOnExit;
  // The presence of an action was read beforehand, so a handler that removes its own action does
  // not keep the field from resigning. The delegate can still refuse the resignation.
  sendActionsForControlEvents(UIControlEvents::EditingDidEndOnExit);
  if (exits) resignFirstResponder();
}

void UITextField::clearButtonTapped() {
  auto keepAlive = sharedSelf();
  // The button can also be tapped while the field is not editing. Editing then begins first, and a
  // refusal leaves the text as it was.
  if (!isEditing_ && !becomeFirstResponder()) return;
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this).value_or(true)) return;
  // Checked after the callbacks, which may have emptied the text already; then there is no change
  // to announce.
  if (editing_.text.empty()) return;
  editing_.text.clear();
  editing_.marked.reset();
  userChangedText();
}

void UITextField::didTapInside(const UITouch&) {
  if (!isFirstResponder()) becomeFirstResponder();
}

// --- geometry ---------------------------------------------------------------

bool UITextField::shows(UITextFieldViewMode mode) const {
  switch (mode) {
    case UITextFieldViewMode::Never:
      return false;
    case UITextFieldViewMode::WhileEditing:
      return isEditing_;
    case UITextFieldViewMode::UnlessEditing:
      return !isEditing_;
    case UITextFieldViewMode::Always:
      return true;
  }
  return false;
}

bool UITextField::showsClearButton() const {
  return shows(clearButtonMode_) && hasText();
}

CGRect UITextField::borderRectForBounds(const CGRect& bounds) const {
  return bounds;
}

CGRect UITextField::leftViewRectForBounds(const CGRect& bounds) const {
  if (!leftView_) return CGRectZero;
  // The view keeps its own size and is centred vertically: 24 high in bounds 40 high, it starts 8
  // below the top.
  const CGSize s = leftView_->bounds().size;
  return {{bounds.minX(), bounds.minY() + (bounds.height() - s.height) / 2}, s};
}

CGRect UITextField::rightViewRectForBounds(const CGRect& bounds) const {
  if (!rightView_) return CGRectZero;
  const CGSize s = rightView_->bounds().size;
  return {{bounds.maxX() - s.width, bounds.minY() + (bounds.height() - s.height) / 2}, s};
}

// Measures from the right edge inwards, past a visible right view. In bounds 200 wide and 31 high
// with no right view, the button starts at x 175 and y 6; a right view 30 wide moves it to x 145.
CGRect UITextField::clearButtonRectForBounds(const CGRect& bounds) const {
  CGFloat right = bounds.maxX() - kClearButtonMargin;
  if (rightView_ && shows(rightViewMode_)) right -= rightViewRectForBounds(bounds).width();
  return {{right - kClearButtonSize, bounds.minY() + (bounds.height() - kClearButtonSize) / 2},
          {kClearButtonSize, kClearButtonSize}};
}

// Narrows the bounds by whatever is visible at either side. With only the clear button showing in
// bounds 200 wide, the text ends at 175. The width stops at 0 when the side views meet or overlap.
CGRect UITextField::textRectForBounds(const CGRect& bounds) const {
  CGFloat left = bounds.minX();
  CGFloat right = bounds.maxX();
  if (leftView_ && shows(leftViewMode_))
    left = std::max(left, leftViewRectForBounds(bounds).maxX());
  if (rightView_ && shows(rightViewMode_)) {
    right = std::min(right, rightViewRectForBounds(bounds).minX());
  }
  if (showsClearButton()) right = std::min(right, clearButtonRectForBounds(bounds).minX());
  return {{left, bounds.minY()}, {std::max<CGFloat>(0, right - left), bounds.height()}};
}

CGRect UITextField::placeholderRectForBounds(const CGRect& bounds) const {
  return textRectForBounds(bounds);
}

CGRect UITextField::editingRectForBounds(const CGRect& bounds) const {
  return textRectForBounds(bounds);
}

std::shared_ptr<UIButton> UITextField::clearButton() {
  // Made on first use and then kept, so the title, colour and action are set up once.
  if (!clearButton_) {
    clearButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    clearButton_->setTitle("\xC3\x97", UIControlState::Normal);  // ×
    clearButton_->setTitleColor(UIColor::grayColor(), UIControlState::Normal);
    clearButton_->setAccessibilityLabel("Clear text");
    clearButton_->addAction(UIControlEvents::TouchUpInside,
                            platform::weakBind(this, &UITextField::clearButtonTapped));
  }
  return clearButton_;
}

void UITextField::layoutSubviews() {
  UIControl::layoutSubviews();
  const CGRect b = bounds();
  auto place = [&](const std::shared_ptr<UIView>& view, bool visible, const CGRect& frame) {
    if (!view) return;
    // Side views become children here rather than in their setters, so a view set but not yet laid
    // out has no place in the hierarchy.
    if (view->superview().get() != this) addSubview(view);
    view->setHidden(!visible);
    view->setFrame(frame);
  };
  place(leftView_, shows(leftViewMode_), leftViewRectForBounds(b));
  place(rightView_, shows(rightViewMode_), rightViewRectForBounds(b));
  // A button that already exists is placed even when the mode has gone back to Never, because that
  // is what hides it.
  if (clearButtonMode_ != UITextFieldViewMode::Never || clearButton_) {
    place(clearButton(), showsClearButton(), clearButtonRectForBounds(b));
  }
}

// Ignores the offered size. An empty field is measured by its placeholder, and visible side views
// add their widths: text 80 wide with a left view of 20 gives 100. The height is one line rounded
// up, so 20.3 becomes 21.
CGSize UITextField::sizeThatFits(CGSize) const {
  const std::string shown = hasText() ? displayText() : placeholder_;
  const CGSize text = shown.empty() ? CGSize{0, 0} : platform::sizeOfText(shown, *font_);
  CGFloat width = text.width;
  if (leftView_ && shows(leftViewMode_)) width += leftView_->bounds().width();
  if (rightView_ && shows(rightViewMode_)) width += rightView_->bounds().width();
  return {width, std::ceil(font_->lineHeight())};
}
