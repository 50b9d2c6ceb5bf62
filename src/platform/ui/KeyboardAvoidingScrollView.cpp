/*
 * Keeps the focused text input of a scrolling form clear of the keyboard. Entering a window
 * subscribes to keyboard and begin-editing notifications, and leaving it unsubscribes. A will-show
 * enlarges the bottom inset and scrolls to the input, a later focus change only scrolls, and a
 * will-hide puts the inset back. insetBeforeKeyboard_ holds the inset to restore and also serves
 * as the sign that the keyboard is up. Scrolling first finds an offset for the input, then may
 * push it further so that no button is cut by the keyboard's top edge.
 */
#include "platform/ui/KeyboardAvoidingScrollView.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace {
bool isTextInput(const std::shared_ptr<UIView>& view) {
  return view && dynamic_cast<UITextInput*>(view.get()) != nullptr;
}
}  // namespace

KeyboardAvoidingScrollView::KeyboardAvoidingScrollView(Key key) : UIScrollView(key) {}
KeyboardAvoidingScrollView::KeyboardAvoidingScrollView(Key key, const CGRect& frame)
    : UIScrollView(key, frame) {}
KeyboardAvoidingScrollView::~KeyboardAvoidingScrollView() = default;

void KeyboardAvoidingScrollView::didMoveToWindow() {
  UIScrollView::didMoveToWindow();
  auto& center = NSNotificationCenter::defaultCenter();
  // Moving straight from one window to another keeps the existing registrations; observing_ stops
  // a second set from being added, which would run each handler twice.
  if (!window()) {
    if (observing_) center.removeObserver(this);
    observing_ = false;
    return;
  }
  if (observing_) return;
  observing_ = true;
  const std::weak_ptr<NSObject> receiver = weak_from_this();
  center.addObserver(receiver, UIKeyboardWillShowNotification,
                     platform::weakBind(this, &KeyboardAvoidingScrollView::keyboardWillShow));
  center.addObserver(receiver, UIKeyboardWillHideNotification,
                     platform::weakBind(this, &KeyboardAvoidingScrollView::keyboardWillHide));
  // Focus moving between inputs keeps the keyboard up and posts no show.
  for (const char* name :
       {UITextFieldTextDidBeginEditingNotification, UITextViewTextDidBeginEditingNotification}) {
    center.addObserver(receiver, name,
                       platform::weakBind(this, [](KeyboardAvoidingScrollView& self) {
                         // On the first focus the keyboard may not have announced itself yet;
                         // without a saved inset this does nothing and keyboardWillShow() does the
                         // scrolling.
                         if (self.insetBeforeKeyboard_) self.scrollToActiveTextInput(true);
                       }));
  }
}

void KeyboardAvoidingScrollView::keyboardWillShow(const NSNotification& notification) {
  auto win = window();
  if (!win) return;
  // Screen points are the window's: windows fill the screen.
  keyboardFrame_ =
      platform::Keyboard::frameFromUserInfo(notification.userInfo(), UIKeyboardFrameEndUserInfoKey);
  const CGRect mine = convertRectToView(bounds(), nullptr);
  // The overlap is measured from this view's bottom edge, not the screen's. With the keyboard's
  // top at 264, a view ending at 480 has 216 points covered and one ending at 200 has none.
  const CGFloat covered = std::max<CGFloat>(0, mine.maxY() - keyboardFrame_.minY());
  // Saved just once per rise: a second will-show would otherwise record the enlarged inset, and
  // hiding would then restore that.
  if (!insetBeforeKeyboard_) insetBeforeKeyboard_ = contentInset();
  UIEdgeInsets inset = *insetBeforeKeyboard_;
  // The larger of the two, not their sum: an own inset of 20 with 216 covered gives 216, as the
  // keyboard lies over that margin too.
  inset.bottom = std::max(inset.bottom, covered);
  setContentInset(inset);
  scrollToActiveTextInput(true);
}

void KeyboardAvoidingScrollView::keyboardWillHide() {
  if (!insetBeforeKeyboard_) return;
  setContentInset(*insetBeforeKeyboard_);
  insetBeforeKeyboard_.reset();
  // The limits are read after the inset is back, so the offset is fitted to the restored range.
  // Content shorter than the view can put high below low, and std::clamp needs ordered bounds,
  // hence the std::max.
  const CGPoint low = minimumContentOffset(), high = maximumContentOffset();
  const CGPoint offset = contentOffset();
  const CGPoint clamped{std::clamp(offset.x, low.x, std::max(low.x, high.x)),
                        std::clamp(offset.y, low.y, std::max(low.y, high.y))};
  if (clamped != offset) setContentOffset(clamped, true);
}

