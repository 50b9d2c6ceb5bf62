/*
 * Raises and lowers the on-screen keyboard as text inputs gain and lose focus, and announces each
 * change through notifications. Begin-editing notifications lead to show(), end-editing ones
 * through inputDidResign() to hideUnlessEditing(), either at once or by a check on the run loop.
 * Both flip visible_ first, then post the will notifications and leave the did notification to a
 * timer held in slide_. Frames are computed from visible_ and height_ on demand, so nothing has to
 * keep a stored rectangle in step. Touches go to a KeyboardView made on first need.
 */
#include "platform/ui/Keyboard.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace platform {

namespace {

// The phone's keyboard animation curve, as apps copy it into their own animations.
constexpr int kKeyboardCurve = 7;

// frameFromUserInfo() reads these four names back, so the two must change together.
nlohmann::json rectJSON(const CGRect& r) {
  return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

// Tests for UIKeyInput, so a responder that is neither a text field nor a text view can still hold
// the keyboard up.
bool textInputIsFirstResponder() {
  return dynamic_cast<UIKeyInput*>(UIResponder::currentFirstResponder().get()) != nullptr;
}

struct InputTraits {
  UIKeyboardType keyboard = UIKeyboardType::Default;
  UIReturnKeyType returnKey = UIReturnKeyType::Default;
};

// A responder that is neither a text field nor a text view, or no responder at all, gets the
// default pad and return key.
InputTraits firstResponderTraits() {
  const auto responder = UIResponder::currentFirstResponder();
  if (const auto* field = dynamic_cast<const UITextField*>(responder.get())) {
    return {field->keyboardType(), field->returnKeyType()};
  }
  if (const auto* text = dynamic_cast<const UITextView*>(responder.get())) {
    return {text->keyboardType(), text->returnKeyType()};
  }
  return {};
}

}  // namespace

Keyboard::Keyboard() = default;

Keyboard::~Keyboard() {
  AnimationTimeline::cancel(slide_);
  if (hideCheck_) RunLoop::main().cancel(hideCheck_);
}

SharedObject<Keyboard>& Keyboard::slot() {
  static SharedObject<Keyboard> slot({
      .stage = SharedObjectStage::Service,
      .didMake = [](Keyboard& made) { made.startObserving(); },
  });
  return slot;
}

std::shared_ptr<Keyboard> Keyboard::shared() {
  return slot().get();
}

std::shared_ptr<Keyboard> Keyboard::existing() {
  return slot().existing();
}

// Made lazily with the frame of that moment. On a first show() that is still the lowered frame,
// because followFirstResponder() runs before visible_ is set; shownView() and sendTouch()
// therefore place the view again before using it.
KeyboardView& Keyboard::view() {
  if (!view_) view_ = UIView::make<KeyboardView>(frame());
  return *view_;
}

std::shared_ptr<UIView> Keyboard::shownView() {
  if (!visible_) return nullptr;
  view().setFrame(frame());
  return view_;
}

// Sums the rises and falls counted here with the view's own changes. The view is never replaced
// once made, so the sum does not drop back.
std::uint64_t Keyboard::appearanceCount() const {
  return risings_ + (view_ ? view_->appearanceCount() : 0);
}

void Keyboard::followFirstResponder() {
  const InputTraits traits = firstResponderTraits();
  keyboardType_ = traits.keyboard;
  view().showFor(traits.keyboard, traits.returnKey);
}

// A touch belongs to the keyboard from a Began inside the raised frame until its Ended or
// Cancelled, and touched_ carries that between calls. Later phases are accepted wherever the
// finger goes, even after the keyboard has gone down, so the windows below never receive half a
// touch.
bool Keyboard::sendTouch(UITouchPhase phase, CGPoint screenPoint) {
  if (phase == UITouchPhase::Began) {
    if (!visible_ || !frame().contains(screenPoint)) return false;
    touched_ = true;
  }
  if (!touched_) return false;
  auto& keys = view();
  keys.setFrame(frame());
  // With the keyboard's top at 264, a touch at screen y 300 becomes 36 in the view.
  const CGPoint local{screenPoint.x - frame().minX(), screenPoint.y - frame().minY()};
  // The rest of a touch whose keyboard went down meanwhile types nothing.
  switch (phase) {
    case UITouchPhase::Began:
      keys.touchBegan(local);
      break;
    case UITouchPhase::Moved:
    case UITouchPhase::Stationary:
      if (visible_) keys.touchMoved(local);
      break;
    case UITouchPhase::Ended:
      touched_ = false;
      if (visible_) {
        keys.touchEnded(local);
      } else {
        keys.touchCancelled();
      }
      break;
    case UITouchPhase::Cancelled:
      touched_ = false;
      keys.touchCancelled();
      break;
  }
  return true;
}

// Run once from the didMake hook in slot(). Text fields and text views share the same two
// handlers, so moving focus between the two kinds behaves like moving within one.
void Keyboard::startObserving() {
  auto& center = NSNotificationCenter::defaultCenter();
  auto weak = weakSelf<Keyboard>();
  auto began = platform::weakBind(this, &Keyboard::show);
  auto ended = platform::weakBind(this, &Keyboard::inputDidResign);
  center.addObserver(weak, UITextFieldTextDidBeginEditingNotification, began);
  center.addObserver(weak, UITextViewTextDidBeginEditingNotification, began);
  center.addObserver(weak, UITextFieldTextDidEndEditingNotification, ended);
  center.addObserver(weak, UITextViewTextDidEndEditingNotification, ended);
}

void Keyboard::inputDidResign() {
  // Inside another responder's taking over, the next pass knows whether a
  // text input took the keyboard; otherwise it goes now, as on the phone,
  // so its frame change comes before whatever the resigning code does next.
  if (UIResponder::isHandingOverFirstResponder()) return scheduleHideCheck();
  hideUnlessEditing();
}

// Both positions have the same size and differ only in y: on a screen 480 points high, a 216-point
// keyboard sits at 264 when up and at 480, just past the bottom edge, when down.
CGRect Keyboard::frameAt(bool up) const {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat y = up ? screen.maxY() - height_ : screen.maxY();
  return CGRectMake(screen.minX(), y, screen.width(), height_);
}

void Keyboard::setHeightForTesting(CGFloat height) {
  if (height == height_) return;
  // Taken before height_ changes, since frameAt() reads it. Going from 216 to 253 on a 480-point
  // screen announces a move from y 264 to 227. While the keyboard is down the height is just
  // stored for the next rise.
  const CGRect before = frameAt(true);
  height_ = height;
  if (visible_) postFrames(UIKeyboardWillChangeFrameNotification, before, frameAt(true));
}

CGRect Keyboard::frame() const {
  return frameAt(visible_);
}

CGRect Keyboard::frameFromUserInfo(const nlohmann::json& userInfo, const char* key) {
  // Everything is checked before it is read: indexing a const json object with an absent key is
  // undefined, and get<double>() throws on a value that is not a number.
  if (!userInfo.is_object() || !userInfo.contains(key)) return CGRectZero;
  const auto& r = userInfo[key];
  for (const char* part : {"x", "y", "width", "height"}) {
    if (!r.is_object() || !r.contains(part) || !r[part].is_number()) return CGRectZero;
  }
  return CGRectMake(r["x"].get<double>(), r["y"].get<double>(), r["width"].get<double>(),
                    r["height"].get<double>());
}

void Keyboard::show() {
  // Focus has arrived at an input, so a hide check left by the previous one is dropped before it
  // can run.
  if (hideCheck_) RunLoop::main().cancel(std::exchange(hideCheck_, 0));
  // Focus moving on while the keyboard is up shows the next input's pad.
  followFirstResponder();
  if (visible_) return;
  // Set before posting, so an observer that asks for frame() gets the place the keyboard is
  // heading for.
  visible_ = true;
  ++risings_;
  // Rising during a fall drops the pending did-hide, which would otherwise arrive after this
  // will-show.
  AnimationTimeline::cancel(slide_);
  post(UIKeyboardWillChangeFrameNotification, true);
  post(UIKeyboardWillShowNotification, true);
  finishAfterSlide(UIKeyboardDidShowNotification, true);
}

void Keyboard::scheduleHideCheck() {
  // Several resignations in one pass share a single check.
  if (hideCheck_ && RunLoop::main().isScheduled(hideCheck_)) return;
  hideCheck_ = RunLoop::main().schedule(0, platform::weakBind(this, &Keyboard::hideUnlessEditing));
}

// Reached directly or as the scheduled check, so the first responder is looked up now rather than
// assumed from the resignation that led here.
void Keyboard::hideUnlessEditing() {
  hideCheck_ = 0;
  if (!visible_ || textInputIsFirstResponder()) return;
  visible_ = false;
  ++risings_;
  // A finger still on a key types nothing more.
  if (view_) view_->touchCancelled();
  AnimationTimeline::cancel(slide_);
  post(UIKeyboardWillChangeFrameNotification, false);
  post(UIKeyboardWillHideNotification, false);
  finishAfterSlide(UIKeyboardDidHideNotification, false);
}

// The name is kept as a bare pointer until the slide ends, so it must be a constant that outlives
// it. The frames are worked out when the timer fires, so a height changed during the slide shows
// in the did notification.
void Keyboard::finishAfterSlide(const char* name, bool showing) {
  slide_ = AnimationTimeline::schedule(
      kAnimationDuration, platform::weakBind(this, &Keyboard::post, name, showing),
      showing ? "the keyboard sliding in" : "the keyboard sliding out");
}

// Begin is the opposite state's frame, whatever visible_ says: showing goes from the lowered frame
// to the raised one, hiding the other way.
void Keyboard::post(const char* name, bool showing) {
  postFrames(name, frameAt(!showing), frameAt(showing));
}

void Keyboard::postFrames(const char* name, const CGRect& begin, const CGRect& end) {
  const nlohmann::json userInfo = {
      {UIKeyboardFrameBeginUserInfoKey, rectJSON(begin)},
      {UIKeyboardFrameEndUserInfoKey, rectJSON(end)},
      {UIKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
      {UIKeyboardAnimationCurveUserInfoKey, kKeyboardCurve},
  };
  NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, userInfo);
}

}  // namespace platform
