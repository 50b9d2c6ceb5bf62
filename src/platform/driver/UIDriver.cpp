/*
 * Acts on the app's windows as a user would and answers each step with success or a readable
 * reason. A step such as a tap first settles the run loop, then looks for its view in the laid-out
 * windows from front to back, checks by hit testing that a finger would reach it, and sends the
 * touch to the receiving window. Points pass through three systems on the way: a view's own, its
 * window's, and the screen's, in which windows and the drawn keyboard are compared. The keyboard
 * is not among the windows, so searches and touches treat it apart. Waiting rests on waitUntil(),
 * which steps a manual clock or runs the loop in real time.
 */
#include "platform/driver/UIDriver.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {

// While the manual clock waits on another thread (an exchange in flight and
// nothing due soon), each step also gives that thread this much real time.
constexpr double kRealWaitPerStep = 0.01;
// A swipe: this many moves, one frame apart.
constexpr int kSwipeMoves = 10;
// The most deletions one clear makes.
constexpr int kMaxClearedCharacters = 10000;
// Ten swipe moves at this spacing take about 0.17 s of the loop's time.
constexpr double kFrame = 1.0 / 60;

// Monotonic, so a change of the wall clock cannot stretch or cut a wait. Only differences between
// two readings mean anything.
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A stream drops trailing zeros: 30.0 becomes "30 s", where std::to_string would give "30.000000".
std::string seconds(double value) {
  std::ostringstream out;
  out << value << " s";
  return out.str();
}

std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// What keeps the main loop busy, for messages.
std::string busyReport() {
  std::string text;
  for (const auto& reason : RunLoop::main().busyReasons()) {
    if (!text.empty()) text += "; ";
    text += reason;
  }
  // The reasons are gathered after a wait has already timed out, so by then the list can be empty.
  return text.empty() ? "nothing any more" : text;
}

std::string inQuotes(std::string_view text) {
  return "\u201c" + std::string(text) + "\u201d";
}

std::string className(const UIView& view) {
  const char* mangled = typeid(view).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer that the caller owns, hence free as the deleter. If
  // demangling fails, the mangled name is used, so a message still names something.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// "UIButton “登录”", "UIView #banner", "UIView" for messages.
std::string describe(const UIView& view) {
  std::string text = className(view);
  const auto texts = visibleTextsOf(view);
  if (!texts.empty()) return text + " " + inQuotes(texts.front());
  if (!view.accessibilityIdentifier().empty()) return text + " #" + view.accessibilityIdentifier();
  return text;
}

// Front to back: a view's subviews (frontmost first, each with its own
// subtree first) come before the view itself, the reverse of drawing order.
void walkFrontToBack(const std::shared_ptr<UIView>& view,
                     const std::function<void(const std::shared_ptr<UIView>&)>& visit) {
  // With subviews A (holding A1) and B, added in that order, the visits run B, A1, A and then the
  // parent. Callers that keep the first match rely on this order to get the frontmost view.
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) walkFrontToBack(*it, visit);
  visit(view);
}

// Windows are only shifted against the screen, never scaled: in a window at (0, 20) the point (10,
// 5) lies at (10, 25) on the screen. windowPoint() is the exact inverse.
CGPoint screenPoint(const UIWindow& window, CGPoint p) {
  const CGPoint origin = window.frame().origin;
  return {p.x + origin.x, p.y + origin.y};
}

CGPoint windowPoint(const UIWindow& window, CGPoint p) {
  const CGPoint origin = window.frame().origin;
  return {p.x - origin.x, p.y - origin.y};
}

// The part of `view` inside its window and every clipping ancestor, in the window's coordinates.
CGRect visibleRectInWindow(const UIView& view, const UIWindow& window) {
  // Converting to a null view gives window coordinates, so this rectangle and those of the
  // ancestors can be intersected directly.
  CGRect rect = view.convertRectToView(view.bounds(), nullptr);
  // Starts at the superview because a view's own clipping cuts its subviews, not itself. Ancestors
  // that do not clip are passed over, since content may stick out of them and still be seen.
  for (auto a = view.superview(); a; a = a->superview()) {
    if (a->clipsToBounds()) rect = rect.intersection(a->convertRectToView(a->bounds(), nullptr));
  }
  return rect.intersection(window.bounds());
}