std::shared_ptr<UIView> KeyboardAvoidingScrollView::activeTextInput() {
  auto win = window();
  if (!win) return nullptr;
  auto view = std::dynamic_pointer_cast<UIView>(win->firstResponder());
  if (!isTextInput(view)) return nullptr;
  auto self = sharedSelf<UIView>();
  // The scroll view itself is excluded because only an input within its content can be scrolled
  // to.
  if (!self || view == self || !view->isDescendantOfView(self)) return nullptr;
  return view;
}

void KeyboardAvoidingScrollView::scrollToActiveTextInput(bool animated) {
  auto input = activeTextInput();
  if (!input) return;
  // In this view's bounds coordinates, which are the content's.
  const CGRect field = input->convertRectToView(input->bounds(), sharedSelf<UIView>());
  const UIEdgeInsets inset = contentInset();
  const CGPoint offset = contentOffset();
  const CGFloat visibleTop = offset.y + inset.top;
  const CGFloat visibleBottom = offset.y + bounds().height() - inset.bottom;
  CGFloat y = offset.y;
  // With a height of 480, a bottom inset of 216 and offset 0, content shows down to 264. A field
  // from 300 to 330 needs 340, so y becomes 340 - 264 = 76.
  if (field.maxY() + kFieldMargin > visibleBottom) {
    y = field.maxY() + kFieldMargin - (bounds().height() - inset.bottom);
  }
  // A tall input shows its top rather than its bottom.
  if (field.minY() - kFieldMargin < visibleTop + (y - offset.y)) {
    y = field.minY() - kFieldMargin - inset.top;
  }
  const CGFloat low = minimumContentOffset().y;
  const CGFloat high = std::max(low, contentSize().height + inset.bottom - bounds().height());
  y = std::clamp(y, low, high);
  // Only with the keyboard up does keyboardFrame_ describe an edge that can cut a control.
  if (insetBeforeKeyboard_) y = offsetShowingControlsWhole(y, field, high);
  if (y != offset.y) setContentOffset(CGPointMake(offset.x, y), animated);
}

// Finds the controls crossing the keyboard's edge at y and tries to scroll just far enough to lift
// the lowest of them above it. A candidate is taken only if it stays within high, leaves the
// field's top visible and cuts no other control; otherwise y is returned unchanged.
CGFloat KeyboardAvoidingScrollView::offsetShowingControlsWhole(CGFloat y, const CGRect& field,
                                                               CGFloat high) {
  auto self = sharedSelf<UIView>();
  std::vector<CGRect> controls;
  collectControls(*this, self, controls);
  // How far below this view's top the keyboard's top lies: at offset y it
  // cuts the content at y + edge.
  const CGFloat edge = keyboardFrame_.minY() - convertRectToView(bounds(), nullptr).minY();
  const auto lowestCut = [&](CGFloat at) {
    std::optional<CGFloat> bottom;
    for (const CGRect& r : controls) {
      // Strict on both sides, so a control merely touching the edge is whole. The flush candidate
      // below relies on this, since it puts the control's bottom exactly on the edge.
      if (r.minY() < at + edge && at + edge < r.maxY())
        bottom = std::max(bottom.value_or(0), r.maxY());
    }
    return bottom;
  };
  const auto cut = lowestCut(y);
  if (!cut) return y;
  const CGFloat top = contentInset().top;
  // With the usual margin if the input keeps its place in view, else flush.
  for (const CGFloat margin : {kFieldMargin, CGFloat{0}}) {
    // With edge 264 and y 76 the cut is at 340, through a button from 335 to 379. The margin gives
    // 379 + 10 - 264 = 125, cutting at 389; if another button spans 385 to 420, the flush try
    // gives 115, cutting at 379 and clearing both.
    const CGFloat candidate = *cut + margin - edge;
    if (candidate > high || field.minY() < candidate + top) continue;
    if (!lowestCut(candidate)) return candidate;
  }
  return y;
}

void KeyboardAvoidingScrollView::collectControls(const UIView& view,
                                                 const std::shared_ptr<UIView>& self,
                                                 std::vector<CGRect>& into) {
  for (const auto& sub : view.subviews()) {
    // Skips the whole subtree, as nothing inside a hidden or transparent view can be seen.
    if (sub->isHidden() || sub->alpha() < 0.01) continue;
    // Buttons and the like; an input cut by the edge is a field the user
    // has not chosen, scrolled to like any content.
    if (dynamic_cast<const UIControl*>(sub.get()) && !isTextInput(sub)) {
      into.push_back(sub->convertRectToView(sub->bounds(), self));
    }
    // Descends into controls as well, so a control nested in another is collected separately.
    collectControls(*sub, self, into);
  }
}

void KeyboardAvoidingScrollView::touchesEnded(const UITouchSet& touches,
                                              const std::shared_ptr<UIEvent>& event) {
  bool onInput = false;
  for (const auto& touch : touches) onInput = onInput || isTextInput(touch->view());
  // One touch on an input is enough to keep editing; a set without any resigns the first responder
  // before the base class handles the touches.
  if (!onInput) endEditing(true);
  UIScrollView::touchesEnded(touches, event);
}
