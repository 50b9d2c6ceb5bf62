// platform::KeyboardView: the on-screen keyboard as the screen shows it while
// platform::Keyboard is up: a grey pad of plain keys (three letter rows, then
// "123", space and return) filling the keyboard's frame. It is only drawn:
// the desktop types with its own keyboard, so the keys answer no touches.
//
// Ownership: made and held by platform::Keyboard, which places it at its
// frame; the renderer draws it over the windows of a screen. Thread: main.
#pragma once

#include "platform/ui/UIView.h"

namespace platform {

class KeyboardView : public UIView {
 public:
  using UIView::UIView;

  void layoutSubviews() override;

 protected:
  void setUp() override;
};

}  // namespace platform
