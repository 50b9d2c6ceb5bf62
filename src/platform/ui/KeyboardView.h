// platform::KeyboardView: the on-screen keyboard as the screen shows it while
// platform::Keyboard is up, drawn as the phone draws it for the text input
// that has it: the letter pad (with its "123" and "#+=" pages) for text, the
// 3 × 4 digit grid for a number pad, with "+*#" for a phone pad and "." for
// a decimal pad (KeyboardLayout.h). The return key shows the input's return
// key type ("完成", "发送", …).
//
// Its keys answer a finger as the phone's do, and type as the computer's
// keyboard types (platform::KeyboardTyping): a character, space or return
// goes in when the finger lifts on that key (the key under the finger is
// the one held, so a finger that slides types the key it lifts on); the
// delete key deletes as it comes down and again every kRepeatInterval after
// kRepeatDelay while held; shift makes the next letter upper-case; a page
// key turns to its page. The key held is drawn pressed.
//
// Each key is a subview with the accessibility id keyboardKeyIdentifier()
// gives ("keyboard.key.5", "keyboard.delete"), so the UI driver finds it.
//
// Ownership: made and held by platform::Keyboard, which places it at its
// frame and hands it the touches that land there; the renderer draws it
// over the windows of a screen. Thread: main.
#pragma once

#include <cstdint>

#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/UIView.h"

namespace platform {

class KeyboardView : public UIView {
 public:
  static constexpr double kRepeatDelay = 0.5;
  static constexpr double kRepeatInterval = 0.1;

  using UIView::UIView;
  ~KeyboardView() override;

  // The pad a text input of `type` opens on, shift off, nothing held.
  void showFor(UIKeyboardType type, UIReturnKeyType returnKey);
  KeyboardPad pad() const { return pad_; }
  bool isShifted() const { return shifted_; }
  UIReturnKeyType returnKeyType() const { return returnKey_; }

  // One finger, in this view's coordinates. A touch that begins outside
  // the keys (the margins) holds the nearest one, as the phone's does.
  void touchBegan(CGPoint point);
  void touchMoved(CGPoint point);
  void touchEnded(CGPoint point);
  // The keyboard went away under the finger: nothing more is typed.
  void touchCancelled();

  // Grows with every change of what the keyboard shows (a page, shift, a
  // key held down), so a window knows to draw it again.
  std::uint64_t appearanceCount() const { return appearance_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  void rebuildKeys();
  // The key view a finger at `point` holds; none outside the view.
  std::shared_ptr<UIView> keyAt(CGPoint point);
  void hold(const std::shared_ptr<UIView>& key);
  void act(const KeyboardKey& key);
  void repeatDelete();
  void stopRepeating();
  void changed();

  KeyboardPad pad_ = KeyboardPad::Letters;
  UIReturnKeyType returnKey_ = UIReturnKeyType::Default;
  bool shifted_ = false;
  std::shared_ptr<UIView> held_;
  std::uint64_t repeat_ = 0;
  std::uint64_t appearance_ = 0;
};

}  // namespace platform