// UTF-8 text as the characters a keyboard types one key at a time: an emoji
// with its skin tone, a flag, a family joined by ZWJ or a letter with its
// accents is one keystroke, so a field's cap takes or refuses it whole.
std::vector<std::string> keystrokes(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    // Characters are peeled off the end, so the list comes out backwards and is reversed below.
    // The loop ends because each pass shortens the text, which needs lastCharacterStart() to
    // return an index before the end of a text that is not empty.
    const std::size_t start = text::lastCharacterStart(text);
    out.emplace_back(text.substr(start));
    text = text.substr(0, start);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// The drawn keyboard while it is up; it lies over every window.
std::shared_ptr<UIView> shownKeyboard() {
  const auto keyboard = Keyboard::existing();
  return keyboard ? keyboard->shownView() : nullptr;
}

// False for any view while no keyboard is up. Callers use it to choose the keyboard's path before
// asking about windows.
bool isOnKeyboard(const UIView& view) {
  const auto keys = shownKeyboard();
  return keys && (&view == keys.get() || view.isDescendantOfView(keys));
}

// Where a point of the keyboard's view lies on the screen.
CGPoint keyboardScreenPoint(const UIView& view, CGPoint local) {
  // Call this only for a view that isOnKeyboard() has accepted: the keyboard's view is
  // dereferenced without a check.
  const auto keys = shownKeyboard();
  const CGPoint inKeys = view.convertPointToView(local, keys);
  return {inKeys.x + keys->frame().minX(), inKeys.y + keys->frame().minY()};
}

}  // namespace

// --- texts -------------------------------------------------------------------

std::vector<std::string> visibleTextsOf(const UIView& view) {
  // Order matters: what the view draws comes first and the accessibility label last, so
  // describe(), which takes the first entry, names a view by its drawn text where it has one.
  std::vector<std::string> texts;
  auto add = [&texts](const std::string& text) {
    if (!text.empty()) texts.push_back(text);
  };
  if (const auto* label = dynamic_cast<const UILabel*>(&view)) {
    add(label->text());
  } else if (const auto* button = dynamic_cast<const UIButton*>(&view)) {
    // An attributed title takes the place of the plain one; the two are not both reported.
    if (auto attributed = button->currentAttributedTitle()) {
      add(attributed->string());
    } else {
      add(button->currentTitle());
    }
  } else if (const auto* field = dynamic_cast<const UITextField*>(&view)) {
    // A placeholder counts only while the field is empty, as it is not on screen otherwise. For a
    // filled field the displayed text is matched, not the stored one.
    if (!field->text().empty()) {
      add(field->displayText());
    } else if (const auto& attributed = field->attributedPlaceholder()) {
      add(attributed->string());
    } else {
      add(field->placeholder());
    }
  } else if (const auto* textView = dynamic_cast<const UITextView*>(&view)) {
    add(textView->text());
  } else if (const auto* web = dynamic_cast<const UIWebView*>(&view)) {
    const std::string page = web->visibleText();
    // Splits the page into lines and drops empty ones. For "ab\ncd" the first end is 2, giving
    // "ab" and start 3; then find() returns npos, min() turns it into the size 5, "cd" is added
    // and start 6 ends the loop.
    for (std::size_t start = 0; start < page.size();) {
      const std::size_t end = std::min(page.find('\n', start), page.size());
      add(page.substr(start, end - start));
      start = end + 1;
    }
  }
  // Added for every kind of view, even if it equals the text above. A repeated entry does no harm,
  // because searches only ask whether some entry matches.
  add(view.accessibilityLabel());
  return texts;
}

// --- the driver --------------------------------------------------------------

UIDriver::UIDriver() = default;

// The window is not kept alive. Once it is gone windows() comes back empty, while explicitWindow_
// stays true so that the driver does not fall back to the application's windows.
UIDriver::UIDriver(const std::shared_ptr<UIWindow>& window)
    : explicitWindow_(true), window_(window) {}

UIDriver::~UIDriver() = default;

std::vector<std::shared_ptr<UIWindow>> UIDriver::windows() const {
  std::vector<std::shared_ptr<UIWindow>> shown;
  if (explicitWindow_) {
    // A driven window is listed even if it is hidden; isVisible() makes that test itself. The
    // application's windows are filtered here instead.
    if (auto w = window_.lock()) shown.push_back(w);
  } else {
    for (auto& w : UIApplication::sharedApplication()->windows()) {
      if (!w->isHidden()) shown.push_back(w);
    }
  }
  // Frames are what layout makes them, as they will be drawn.
  for (auto& w : shown) w->layoutIfNeeded();
  return shown;
}

