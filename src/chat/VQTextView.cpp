/*
 * Emulates a placeholder by writing it into the text view as ordinary text in its own colour.
 * Editing notifications swap it out and back in, and text() hides it from callers. Text and colour
 * together tell it from real content, so changes to either go through the base class in a set
 * order.
 */
#include "chat/VQTextView.h"

#include <utility>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"

VQTextView::VQTextView(Key key) : UITextView(key) {}

VQTextView::VQTextView(Key key, const CGRect& frame) : UITextView(key, frame) {}

VQTextView::~VQTextView() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VQTextView::setUp() {
  UITextView::setUp();
  placeholderColor_ = UIColor::lightGrayColor();
  contentColor_ = UIColor::blackColor();
  auto& center = NSNotificationCenter::defaultCenter();
  // Passing this view as the object limits the notifications to its own editing, not that of other
  // text views.
  center.addObserver(weakSelf<VQTextView>(), UITextViewTextDidBeginEditingNotification,
                     platform::weakBind(this, &VQTextView::startEditing), sharedSelf<VQTextView>());
  center.addObserver(weakSelf<VQTextView>(), UITextViewTextDidEndEditingNotification,
                     platform::weakBind(this, &VQTextView::finishEditing),
                     sharedSelf<VQTextView>());
}

bool VQTextView::showsPlaceholder() const {
  // The colours are compared as shared pointers, so it is the same colour object that counts, not
  // an equal shade.
  return !placeholder_.empty() && UITextView::text() == placeholder_ &&
         UITextView::textColor() == placeholderColor_;
}

void VQTextView::startEditing() {
  editing_ = true;
  if (showsPlaceholder()) {
    UITextView::setText("");
    UITextView::setTextColor(contentColor_);
  }
}

void VQTextView::finishEditing() {
  editing_ = false;
  if (!UITextView::text().empty()) {
    // Real text gets the content colour, while a placeholder already showing keeps its own.
    if (!showsPlaceholder()) UITextView::setTextColor(contentColor_);
    return;
  }
  UITextView::setText(placeholder_);
  UITextView::setTextColor(placeholderColor_);
}

void VQTextView::setPlaceholder(std::string placeholder) {
  const bool wasShown = showsPlaceholder();
  // The old placeholder is cleared before the new one is stored; otherwise it would no longer
  // match and would pass for typed text.
  if (wasShown) UITextView::setText("");
  placeholder_ = std::move(placeholder);
  finishEditing();
}

void VQTextView::setPlaceholderColor(std::shared_ptr<UIColor> color) {
  // Tested before the colour is replaced, since the test compares against the old one.
  const bool shown = showsPlaceholder();
  placeholderColor_ = std::move(color);
  if (shown) UITextView::setTextColor(placeholderColor_);
}

void VQTextView::setTextColor(std::shared_ptr<UIColor> color) {
  contentColor_ = color;
  // While the placeholder shows, the colour is only remembered for real text.
  if (!showsPlaceholder()) UITextView::setTextColor(std::move(color));
}

void VQTextView::setText(const std::string& text) {
  // An empty string leaves the current text as it is.
  if (text.empty()) return;
  UITextView::setText(text);
  UITextView::setTextColor(contentColor_);
}

std::string VQTextView::text() const {
  return showsPlaceholder() ? std::string() : UITextView::text();
}
