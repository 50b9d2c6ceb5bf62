// KeyboardAvoidingScrollView: a scroll view for forms that keeps the text
// input being edited above the keyboard.
//
// When the keyboard rises (or focus moves to another input while it is
// up), the bottom content inset grows by the part of this view the
// keyboard covers, and the content scrolls so the input's bottom edge shows
// kFieldMargin points above the keyboard. A control of the form that is no
// text input (a button) and that the keyboard's edge would cut in two is
// then brought whole above it, kFieldMargin clear (or flush) of it, as long
// as the input stays wholly in view; otherwise it is left for the user to
// scroll to. When the keyboard falls,
// the inset it found is put back and the offset brought into range. A tap on the background
// (anything that is not a text input) ends editing.
//
// It listens to the keyboard notifications only while it is in a window.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIScrollView.h"

class NSNotification;

class KeyboardAvoidingScrollView : public UIScrollView {
 public:
  static constexpr CGFloat kFieldMargin = 10;

  explicit KeyboardAvoidingScrollView(Key key);
  KeyboardAvoidingScrollView(Key key, const CGRect& frame);
  ~KeyboardAvoidingScrollView() override;

  // Scrolls the first responder into view above the keyboard, when it is a
  // text input inside this view.
  void scrollToActiveTextInput(bool animated);

  void didMoveToWindow() override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  void keyboardWillShow(const NSNotification& notification);
  void keyboardWillHide();
  std::shared_ptr<UIView> activeTextInput();
  // `y`, or an offset at most `high` at which no control is cut by the
  // keyboard's edge and `field` (content coordinates) still shows whole.
  CGFloat offsetShowingControlsWhole(CGFloat y, const CGRect& field, CGFloat high);
  // The frames, in `self`'s content coordinates, of the visible controls
  // below `view` that are no text inputs.
  static void collectControls(const UIView& view, const std::shared_ptr<UIView>& self,
                              std::vector<CGRect>& into);

  bool observing_ = false;
  // The inset before the keyboard came; set while the keyboard is up.
  std::optional<UIEdgeInsets> insetBeforeKeyboard_;
  // The keyboard's frame in window coordinates while it is up.
  CGRect keyboardFrame_;
};