bool UIDriver::isVisible(const UIView& view) const {
  // This comes before the window tests, which accept only views in windows(), and the keyboard is
  // not one of those. For a key only its own hidden flag is looked at.
  if (isOnKeyboard(view)) return !view.isHidden();
  auto window = view.window();
  if (!window || window->isHidden()) return false;
  const auto shown = windows();
  // A driver bound to one window must not see views of another, even if that one is on screen.
  if (std::find(shown.begin(), shown.end(), window) == shown.end()) return false;
  // Climbs from the view through its window. Each alpha is tested by itself, not multiplied: a
  // view at 0.05 inside a parent at 0.1 still counts as visible.
  for (const UIView* v = &view; v;) {
    if (v->isHidden() || v->alpha() < 0.01) return false;
    auto parent = v->superview();
    v = parent.get();
  }
  // Reads frames that the windows() call above has just laid out; measured earlier, they could be
  // stale.
  return !visibleRectInWindow(view, *window).isEmpty();
}

std::vector<std::shared_ptr<UIView>> UIDriver::viewsWithText(std::string_view text) const {
  std::vector<std::shared_ptr<UIView>> exact, containing;
  // Every text contains the empty one, so without this the search would return each visible view
  // that shows something.
  if (text.empty()) return exact;
  const auto shown = windows();
  for (auto w = shown.rbegin(); w != shown.rend(); ++w) {
    // A view goes into one list at most. The visibility test comes last because it lays out
    // windows and climbs the ancestors, which is worth doing only for a match.
    walkFrontToBack(*w, [&](const std::shared_ptr<UIView>& view) {
      const auto texts = visibleTextsOf(*view);
      const bool equal = std::find(texts.begin(), texts.end(), text) != texts.end();
      const bool contains = !equal && std::any_of(texts.begin(), texts.end(), [&](const auto& t) {
        return t.find(text) != std::string::npos;
      });
      if ((equal || contains) && isVisible(*view)) (equal ? exact : containing).push_back(view);
    });
  }
  // One exact match discards the partial ones: searching "OK" with "OK" and "OK now" on screen
  // gives only the first view, and "OK now" is found only when no view shows exactly "OK".
  return exact.empty() ? containing : exact;
}

std::shared_ptr<UIView> UIDriver::viewWithText(std::string_view text) const {
  auto views = viewsWithText(text);
  return views.empty() ? nullptr : views.front();
}

namespace {

// Whether `front` is drawn over `back`: below their nearest common ancestor,
// front's branch comes later among the subviews.
bool drawnInFrontOf(const UIView& front, const UIView& back) {
  // Both chains run from the view up to its root, so reading them in reverse walks down from the
  // root.
  std::vector<const UIView*> frontChain, backChain;
  for (const UIView* v = &front; v; v = v->superview().get()) frontChain.push_back(v);
  for (const UIView* v = &back; v; v = v->superview().get()) backChain.push_back(v);
  auto f = frontChain.rbegin();
  auto b = backChain.rbegin();
  // Different roots mean there is no common ancestor, hence no sibling order to compare.
  if (f == frontChain.rend() || b == backChain.rend() || *f != *b) return false;
  // Goes down while the next step is the same view in both chains; afterwards f and b both stand
  // on the nearest common ancestor.
  while (std::next(f) != frontChain.rend() && std::next(b) != backChain.rend() &&
         *std::next(f) == *std::next(b)) {
    ++f;
    ++b;
  }
  // One view is an ancestor of the other, or they are the same view, so there are no two branches
  // to compare.
  if (std::next(f) == frontChain.rend() || std::next(b) == backChain.rend()) return false;
  const auto& siblings = (*f)->subviews();
  auto indexOf = [&siblings](const UIView* v) {
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i].get() == v) return i;
    }
    return siblings.size();
  };
  // With subviews [background, caption], a front view in caption has index 1 and a back view in
  // background has 0, so the answer is true.
  return indexOf(*std::next(f)) > indexOf(*std::next(b));
}

}  // namespace

