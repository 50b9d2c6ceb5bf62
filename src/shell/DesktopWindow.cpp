#include "shell/DesktopWindow.h"
#include "shell/DesktopAudio.h"
#include "shell/HeldKeyTouch.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardTyping.h"
#include "platform/ui/PinchSteps.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextInputMode.h"
#include "platform/ui/UIWindow.h"

namespace shell {
namespace {

// SDL2 is opened only when a window opens, so a headless run never maps it
// or the display, sound and input libraries it brings.
#define TALVENOR_SDL_FUNCTIONS(X) \
  X(SDL_CaptureMouse)             \
  X(SDL_CreateRenderer)           \
  X(SDL_CreateTexture)            \
  X(SDL_CreateWindow)             \
  X(SDL_DestroyRenderer)          \
  X(SDL_DestroyTexture)           \
  X(SDL_DestroyWindow)            \
  X(SDL_GetDisplayUsableBounds)   \
  X(SDL_GetError)                 \
  X(SDL_GetModState)              \
  X(SDL_GetMouseState)            \
  X(SDL_Init)                     \
  X(SDL_PollEvent)                \
  X(SDL_PushEvent)                \
  X(SDL_Quit)                     \
  X(SDL_RegisterEvents)           \
  X(SDL_RenderClear)              \
  X(SDL_RenderCopy)               \
  X(SDL_RenderPresent)            \
  X(SDL_SetHint)                  \
  X(SDL_SetTextInputRect)         \
  X(SDL_StartTextInput)           \
  X(SDL_UpdateTexture)            \
  X(SDL_VideoInit)                \
  X(SDL_VideoQuit)                \
  X(SDL_WaitEventTimeout)

struct SdlLibrary {
#define TALVENOR_SDL_POINTER(name) decltype(&::name) name = nullptr;
  TALVENOR_SDL_FUNCTIONS(TALVENOR_SDL_POINTER)
#undef TALVENOR_SDL_POINTER
};

// The console's display, without a display server.
constexpr const char* kConsoleVideoDriver = "KMSDRM";

// The library's functions once loaded; none before the first window.
const SdlLibrary* sdl = nullptr;

// Loads SDL2 on first use; false, with `error` saying why, when it is missing.
bool loadSdl(std::string& error) {
  if (sdl) return true;
  void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = std::string("cannot open a window: ") + (why ? why : "SDL2 is not installed");
    return false;
  }
  static SdlLibrary loaded;
  bool complete = true;
#define TALVENOR_SDL_LOAD(name)                                              \
  loaded.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  if (!loaded.name) {                                                        \
    error = "cannot open a window: SDL2 lacks " #name;                       \
    complete = false;                                                        \
  }
  TALVENOR_SDL_FUNCTIONS(TALVENOR_SDL_LOAD)
#undef TALVENOR_SDL_LOAD
  // The library stays mapped for the rest of the process either way: SDL
  // cannot be unloaded safely once asked anything.
  if (complete) sdl = &loaded;
  return complete;
}

// The longest the window sleeps with nothing due, and the spinner's frame time.
constexpr int kIdleWaitMs = 1000;
constexpr int kAnimationFrameMs = 50;
// Points the content moves per wheel notch.
constexpr CGFloat kWheelStep = 40;
// The zoom of one wheel notch with Ctrl held.
constexpr CGFloat kPinchPerNotch = 1.25;

// 2 pixels a point when the display has room for it, else 1.
int pixelsPerPoint(CGSize screen) {
  if (const char* forced = std::getenv("TALVENOR_WINDOW_SCALE")) {
    if (std::strcmp(forced, "1") == 0) return 1;
    if (std::strcmp(forced, "2") == 0) return 2;
  }
  SDL_Rect usable;
  if (sdl->SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * screen.width &&
      usable.h >= 2 * screen.height) {
    return 2;
  }
  return 1;
}

}  // namespace

