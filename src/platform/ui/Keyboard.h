// platform::Keyboard: the on-screen keyboard as the app sees it, through
// the phone's keyboard notifications.
//
// When a text input (text field, text view) becomes first responder with
// the keyboard down, "UIKeyboardWillShowNotification" is posted at once and
// "UIKeyboardDidShowNotification" kAnimationDuration later on the run
// loop's clock. When the first responder stops being a text input, the
// hide pair follows the same way: at once when an input resigns on its own,
// and at the next pass of the run loop when it resigns because another
// responder takes over, so that focus moving from one input to the next
// keeps the keyboard up.
// The keyboard is kHeight points tall at the bottom of the main screen
// unless a test sets another height (a Chinese input's 253, say).
// "UIKeyboardWillChangeFrameNotification" comes just before each will-show
// and will-hide, and alone when the height changes while the keyboard is up.
//
// User info of every post:
//   "UIKeyboardFrameBeginUserInfoKey", "UIKeyboardFrameEndUserInfoKey":
//       {"x": …, "y": …, "width": …, "height": …} in screen points
//       (readable with frameFromUserInfo());
//   "UIKeyboardAnimationDurationUserInfoKey": 0.25 (seconds);
//   "UIKeyboardAnimationCurveUserInfoKey": 7 (the phone's keyboard curve).
//
// It learns about text inputs from their begin- and end-editing
// notifications; the window or the UI driver may also tell it directly.
//
// While it is up, the screen shows it (a KeyboardView at its frame, drawn
// over the windows), so screens that make room for it are seen as on the
// phone. It shows the pad of the text input that has it (its keyboard type
// and return key type), and changes pad when focus moves to an input of
// another type. It covers the windows: a touch that comes down on it is
// the keyboard's (sendTouch), and its keys type into the input as the
// computer's keyboard does.
//
// Ownership: one shared instance (a platform::SharedObject), made by
// shared(); it follows text inputs from then on (a window's first root asks
// for it). Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UITextInputTraits.h"
#include "platform/ui/UITouch.h"

class UIView;

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardWillChangeFrameNotification =
    "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey =
    "UIKeyboardAnimationCurveUserInfoKey";

namespace platform {

template <class T>
class SharedObject;
class KeyboardView;

class Keyboard : public NSObject {
 public:
  static constexpr CGFloat kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;

  static std::shared_ptr<Keyboard> shared();
  // The shared instance if made, without making it.
  static std::shared_ptr<Keyboard> existing();

  // Up, or on its way up.
  bool isVisible() const { return visible_; }
  // Where the keyboard is (or is going), in screen points.
  CGRect frame() const;
  CGFloat height() const { return height_; }
  // What the screen shows while the keyboard is up, placed at its frame;
  // none while it is down.
  std::shared_ptr<UIView> shownView();
  // The keyboard type of the input it rose for (or last followed).
  UIKeyboardType keyboardType() const { return keyboardType_; }
  // Grows whenever what the keyboard shows changes: it rises or falls,
  // turns to another pad, or a key is held or let go.
  std::uint64_t appearanceCount() const;

  // One finger, in screen points. A touch that comes down on the keyboard
  // while it is up is the keyboard's: true, and the rest of that touch
  // (moves, the lift) must come here too; anything else answers false.
  bool sendTouch(UITouchPhase phase, CGPoint screenPoint);
  // Whether a touch is down on the keyboard.
  bool isTouched() const { return touched_; }
  // Another keyboard (an input mode with a candidate bar): while it is up,
  // the frame change is announced at once.
  void setHeightForTesting(CGFloat height);

  // A frame written in the user info's shape; the zero rect when malformed.
  static CGRect frameFromUserInfo(const nlohmann::json& userInfo, const char* key);

  Keyboard();
  ~Keyboard() override;

 private:
  static SharedObject<Keyboard>& slot();
  void startObserving();
  void show();
  void followFirstResponder();
  KeyboardView& view();
  void inputDidResign();
  void scheduleHideCheck();
  void hideUnlessEditing();
  void post(const char* name, bool showing);
  void postFrames(const char* name, const CGRect& begin, const CGRect& end);
  CGRect frameAt(bool up) const;
  void finishAfterSlide(const char* name, bool showing);

  bool visible_ = false;
  bool touched_ = false;
  CGFloat height_ = kHeight;
  UIKeyboardType keyboardType_ = UIKeyboardType::Default;
  std::uint64_t risings_ = 0;
  std::shared_ptr<KeyboardView> view_;
  std::uint64_t slide_ = 0;
  std::uint64_t hideCheck_ = 0;
};

}  // namespace platform