std::shared_ptr<UIView> UIDriver::viewWithId(std::string_view identifier) const {
  // A view without an identifier holds an empty one, so an empty search would match such views.
  if (identifier.empty()) return nullptr;
  std::shared_ptr<UIView> found;
  auto shown = std::vector<std::shared_ptr<UIView>>();
  for (const auto& w : windows()) shown.push_back(w);
  // The keyboard's keys come first: it lies in front of every window.
  if (auto keys = shownKeyboard()) {
    keys->layoutIfNeeded();
    // Appended last because the loop below runs in reverse and so looks at it first.
    shown.push_back(keys);
  }
  for (auto w = shown.rbegin(); w != shown.rend() && !found; ++w) {
    walkFrontToBack(*w, [&](const std::shared_ptr<UIView>& view) {
      // The walk cannot be stopped early; the test of found keeps the first, frontmost match and
      // spares the remaining views the visibility check.
      if (!found && view->accessibilityIdentifier() == identifier && isVisible(*view)) found = view;
    });
  }
  return found;
}

std::string UIDriver::missingId(std::string_view identifier) const {
  const std::string name = "#" + std::string(identifier);
  // This general answer stands unless a view with the identifier gives a more exact one below. It
  // is meant to be asked after viewWithId() has found nothing.
  std::string reason = "no visible view has id " + name;
  if (identifier.empty()) return reason;
  const auto shown = windows();
  bool found = false;
  for (auto w = shown.rbegin(); w != shown.rend() && !found; ++w) {
    walkFrontToBack(*w, [&](const std::shared_ptr<UIView>& view) {
      if (found || view->accessibilityIdentifier() != identifier) return;
      for (const UIView* v = view.get(); v; v = v->superview().get()) {
        // Hidden or transparent on purpose: the general reason stays, and found stays false so
        // that another view with the same identifier can still explain itself.
        if (v->isHidden() || v->alpha() < 0.01) return;
      }
      found = true;
      const CGRect at = view->convertRectToView(view->bounds(), nullptr);
      if (at.isEmpty()) {
        reason = name + " has no size";
        return;
      }
      // A view that touches the window and still was not visible must be cut away by a clipping
      // ancestor, such as a scroll view. One at x 400 in a window 320 wide does not touch it and
      // is reported with its position.
      reason = at.intersects((*w)->bounds())
                   ? name + " is scrolled out of view (swipe to bring it in)"
                   : name + " is off screen (at " + number(at.minX()) + "," + number(at.minY()) +
                         ", outside the window)";
    });
  }
  return reason;
}

std::shared_ptr<UIWindow> UIDriver::frontWindowAt(CGPoint screen,
                                                  std::shared_ptr<UIView>* hit) const {
  const auto shown = windows();
  for (auto w = shown.rbegin(); w != shown.rend(); ++w) {
    // A window whose hit test gives nothing lets the touch through to the window behind it. When
    // no window takes the point, the caller's hit stays as it was.
    if (auto h = (*w)->hitTest(windowPoint(**w, screen), nullptr)) {
      if (hit) *hit = h;
      return *w;
    }
  }
  return nullptr;
}

std::string UIDriver::whyNotTappable(const std::shared_ptr<UIView>& view,
                                     std::shared_ptr<UIWindow>* receiver, CGPoint* point,
                                     std::string_view text) const {
  // The checks run from general to specific, and the first that fails supplies the message, worded
  // to follow the view's description. receiver and point are written only on success, and either
  // may be null. Keyboard keys do not belong here; touchView() handles them before calling.
  auto window = view->window();
  if (!window) return "is not in a window";
  if (!isVisible(*view)) return "is not visible";
  const CGRect& b = view->bounds();
  CGPoint local{b.midX(), b.midY()};
  // A page is one view with many texts, so its own centre would say nothing about the text asked
  // for. The text's box is used instead, provided its centre lies in the part of the page in view.
  if (const auto* web = dynamic_cast<const UIWebView*>(view.get()); web && !text.empty()) {
    const auto box = web->rectOfText(text);
    if (!box) return "shows " + inQuotes(text) + " nowhere on its page";
    local = {box->midX(), box->midY()};
    if (!b.contains(local))
      return "shows " + inQuotes(text) + " outside the part of its page in view";
  }
  const CGPoint centre = view->convertPointToView(local, nullptr);
  // A view scrolled or laid out beyond the window: no finger reaches it,
  // and saying so points at the swipe that brings it in.
  if (!window->bounds().contains(centre)) {
    return "is off screen (its centre at " + number(centre.x) + "," + number(centre.y) +
           " lies outside the window)";
  }
  // The drawn keyboard lies over every window, as on the phone.
  if (const auto keyboard = Keyboard::existing();
      keyboard && keyboard->isVisible() &&
      keyboard->frame().contains(screenPoint(*window, centre))) {
    return "is covered by the keyboard (its centre at " + number(centre.x) + "," +
           number(centre.y) + ")";
  }
  std::shared_ptr<UIView> hit;
  auto front = frontWindowAt(screenPoint(*window, centre), &hit);
  if (!front) return "takes no touches";
  if (front != window) return "is covered by another window (" + describe(*hit) + ")";
  // Landing on a descendant counts as well: a touch on a button may well hit the label inside it.
  bool reaches = hit == view || hit->isDescendantOfView(view);
  if (!reaches && view->isDescendantOfView(hit)) {
    // The touch passes through views that take no touches to the nearest
    // one that does, but only where every view on the way contains it.
    reaches = true;
    // Climbs from the view up to, but not including, the one that was hit. Hit testing does not
    // enter a view that does not contain the point, so a single such ancestor means the touch
    // never came through this branch.
    for (auto v = view; v && v != hit; v = v->superview()) {
      if (!v->pointInside(v->convertPointFromView(centre, nullptr), nullptr)) {
        return "lies outside " + describe(*v) + ", where touches do not reach";
      }
    }
  }
  if (!reaches && !view->isUserInteractionEnabled() && drawnInFrontOf(*view, *hit)) {
    // Text that takes no touches over a view beside it (a bubble's caption
    // over its background): the finger lands on what lies beneath.
    reaches = true;
  }
  if (!reaches) return "is covered by " + describe(*hit);
  if (receiver) *receiver = front;
  if (point) *point = windowPoint(*front, screenPoint(*window, centre));
  return {};
}