struct DesktopWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  bool textureOpaque = false;
  int pointScale = 1;  // window pixels per point
  CGSize screen;
  platform::Renderer painter;
  Uint32 wakeEvent = 0;
  std::shared_ptr<std::atomic<bool>> wakePending = std::make_shared<std::atomic<bool>>(false);
  bool running = false;
  bool exposed = true;
  // What the drawn keyboard showed when last drawn.
  std::uint64_t keyboardDrawn = 0;
  // The pressed mouse button is a finger on the drawn keyboard.
  bool touchingKeyboard = false;
  std::function<void()> beforeFirstInput;
  // The window a pressed mouse button is touching.
  std::weak_ptr<UIWindow> touchWindow;
  // F7 held: a finger on the chat's record button.
  HeldKeyTouch recordKey{kRecordButtonId};
  // What the last picture showed: each window and its change count.
  std::vector<std::pair<std::weak_ptr<UIWindow>, std::uint64_t>> drawn;

  ~Impl() {
    if (texture) sdl->SDL_DestroyTexture(texture);
    if (renderer) sdl->SDL_DestroyRenderer(renderer);
    if (window) sdl->SDL_DestroyWindow(window);
    sdl->SDL_Quit();
  }

  CGPoint toPoints(int x, int y) const {
    return {static_cast<CGFloat>(x) / pointScale, static_cast<CGFloat>(y) / pointScale};
  }

  // The frontmost window that takes a touch at `screen`, and where in it.
  std::shared_ptr<UIWindow> windowAt(CGPoint p, CGPoint* local,
                                     std::shared_ptr<UIView>* hit = nullptr) const {
    // The drawn keyboard covers the windows: a click on it reaches nothing.
    if (keyboardUp() && platform::Keyboard::existing()->frame().contains(p)) return nullptr;
    const auto windows = UIApplication::sharedApplication()->windows();
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
      if ((*w)->isHidden()) continue;
      const CGPoint origin = (*w)->frame().origin;
      const CGPoint inside{p.x - origin.x, p.y - origin.y};
      if (auto h = (*w)->hitTest(inside, nullptr)) {
        if (local) *local = inside;
        if (hit) *hit = h;
        return *w;
      }
    }
    return nullptr;
  }

  static bool keyboardUp() {
    const auto keyboard = platform::Keyboard::existing();
    return keyboard && keyboard->isVisible();
  }

  static std::uint64_t keyboardAppearance() {
    const auto keyboard = platform::Keyboard::existing();
    return keyboard ? keyboard->appearanceCount() : 0;
  }

  bool needsDrawing() const {
    if (exposed || painter.lastDrawingAnimates() || keyboardDrawn != keyboardAppearance()) {
      return true;
    }
    const auto windows = UIApplication::sharedApplication()->windows();
    if (windows.size() != drawn.size()) return true;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (drawn[i].first.lock() != windows[i] || drawn[i].second != windows[i]->changeCount()) {
        return true;
      }
    }
    return false;
  }

  void draw() {
    const auto windows = UIApplication::sharedApplication()->windows();
    auto image = painter.renderScreen(windows, screen);
    // Layout during drawing may have changed the trees; note them as drawn.
    drawn.clear();
    for (const auto& w : windows) drawn.emplace_back(w, w->changeCount());
    keyboardDrawn = keyboardAppearance();
    exposed = false;
    if (!image) return;
    // The frame goes up in the layout it was drawn in: no conversion of its
    // pixels between the drawing and the screen.
    const auto bytes = image->drawingBytes();
    if (!texture || textureWidth != image->pixelWidth() || textureHeight != image->pixelHeight() ||
        textureOpaque != bytes.opaque) {
      if (texture) sdl->SDL_DestroyTexture(texture);
      texture = sdl->SDL_CreateTexture(
          renderer, bytes.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
          SDL_TEXTUREACCESS_STREAMING, image->pixelWidth(), image->pixelHeight());
      textureWidth = image->pixelWidth();
      textureHeight = image->pixelHeight();
      textureOpaque = bytes.opaque;
      if (!texture) {
        platform::log(std::string("cannot make the window's texture: ") + sdl->SDL_GetError());
        return;
      }
    }
    sdl->SDL_UpdateTexture(texture, nullptr, bytes.data, bytes.stride);
    sdl->SDL_RenderClear(renderer);
    sdl->SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    sdl->SDL_RenderPresent(renderer);
    placeCompositionWindow();
  }

  // The input method's candidate list opens under the field being edited.
  void placeCompositionWindow() {
    auto view = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder());
    if (!view || !view->window()) return;
    const CGRect r =
        view->convertRectToView(view->bounds(), nullptr)
            .offsetBy(view->window()->frame().origin.x, view->window()->frame().origin.y);
    SDL_Rect rect{static_cast<int>(r.minX() * pointScale), static_cast<int>(r.minY() * pointScale),
                  static_cast<int>(r.width() * pointScale),
                  static_cast<int>(r.height() * pointScale)};
    sdl->SDL_SetTextInputRect(&rect);
  }

  int waitMilliseconds() const {
    auto& loop = platform::RunLoop::main();
    if (!loop.isIdle()) return 0;
    int wait = kIdleWaitMs;
    if (auto next = loop.nextFireTime()) {
      const double ms = std::ceil((*next - loop.now()) * 1000);
      wait = static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(kIdleWaitMs)));
    }
    if (painter.lastDrawingAnimates()) wait = std::min(wait, kAnimationFrameMs);
    return wait;
  }

  void handle(const SDL_Event& e) {
    if (e.type == wakeEvent) {
      wakePending->store(false);
      return;
    }
    const bool input = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEWHEEL ||
                       e.type == SDL_TEXTINPUT || e.type == SDL_TEXTEDITING ||
                       e.type == SDL_KEYDOWN;
    if (input && beforeFirstInput) std::exchange(beforeFirstInput, nullptr)();
    switch (e.type) {
      case SDL_QUIT:
        quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          exposed = true;
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          quit();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) press(toPoints(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.state & SDL_BUTTON_LMASK) {
          touch(UITouchPhase::Moved, toPoints(e.motion.x, e.motion.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          touch(UITouchPhase::Ended, toPoints(e.button.x, e.button.y));
          touchWindow.reset();
          touchingKeyboard = false;
          sdl->SDL_CaptureMouse(SDL_FALSE);
        }
        break;
      case SDL_MOUSEWHEEL:
        wheel(e.wheel);
        break;
      case SDL_TEXTINPUT:
        typeText(e.text.text);
        break;
      case SDL_TEXTEDITING:
        compose(e.edit.text);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F7) {
          if (e.key.repeat == 0) recordKey.keyDown();
        } else {
          key(e.key.keysym.sym);
        }
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_F7) recordKey.keyUp();
        break;
      default:
        break;
    }
  }

  void quit() {
    if (!running) return;
    running = false;
    platform::RunLoop::main().performAsEvent(
        [] { UIApplication::sharedApplication()->terminate(); });
  }

  void press(CGPoint p) {
    // The drawn keyboard lies over the windows and takes what lands on it.
    if (const auto keyboard = platform::Keyboard::existing()) {
      touchingKeyboard = keyboard->sendTouch(UITouchPhase::Began, p);
      if (touchingKeyboard) {
        touchWindow.reset();
        sdl->SDL_CaptureMouse(SDL_TRUE);
        return;
      }
    }
    CGPoint local;
    auto target = windowAt(p, &local);
    touchWindow = target;
    if (!target) return;
    sdl->SDL_CaptureMouse(SDL_TRUE);
    target->sendTouch(UITouchPhase::Began, local);
  }

  void touch(UITouchPhase phase, CGPoint p) {
    if (touchingKeyboard) {
      if (const auto keyboard = platform::Keyboard::existing()) keyboard->sendTouch(phase, p);
      return;
    }
    auto target = touchWindow.lock();
    if (!target) return;
    const CGPoint origin = target->frame().origin;
    target->sendTouch(phase, {p.x - origin.x, p.y - origin.y});
  }

  // The wheel moves the nearest scroll view under the pointer, within its
  // content; with Ctrl held each notch is a pinch step around the pointer.
  void wheel(const SDL_MouseWheelEvent& w) {
    int x = 0, y = 0;
    sdl->SDL_GetMouseState(&x, &y);
    std::shared_ptr<UIView> hit;
    CGPoint local;
    auto target = windowAt(toPoints(x, y), &local, &hit);
    if (!target) return;
    if ((sdl->SDL_GetModState() & KMOD_CTRL) != 0) {
      const int notches = (w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1) * w.y;
      if (notches != 0) platform::sendPinchStep(*target, local, std::pow(kPinchPerNotch, notches));
      return;
    }
    std::shared_ptr<UIScrollView> scroll;
    for (auto v = hit; v && !scroll; v = v->superview()) {
      auto candidate = std::dynamic_pointer_cast<UIScrollView>(v);
      if (candidate && candidate->isScrollEnabled()) scroll = candidate;
    }
    if (!scroll) return;
    const CGFloat flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    const CGSize content = scroll->contentSize();
    const UIEdgeInsets inset = scroll->contentInset();
    const CGSize size = scroll->bounds().size;
    CGPoint offset = scroll->contentOffset();
    offset.x += flip * w.x * kWheelStep;
    offset.y -= flip * w.y * kWheelStep;
    const CGFloat maxX = std::max(-inset.left, content.width + inset.right - size.width);
    const CGFloat maxY = std::max(-inset.top, content.height + inset.bottom - size.height);
    offset.x = std::clamp(offset.x, -inset.left, maxX);
    offset.y = std::clamp(offset.y, -inset.top, maxY);
    platform::RunLoop::main().performAsEvent([&] { scroll->setContentOffset(offset); });
  }

  void typeText(const char* text) {
    if (text) platform::KeyboardTyping::typeText(text);
  }

  void compose(const char* text) {
    auto input = std::dynamic_pointer_cast<UITextInput>(platform::KeyboardTyping::target());
    if (!input) return;
    const std::string composing(text ? text : "");
    platform::RunLoop::main().performAsEvent([&] {
      if (!composing.empty()) {
        // An input method is in use, whose language SDL does not tell: it
        // counts as the phone's Chinese keyboard, so the app leaves what it
        // has not committed alone (from now on; without a composition the
        // languages behave alike).
        UITextInputMode::setCurrentPrimaryLanguage(DesktopWindow::kInputMethodLanguage);
        input->setMarkedText(composing);
      } else if (input->markedTextRange()) {
        // The composition was abandoned: take it out of the text.
        input->setMarkedText("");
        input->unmarkText();
      }
    });
  }

  void key(SDL_Keycode sym) {
    auto& loop = platform::RunLoop::main();
    auto app = UIApplication::sharedApplication();
    switch (sym) {
      case SDLK_BACKSPACE:
        platform::KeyboardTyping::pressDelete();
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        platform::KeyboardTyping::pressReturn();
        break;
      case SDLK_F5:
        loop.performAsEvent([&] {
          if (app->applicationState() == UIApplicationState::Background) {
            app->enterForeground();
          } else {
            app->enterBackground();
          }
        });
        platform::log(app->applicationState() == UIApplicationState::Background
                          ? "the app is in the background; F5 brings it back"
                          : "the app is in the foreground");
        break;
      case SDLK_F6:
        deliverPushFile();
        break;
      default:
        break;
    }
  }

  void deliverPushFile() {
    const char* named = std::getenv("TALVENOR_PUSH_FILE");
    const std::string path = named && *named ? named : "push.json";
    std::string bytes;
    if (!platform::readFile(path, bytes)) {
      platform::log("no remote notification to deliver: cannot read " + path);
      return;
    }
    auto payload = nlohmann::json::parse(bytes, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
      platform::log(path + " is not a JSON object");
      return;
    }
    platform::log("delivering the remote notification in " + path);
    platform::RunLoop::main().performAsEvent(
        [&] { UIApplication::sharedApplication()->deliverRemoteNotification(payload); });
  }
};

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DesktopWindow::~DesktopWindow() {
  platform::RunLoop::main().setWakeHandler(nullptr);
}

