// platform::UIDriver: drives the app's windows the way a person would, for
// the tests and for `talvenor --headless`.
//
// It finds views by the text they show or by accessibility id, taps them
// (or a point of the window, for views with neither) through hit testing
// (so a hidden or covered view cannot be tapped), types
// into the first responder one character at a time, swipes, waits and takes
// shots of the screen. Before a tap, typing, a swipe or an application
// event it waits for the run loop to settle (the windows laid out, nothing
// ready to run, no step scheduled, such as a list's moment before it asks
// for its rows, and no busy probe: animations, scrolling, exchanges in
// flight and pictures on the image workers), at most the settle time-out;
// a loop still busy then fails the step, naming what kept it busy.
// A wait for a text does not settle: it succeeds as soon as the text shows,
// busy or not. A shot settles at most kShotSettleSeconds and then draws what
// is on screen, so a toast shown while a request stalls is in the picture.
// Waiting works on both clocks: on the manual clock it advances time in small
// steps up to the time-out; on the system clock it runs the loop in real
// time.
//
// Texts: a view shows the texts visibleTextsOf() gives (labels, button
// titles, a field's text or else its placeholder, a text view's text, the
// accessibility label, a web view's page texts, one per element holding
// text). A view matches a text that equals one of its texts; when no view does, one
// whose text contains it. Views are searched front to back, the frontmost
// window first. A tap on a text inside a web page goes to the centre of the
// element showing it, which the web view tells.
//
// Ownership: a plain object owned by its user; it holds its window weakly.
// Thread: main.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

class UIImage;
class UIView;
class UIWindow;

namespace platform {

// What a step came to: done, or the reason it could not be done.
struct DriverResult {
  std::string failure;  // empty: done

  bool ok() const { return failure.empty(); }
  explicit operator bool() const { return ok(); }
  static DriverResult done() { return {}; }
  static DriverResult failed(std::string reason) { return {std::move(reason)}; }
};

// The texts `view` itself shows (not its subviews').
std::vector<std::string> visibleTextsOf(const UIView& view);

// How long a shot waits for the screen to settle: long enough for a screen
// transition or a fade to end, shorter than any toast shows.
inline constexpr double kShotSettleSeconds = 1;

class UIDriver {
 public:
  enum class Direction { Left, Right, Up, Down };

  // Drives the application's visible windows.
  UIDriver();
  // Drives `window` alone, whether or not the application knows it.
  explicit UIDriver(const std::shared_ptr<UIWindow>& window);
  ~UIDriver();
  UIDriver(const UIDriver&) = delete;
  UIDriver& operator=(const UIDriver&) = delete;

  // Time limits: how long the loop may stay busy before a step, and the
  // manual clock's step while waiting.
  void setSettleTimeout(double seconds) { settleTimeout_ = seconds; }
  void setClockStep(double seconds) { clockStep_ = seconds; }

  // --- finding (no waiting) ---
  // Visible views showing `text`, frontmost first (exact matches, else containing ones).
  std::vector<std::shared_ptr<UIView>> viewsWithText(std::string_view text) const;
  std::shared_ptr<UIView> viewWithText(std::string_view text) const;
  std::shared_ptr<UIView> viewWithId(std::string_view identifier) const;
  // On screen: in a shown window, neither it nor an ancestor hidden or
  // transparent, and some of it inside every clipping ancestor.
  bool isVisible(const UIView& view) const;

  // --- steps ---
  // The first visible view showing `text` that a touch at its centre reaches.
  DriverResult tap(std::string_view text);
  DriverResult tapId(std::string_view identifier);
  // A finger held at the centre of what a tap would touch for `seconds` (the
  // clock moves on meanwhile, so long presses begin), then lifted there.
  DriverResult press(std::string_view text, double seconds);
  DriverResult pressId(std::string_view identifier, double seconds);
  // A touch at `point` of the driven window (the key window when driving
  // the application), in points, received by whatever view hit testing
  // finds there in the frontmost window: masks and pictures without text.
  DriverResult tapAt(CGPoint point);
  // Each character (what one key of a keyboard types: an emoji with its
  // modifiers and joins, a flag, a letter with its accents) through one
  // insertText, so delegates see every one whole; "\n" is the return key.
  DriverResult type(std::string_view text);
  // Empties the field that has the keyboard as a held delete key would:
  // backwards from the cursor, through the field's own checks.
  DriverResult clearText();
  // Across the view with accessibility id `identifier`, or the frontmost window.
  DriverResult swipe(Direction direction, std::string_view identifier = {});
  DriverResult waitForText(std::string_view text, double timeout);
  // Until the run loop settles (see above), at most the settle time-out.
  DriverResult settle();
  DriverResult settle(double timeout);
  // Lets `seconds` pass: advances the manual clock, or runs the loop that
  // long in real time.
  void passTime(double seconds);

  // --- the application ---
  DriverResult enterBackground();
  DriverResult enterForeground();
  // `payload` is the notification's JSON text.
  DriverResult deliverRemoteNotification(std::string_view payload);
  DriverResult openURL(const std::string& url);

  // --- shots ---
  // The screen as drawn now (every visible window, or the driven window).
  std::shared_ptr<UIImage> shot();
  // Settles at most kShotSettleSeconds, then writes the screen as a PNG at
  // the screen's scale, compressed fast. `stillBusy`, when given, receives
  // what was still busy when the picture was taken (empty when the loop had
  // settled).
  DriverResult shot(const std::filesystem::path& file, std::string* stillBusy = nullptr);

  // Runs the loop until `done` answers true or `timeout` seconds pass (on
  // the manual clock: of its time).
  bool waitUntil(const std::function<bool()>& done, double timeout);

 private:
  // Taps views the test holds (tests/support).
  friend class UIDriverTestApi;
  std::vector<std::shared_ptr<UIWindow>> windows() const;  // back to front
  // Whose coordinates tapAt() takes: the driven window, else the key
  // window, else the frontmost shown one.
  std::shared_ptr<UIWindow> referenceWindow() const;
  // Why a touch at the centre of `view` (or of where it shows `text`) would
  // not reach it; empty if it would.
  std::string whyNotTappable(const std::shared_ptr<UIView>& view,
                             std::shared_ptr<UIWindow>* receiver, CGPoint* point,
                             std::string_view text = {}) const;
  // Why no visible view has `identifier`: one that is there, shown, but
  // lies beyond the window or its scroll view's visible part says so.
  std::string missingId(std::string_view identifier) const;
  std::shared_ptr<UIWindow> frontWindowAt(CGPoint screenPoint, std::shared_ptr<UIView>* hit) const;
  // The first candidate a touch reaches, down and up at its centre, held
  // `seconds` in between.
  DriverResult touchText(std::string_view text, double seconds);
  DriverResult touchView(const std::shared_ptr<UIView>& view, double seconds);
  void touchDownUp(UIWindow& receiver, CGPoint point, double seconds);
  // A finger down on the drawn keyboard at `screen`, held `seconds`, lifted.
  void touchKeyboard(CGPoint screen, double seconds);

  bool explicitWindow_ = false;
  std::weak_ptr<UIWindow> window_;
  double settleTimeout_ = 30;
  double clockStep_ = 0.05;
};

}  // namespace platform