DriverResult UIDriver::tap(std::string_view text) {
  return touchText(text, 0);
}

DriverResult UIDriver::tapId(std::string_view identifier) {
  return pressId(identifier, 0);
}

DriverResult UIDriver::press(std::string_view text, double seconds) {
  return touchText(text, seconds);
}

DriverResult UIDriver::pressId(std::string_view identifier, double seconds) {
  if (auto settled = settle(); !settled) return settled;
  // Looked up only after settling, since a busy loop may still add or move views. touchView()
  // settles again and then judges the view's position afresh.
  auto view = viewWithId(identifier);
  if (!view) return DriverResult::failed(missingId(identifier));
  return touchView(view, seconds);
}

DriverResult UIDriver::touchText(std::string_view text, double seconds) {
  if (auto settled = settle(); !settled) return settled;
  const auto candidates = viewsWithText(text);
  if (candidates.empty()) return DriverResult::failed("no visible view shows " + inQuotes(text));
  std::string firstReason;
  // Tries the candidates from the front until a touch reaches one: if two views show the same text
  // and the first is covered, the second is touched. If none can be reached, the reason given is
  // that of the frontmost.
  for (const auto& view : candidates) {
    std::shared_ptr<UIWindow> receiver;
    CGPoint point;
    const std::string reason = whyNotTappable(view, &receiver, &point, text);
    if (reason.empty()) {
      touchDownUp(*receiver, point, seconds);
      return DriverResult::done();
    }
    if (firstReason.empty()) firstReason = describe(*view) + " " + reason;
  }
  return DriverResult::failed(firstReason);
}

DriverResult UIDriver::touchView(const std::shared_ptr<UIView>& view, double seconds) {
  if (!view) return DriverResult::failed("no view to tap");
  if (auto settled = settle(); !settled) return settled;
  // Keys go straight to the keyboard at their centre. whyNotTappable() would look for them in the
  // application's windows, and it treats the keyboard as something that covers.
  if (isOnKeyboard(*view)) {
    const CGRect& b = view->bounds();
    touchKeyboard(keyboardScreenPoint(*view, {b.midX(), b.midY()}), seconds);
    return DriverResult::done();
  }
  std::shared_ptr<UIWindow> receiver;
  CGPoint point;
  if (auto reason = whyNotTappable(view, &receiver, &point); !reason.empty()) {
    return DriverResult::failed(describe(*view) + " " + reason);
  }
  touchDownUp(*receiver, point, seconds);
  return DriverResult::done();
}

void UIDriver::touchDownUp(UIWindow& receiver, CGPoint point, double seconds) {
  auto keep = receiver.sharedSelf<UIWindow>();  // the hold may close what the window shows
  receiver.sendTouch(UITouchPhase::Began, point);
  // The loop runs between touch down and lift, so timers that wait for a hold can fire. With 0
  // seconds both phases are sent back to back.
  if (seconds > 0) passTime(seconds);
  keep->sendTouch(UITouchPhase::Ended, point);
}