bool DesktopWindow::displayAvailable() {
  const auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
  };
  // A display server named, or a driver chosen on purpose (the tests' dummy
  // one included): the window opens there, or says why it cannot.
  if (named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER")) return true;
  // Else SDL would fall back to its offscreen driver and the app would run
  // showing nothing; the console's own display is the one left to try.
  std::string error;
  if (!loadSdl(error)) return false;
  if (sdl->SDL_VideoInit(kConsoleVideoDriver) != 0) return false;
  sdl->SDL_VideoQuit();
  sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, kConsoleVideoDriver);
  return true;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(std::string& error) {
  if (!loadSdl(error)) return nullptr;
  if (sdl->SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + sdl->SDL_GetError();
    sdl->SDL_Quit();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  sdl->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  sdl->SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  impl->screen = UIScreen::mainScreen()->bounds().size;
  impl->pointScale = pixelsPerPoint(impl->screen);
  const int width = static_cast<int>(std::lround(impl->screen.width * impl->pointScale));
  const int height = static_cast<int>(std::lround(impl->screen.height * impl->pointScale));
  impl->window = sdl->SDL_CreateWindow("Talvenor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height, SDL_WINDOW_SHOWN);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + sdl->SDL_GetError();
    return nullptr;
  }
  impl->renderer = sdl->SDL_CreateRenderer(impl->window, -1, 0);
  if (!impl->renderer)
    impl->renderer = sdl->SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    error = std::string("cannot draw in the window: ") + sdl->SDL_GetError();
    return nullptr;
  }
  impl->wakeEvent = sdl->SDL_RegisterEvents(1);
  if (impl->wakeEvent == static_cast<Uint32>(-1)) {
    error = "cannot register the window's wake-up event";
    return nullptr;
  }
  sdl->SDL_StartTextInput();
  installDesktopAudio();
  platform::log("window of " + std::to_string(width) + "×" + std::to_string(height) + " pixels (" +
                std::to_string(impl->pointScale) + " a point)");
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

int DesktopWindow::run(std::function<void()> beforeFirstInput) {
  Impl& d = *impl_;
  d.beforeFirstInput = std::move(beforeFirstInput);
  auto& loop = platform::RunLoop::main();
  // Work posted from other threads wakes the event wait; one wake event at a
  // time is enough, since the loop then runs everything posted.
  loop.setWakeHandler([pending = d.wakePending, type = d.wakeEvent] {
    if (pending->exchange(true)) return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    sdl->SDL_PushEvent(&event);
  });
  d.running = true;
  d.exposed = true;
  while (d.running) {
    loop.runOnce(0);
    if (d.needsDrawing()) d.draw();
    SDL_Event event;
    // The exchanges' sockets are watched meanwhile and wake this wait.
    loop.beginExternalWait();
    const bool woken = sdl->SDL_WaitEventTimeout(&event, d.waitMilliseconds());
    loop.endExternalWait();
    if (woken) {
      d.handle(event);
      while (d.running && sdl->SDL_PollEvent(&event)) d.handle(event);
    }
  }
  loop.setWakeHandler(nullptr);
  // No wait of the window's follows: its helper ends with the window's loop.
  loop.stopExternalWaitHelper();
  loop.runOnce(0);
  return 0;
}

}  // namespace shell
