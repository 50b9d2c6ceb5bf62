// shell::DesktopWindow: the app on the desktop, in an SDL2 window the size
// of the screen (375 × 667 points; 2 pixels a point when the display has
// room, else 1 — TALVENOR_WINDOW_SCALE=1 or 2 decides instead).
//
// SDL2 is loaded when the first window opens (never in a headless run).
//
// It runs the main run loop and SDL's events together: it waits for SDL
// events until the loop's next work is due, and work posted from other
// threads wakes the wait. The screen is drawn again whenever a window's
// tree changes (or the drawn keyboard, or a spinner turns). Input: a click
// is a tap and a drag a pan or swipe (touches through the windows' hit
// testing; a finger on a touch screen arrives as the same clicks); a click
// that comes down on the drawn keyboard is the keyboard's, and its keys type
// as the computer's keyboard does; the wheel scrolls the scroll view under
// the pointer; typed text and the input method's composition go to the
// first responder (a composition makes the keyboard language "zh-Hans", the
// phone's Chinese keyboard, as kInputMethodLanguage), Backspace deletes, Return is the return key;
// F5 sends the app to the background and back; F6 delivers the remote notification in
// $TALVENOR_PUSH_FILE (else ./push.json); F7, held, holds the chat's record button as a finger
// would. Closing the window terminates the app.
//
// Ownership: one per process, owned by main (std::unique_ptr). Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace shell {

class DesktopWindow {
 public:
  // Whether there is a display to open a window on: DISPLAY or
  // WAYLAND_DISPLAY set, a video driver chosen with SDL_VIDEODRIVER, or else
  // the console's own display, which the window then uses. Loads SDL2 only
  // when none is named.
  static bool displayAvailable();
  // The one line a start without a display and without --headless prints.
  // The keyboard language while an input method is in use.
  static constexpr const char* kInputMethodLanguage = "zh-Hans";
  static constexpr const char* kNoDisplayMessage =
      "talvenor: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
      "run headless instead: talvenor --headless --script FILE --shots DIR";

  // None, with `error` saying why, when there is no display to open on.
  static std::unique_ptr<DesktopWindow> open(std::string& error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Runs the app until the window closes; returns the exit status.
  // `beforeFirstInput` runs once, before the first click, wheel turn or key
  // reaches the app.
  int run(std::function<void()> beforeFirstInput = {});

  struct Impl;

 private:
  explicit DesktopWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