void UIDriver::touchKeyboard(CGPoint screen, double seconds) {
  const auto keyboard = Keyboard::existing();
  // If the keyboard does not take the touch down, there is nothing to hold or lift, so no time
  // passes and no Ended follows.
  if (!keyboard || !keyboard->sendTouch(UITouchPhase::Began, screen)) return;
  if (seconds > 0) passTime(seconds);
  keyboard->sendTouch(UITouchPhase::Ended, screen);
}

std::shared_ptr<UIWindow> UIDriver::referenceWindow() const {
  const auto shown = windows();
  if (shown.empty()) return nullptr;
  if (!explicitWindow_) {
    auto key = UIApplication::sharedApplication()->keyWindow();
    // The key window counts only while it is shown; a hidden one would give coordinates for
    // something not on screen.
    if (key && std::find(shown.begin(), shown.end(), key) != shown.end()) return key;
  }
  return shown.back();
}

DriverResult UIDriver::tapAt(CGPoint point) {
  if (auto settled = settle(); !settled) return settled;
  auto window = referenceWindow();
  if (!window) return DriverResult::failed("no window is shown");
  const std::string where = "(" + number(point.x) + ", " + number(point.y) + ")";
  if (!window->bounds().contains(point)) {
    return DriverResult::failed(where + " lies outside the window (" +
                                number(window->bounds().width()) + " × " +
                                number(window->bounds().height()) + ")");
  }
  // The point is given in the reference window, but another window may lie in front and receive
  // it. For a reference window at (0, 0) and a receiver at (20, 100), the point (50, 150) arrives
  // as (30, 50).
  const CGPoint screen = screenPoint(*window, point);
  if (const auto keyboard = Keyboard::existing();
      keyboard && keyboard->isVisible() && keyboard->frame().contains(screen)) {
    touchKeyboard(screen, 0);
    return DriverResult::done();
  }
  auto receiver = frontWindowAt(screen, nullptr);
  if (!receiver) return DriverResult::failed("nothing takes touches at " + where);
  const CGPoint local = windowPoint(*receiver, screen);
  receiver->sendTouch(UITouchPhase::Began, local);
  receiver->sendTouch(UITouchPhase::Ended, local);
  return DriverResult::done();
}

DriverResult UIDriver::type(std::string_view text) {
  if (auto settled = settle(); !settled) return settled;
  // Counts whole keystrokes, not bytes, and serves only the failure message. What was typed before
  // a failure stays in the field. An empty text succeeds without anything having the keyboard.
  std::size_t typed = 0;
  for (const auto& character : keystrokes(text)) {
    // Asked again for each character: the return key may move the keyboard on.
    auto input = std::dynamic_pointer_cast<UIKeyInput>(UIResponder::currentFirstResponder());
    if (!input) {
      return DriverResult::failed(typed == 0 ? "nothing has the keyboard"
                                             : "the keyboard went away after " +
                                                   std::to_string(typed) + " characters");
    }
    RunLoop::main().performAsEvent([&] { input->insertText(character); });
    ++typed;
  }
  return DriverResult::done();
}

DriverResult UIDriver::clearText() {
  if (auto settled = settle(); !settled) return settled;
  const auto responder = UIResponder::currentFirstResponder();
  auto input = std::dynamic_pointer_cast<UIKeyInput>(responder);
  if (!input) return DriverResult::failed("nothing has the keyboard");
  // Deletions until nothing is left; a field that refuses one (or keeps
  // text after its cursor) ends the loop instead of holding the key forever.
  for (int left = kMaxClearedCharacters; input->hasText() && left > 0; --left) {
    RunLoop::main().performAsEvent([&] { input->deleteBackward(); });
    // Once the keyboard has moved on, further deletions would go to a field the user could no
    // longer be typing in.
    if (UIResponder::currentFirstResponder() != responder) {
      return DriverResult::failed("the keyboard went away while deleting");
    }
  }
  if (input->hasText())
    return DriverResult::failed("the field kept text the delete key cannot reach");
  return DriverResult::done();
}

