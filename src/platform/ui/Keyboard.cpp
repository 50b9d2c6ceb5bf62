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

nlohmann::json rectJSON(const CGRect& r) {
  return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

bool textInputIsFirstResponder() {
  return dynamic_cast<UIKeyInput*>(UIResponder::currentFirstResponder().get()) != nullptr;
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

std::shared_ptr<UIView> Keyboard::shownView() {
  if (!visible_) return nullptr;
  if (!view_) view_ = UIView::make<KeyboardView>(frame());
  view_->setFrame(frame());
  return view_;
}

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

void Keyboard::textInputDidBecomeFirstResponder(const std::shared_ptr<UIView>&) {
  shared()->show();
}

void Keyboard::textInputDidResignFirstResponder(const std::shared_ptr<UIView>&) {
  shared()->inputDidResign();
}

void Keyboard::inputDidResign() {
  // Inside another responder's taking over, the next pass knows whether a
  // text input took the keyboard; otherwise it goes now, as on the phone,
  // so its frame change comes before whatever the resigning code does next.
  if (UIResponder::isHandingOverFirstResponder()) return scheduleHideCheck();
  hideUnlessEditing();
}

CGRect Keyboard::frameAt(bool up) const {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat y = up ? screen.maxY() - height_ : screen.maxY();
  return CGRectMake(screen.minX(), y, screen.width(), height_);
}

void Keyboard::setHeightForTesting(CGFloat height) {
  if (height == height_) return;
  const CGRect before = frameAt(true);
  height_ = height;
  if (visible_) postFrames(UIKeyboardWillChangeFrameNotification, before, frameAt(true));
}

CGRect Keyboard::frame() const {
  return frameAt(visible_);
}

CGRect Keyboard::frameFromUserInfo(const nlohmann::json& userInfo, const char* key) {
  if (!userInfo.is_object() || !userInfo.contains(key)) return CGRectZero;
  const auto& r = userInfo[key];
  for (const char* part : {"x", "y", "width", "height"}) {
    if (!r.is_object() || !r.contains(part) || !r[part].is_number()) return CGRectZero;
  }
  return CGRectMake(r["x"].get<double>(), r["y"].get<double>(), r["width"].get<double>(),
                    r["height"].get<double>());
}

void Keyboard::show() {
  if (hideCheck_) RunLoop::main().cancel(std::exchange(hideCheck_, 0));
  if (visible_) return;
  visible_ = true;
  AnimationTimeline::cancel(slide_);
  post(UIKeyboardWillChangeFrameNotification, true);
  post(UIKeyboardWillShowNotification, true);
  finishAfterSlide(UIKeyboardDidShowNotification, true);
}

void Keyboard::scheduleHideCheck() {
  if (hideCheck_ && RunLoop::main().isScheduled(hideCheck_)) return;
  hideCheck_ = RunLoop::main().schedule(0, platform::weakBind(this, &Keyboard::hideUnlessEditing));
}

void Keyboard::hideUnlessEditing() {
  hideCheck_ = 0;
  if (!visible_ || textInputIsFirstResponder()) return;
  visible_ = false;
  AnimationTimeline::cancel(slide_);
  post(UIKeyboardWillChangeFrameNotification, false);
  post(UIKeyboardWillHideNotification, false);
  finishAfterSlide(UIKeyboardDidHideNotification, false);
}

void Keyboard::finishAfterSlide(const char* name, bool showing) {
  slide_ = AnimationTimeline::schedule(
      kAnimationDuration, platform::weakBind(this, &Keyboard::post, name, showing),
      showing ? "the keyboard sliding in" : "the keyboard sliding out");
}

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