DriverResult UIDriver::swipe(Direction direction, std::string_view identifier) {
  if (auto settled = settle(); !settled) return settled;
  std::shared_ptr<UIWindow> window;
  CGRect area;  // screen coordinates
  if (!identifier.empty()) {
    auto view = viewWithId(identifier);
    if (!view) return DriverResult::failed(missingId(identifier));
    std::shared_ptr<UIWindow> receiver;
    // Only the reason matters here: the centre must be reachable, though the swipe itself starts
    // elsewhere in the view.
    if (auto reason = whyNotTappable(view, &receiver, nullptr); !reason.empty()) {
      return DriverResult::failed(describe(*view) + " " + reason);
    }
    window = view->window();
    // Only the visible part is swiped, so a tall view that runs past the window does not put the
    // finger's start off screen.
    area = visibleRectInWindow(*view, *window)
               .offsetBy(window->frame().origin.x, window->frame().origin.y);
  } else {
    const auto shown = windows();
    if (shown.empty()) return DriverResult::failed("no window is shown");
    window = shown.back();
    area = window->frame();
    // A finger swipes the part of the screen the keyboard leaves.
    if (const auto keyboard = Keyboard::existing(); keyboard && keyboard->isVisible()) {
      const CGFloat top = keyboard->frame().minY();
      // Shortens the area only when the keyboard's top edge falls inside it: a window from 0 to
      // 568 with the keyboard at 352 leaves a height of 352.
      if (top > area.minY() && top < area.maxY()) area.size.height = top - area.minY();
    }
  }

  const bool horizontal = direction == Direction::Left || direction == Direction::Right;
  const bool backwards = direction == Direction::Left || direction == Direction::Up;
  const CGFloat span = horizontal ? area.width() : area.height();
  // The direction is the finger's. Left across a width of 320 runs from 256 to 64, and Right from
  // 64 to 256; the margins keep the finger off the edges.
  const CGFloat from = (backwards ? 0.8 : 0.2) * span, to = (backwards ? 0.2 : 0.8) * span;
  auto at = [&](CGFloat along) {
    return horizontal ? CGPoint{area.minX() + along, area.midY()}
                      : CGPoint{area.midX(), area.minY() + along};
  };
  // Chosen once, at the start: the whole gesture goes to this window even if the finger later
  // passes over another.
  auto receiver = frontWindowAt(at(from), nullptr);
  if (!receiver) return DriverResult::failed("nothing takes touches where the swipe starts");
  receiver->sendTouch(UITouchPhase::Began, windowPoint(*receiver, at(from)));
  for (int i = 1; i <= kSwipeMoves; ++i) {
    passTime(kFrame);
    // For the swipe from 256 to 64 the first move lands at 236.8 and the tenth exactly at 64,
    // where the finger is then lifted. Time passes before each move, so the moves do not share one
    // timestamp.
    const CGFloat along = from + (to - from) * i / kSwipeMoves;
    receiver->sendTouch(UITouchPhase::Moved, windowPoint(*receiver, at(along)));
  }
  receiver->sendTouch(UITouchPhase::Ended, windowPoint(*receiver, at(to)));
  return DriverResult::done();
}

DriverResult UIDriver::waitForText(std::string_view text, double timeout) {
  if (waitUntil([&] { return viewWithText(text) != nullptr; }, timeout)) {
    return DriverResult::done();
  }
  return DriverResult::failed(inQuotes(text) + " did not show within " + seconds(timeout));
}

DriverResult UIDriver::settle() {
  return settle(settleTimeout_);
}

DriverResult UIDriver::settle(double timeout) {
  auto& loop = RunLoop::main();
  // Every look lays the windows out first, as the frame a window draws
  // after each turn of the loop does. Without it a list scrolled to a new
  // place counted as settled before it had asked for its new rows (and
  // their pictures): the asking came with the next look at the screen, and
  // the pictures only after the step that followed.
  if (waitUntil(
          [&] {
            windows();
            return loop.isQuiescent();
          },
          timeout)) {
    return DriverResult::done();
  }
  return DriverResult::failed("the app stayed busy for " + seconds(timeout) + ": " + busyReport());
}

void UIDriver::passTime(double duration) {
  auto& loop = RunLoop::main();
  if (loop.isManualClock()) {
    loop.advance(duration);
    return;
  }
  const double end = steadySeconds() + duration;
  // Runs in slices of at most 0.05 s and measures what is left against the fixed end, so a slice
  // that overruns shortens the rest instead of adding to the total. For 0.12 s the slices are
  // about 0.05, 0.05 and 0.02.
  for (double left = duration; left > 0; left = end - steadySeconds()) {
    loop.runOnce(std::min(left, 0.05));
  }
}

bool UIDriver::waitUntil(const std::function<bool()>& done, double timeout) {
  auto& loop = RunLoop::main();
  // A negative time-out becomes zero, which on the manual clock still runs the loop once and looks
  // once.
  timeout = std::max(0.0, timeout);
  if (!loop.isManualClock()) return loop.runUntil(done, timeout);
  const double end = loop.now() + timeout;
  // Work from other threads may never come; real time bounds the wait too.
  const double realEnd = steadySeconds() + timeout + 10;
  for (;;) {
    // Runs what is ready without moving the clock, so a condition that already holds, or needs
    // only queued work, costs no manual time.
    loop.runOnce(0);
    if (done()) return true;
    const double now = loop.now();
    // Tested after done(), so a condition met exactly at the time-out still counts as met.
    if (now >= end || steadySeconds() >= realEnd) return false;
    // The last step is cut to fit: with 0.02 s left and a step of 0.05, the clock moves 0.02 and
    // does not pass the end.
    const double step = std::min(clockStep_, end - now);
    if (loop.isIdle() && loop.isProbeBusy()) {
      // Busy with nothing due soon: waiting on another thread, not on the clock.
      const auto next = loop.nextFireTime();
      // At time 10 with a step of 0.05, a timer due at 10.03 needs no real waiting, as the advance
      // below reaches it. With the next one at 12, the other thread gets real time first; without
      // that, a 30 s time-out would be used up in 600 quick steps, perhaps before that thread had
      // answered.
      if (!next || *next > now + step) {
        loop.runOnce(kRealWaitPerStep);
        if (done()) return true;
      }
    }
    loop.advance(step);
  }
}

// --- the application -----------------------------------------------------------

DriverResult UIDriver::enterBackground() {
  // Settles before the change but not after it: work that the change starts is left for the next
  // step to wait for.
  if (auto settled = settle(); !settled) return settled;
  RunLoop::main().performAsEvent([] { UIApplication::sharedApplication()->enterBackground(); });
  return DriverResult::done();
}

DriverResult UIDriver::enterForeground() {
  if (auto settled = settle(); !settled) return settled;
  RunLoop::main().performAsEvent([] { UIApplication::sharedApplication()->enterForeground(); });
  return DriverResult::done();
}

DriverResult UIDriver::deliverRemoteNotification(std::string_view payload) {
  // With exceptions turned off, malformed text yields a discarded value instead of a throw. Arrays
  // and bare values are refused too. The check comes before settling, so a bad payload fails
  // without running the loop.
  auto userInfo = nlohmann::json::parse(payload, nullptr, false);
  if (userInfo.is_discarded() || !userInfo.is_object()) {
    return DriverResult::failed("the notification is not a JSON object");
  }
  if (auto settled = settle(); !settled) return settled;
  RunLoop::main().performAsEvent(
      [&] { UIApplication::sharedApplication()->deliverRemoteNotification(userInfo); });
  return DriverResult::done();
}

DriverResult UIDriver::openURL(const std::string& url) {
  if (auto settled = settle(); !settled) return settled;
  RunLoop::main().performAsEvent([&] {
    UIApplication::sharedApplication()->deliverOpenURL(url, std::string(),
                                                       nlohmann::json::object());
  });
  // Done means that the URL was handed to the application; what it then does with it is for a
  // later step to check.
  return DriverResult::done();
}

// --- shots ---------------------------------------------------------------------

std::shared_ptr<UIImage> UIDriver::shot() {
  Renderer renderer;
  if (explicitWindow_) {
    // A driven window that no longer exists gives a null image, which the overload writing a file
    // turns into a failure.
    auto window = window_.lock();
    return window ? renderer.renderWindow(*window) : nullptr;
  }
  return renderer.renderScreen(windows(), UIScreen::mainScreen()->bounds().size);
}

DriverResult UIDriver::shot(const std::filesystem::path& file, std::string* stillBusy) {
  // A loop still busy does not fail the shot; it only shows up in stillBusy.
  const bool settled = settle(kShotSettleSeconds).ok();
  // Filled in before drawing, so it describes the moment of the picture and is set even if drawing
  // or writing then fails.
  if (stillBusy) *stillBusy = settled ? std::string() : busyReport();
  auto image = shot();
  if (!image) return DriverResult::failed("there is no window to draw");
  std::error_code ec;
  // The error code keeps a failure here from throwing. It is not examined, because the write that
  // follows decides the result.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!writeFastPNG(*image, file)) {
    return DriverResult::failed("cannot write " + file.string());
  }
  return DriverResult::done();
}

}  // namespace platform
