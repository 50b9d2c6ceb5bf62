// The drawn keyboard in the real desktop window: after the real start-up
// against the demo server has reached the login, the window runs on SDL's
// dummy video driver and is fed mouse clicks as SDL delivers them (pushed
// into SDL's own event queue), on the account field and the number pad's
// keys, then on the password field and the letters' digit page, one touch
// sliding from key to key; the fields show what the clicks typed, and the
// login goes through. Skipped where SDL2 cannot open a window.
#include <SDL.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoScriptFixture.h"
#include "account/LoginViewController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextInputMode.h"
#include "shell/DesktopWindow.h"

namespace keyboard_window_test {

// An environment variable set for one test, and put back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) before_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (before_) {
      ::setenv(name_, before_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

constexpr int kPixelsPerPoint = 2;

// Where each key of a pad lies on the screen, from the keyboard's own layout.
std::map<std::string, CGPoint> keyCentres(UIKeyboardType type) {
  const CGRect frame = CGRectMake(0, UIScreen::mainScreen()->bounds().maxY() - 216,
                                  UIScreen::mainScreen()->bounds().width(), 216);
  auto keys = UIView::make<platform::KeyboardView>(frame);
  keys->showFor(type, UIReturnKeyType::Done);
  keys->layoutIfNeeded();
  std::map<std::string, CGPoint> centres;
  for (const auto& key : keys->subviews()) {
    const CGRect f = key->frame();
    centres[key->accessibilityIdentifier()] = {frame.minX() + f.midX(), frame.minY() + f.midY()};
  }
  return centres;
}

CGPoint centreOnScreen(const UIView& view) {
  const CGRect r = view.convertRectToView(view.bounds(), nullptr);
  return {r.midX(), r.midY()};
}

class KeyboardWindowTest : public DemoScriptTest {
 protected:
  KeyboardWindowTest() : DemoScriptTest("keyboard-window") {}

  // The real start-up, from the home page to the login form the bath-card
  // tile asks for; null when the walk did not get there.
  std::shared_ptr<LoginViewController> walkToLogin() {
    if (!run(R"(
wait "洗浴"
tap "洗浴"
wait "忘记密码"
)")
             .empty()) {
      return nullptr;
    }
    return std::dynamic_pointer_cast<LoginViewController>(
        std::dynamic_pointer_cast<UINavigationController>(
            delegate->rootVC()->presentedViewController())
            ->topViewController());
  }

  // The window on SDL's dummy drivers at scale 2, for the rest of the test;
  // null (with `error`) where SDL2 cannot open one.
  std::unique_ptr<shell::DesktopWindow> openWindow(std::string& error) {
    video_.emplace("SDL_VIDEODRIVER", "dummy");
    audio_.emplace("SDL_AUDIODRIVER", "none");
    scale_.emplace("TALVENOR_WINDOW_SCALE", "2");
    return shell::DesktopWindow::open(error);
  }

  // SDL's own queue, in the library the window loaded.
  bool findPushEvent() {
    void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    push_ = reinterpret_cast<int (*)(SDL_Event*)>(::dlsym(handle, "SDL_PushEvent"));
    return push_ != nullptr;
  }

  void mouse(Uint32 type, CGPoint at) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    const int x = static_cast<int>(std::lround(at.x * kPixelsPerPoint));
    const int y = static_cast<int>(std::lround(at.y * kPixelsPerPoint));
    if (type == SDL_MOUSEMOTION) {
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    ASSERT_EQ(push_(&e), 1);
  }

  void click(CGPoint at) {
    mouse(SDL_MOUSEBUTTONDOWN, at);
    mouse(SDL_MOUSEBUTTONUP, at);
  }

  // What an input method sends: its composition so far, then the text it commits.
  void compose(const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    e.edit.start = static_cast<Sint32>(std::strlen(text));
    ASSERT_EQ(push_(&e), 1);
  }
  void commit(const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    ASSERT_EQ(push_(&e), 1);
  }

  void quit() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    ASSERT_EQ(push_(&e), 1);
  }

  int (*push_)(SDL_Event*) = nullptr;
  std::optional<ScopedVariable> video_, audio_, scale_;
};

TEST_F(KeyboardWindowTest, ClicksOnTheDrawnKeysTypeIntoTheLoginForm) {
  const auto login = walkToLogin();
  ASSERT_TRUE(login);

  std::string error;
  auto window = openWindow(error);
  if (!window) GTEST_SKIP() << error;
  ASSERT_TRUE(findPushEvent());

  const auto digits = keyCentres(UIKeyboardType::NumberPad);
  const auto page = keyCentres(UIKeyboardType::NumbersAndPunctuation);
  const auto letters = keyCentres(UIKeyboardType::Default);
  click(centreOnScreen(*login->userNameField()));
  for (const char* key : {"1", "3", "8", "0", "0", "1", "3", "8", "0", "0", "7"}) {
    click(digits.at(std::string("keyboard.key.") + key));
  }
  click(digits.at("keyboard.delete"));
  // The last digit by a finger that comes down on 9 and slides onto 0.
  mouse(SDL_MOUSEBUTTONDOWN, digits.at("keyboard.key.9"));
  mouse(SDL_MOUSEMOTION, digits.at("keyboard.key.0"));
  mouse(SDL_MOUSEBUTTONUP, digits.at("keyboard.key.0"));
  click(centreOnScreen(*login->passwordField()));
  click(letters.at("keyboard.key.123"));
  for (const char* key : {"1", "2", "3", "4", "5", "6"}) {
    click(page.at(std::string("keyboard.key.") + key));
  }
  quit();
  EXPECT_EQ(window->run(), 0);
  window.reset();

  EXPECT_EQ(login->userNameField()->text(), "13800138000");
  EXPECT_EQ(login->passwordField()->text(), "123456");
  EXPECT_EQ(platform::Keyboard::shared()->keyboardType(), UIKeyboardType::Default);
  ASSERT_EQ(run(R"(
tap #keyboard.return
tap #login.submit
wait "洗浴服务"
)"),
            "");
}

// An input method's composition in the window is the phone's Chinese
// keyboard's: the keyboard language becomes "zh-Hans", under which the
// app's text limits leave uncommitted text alone, and the committed text
// takes the composition's place.
TEST_F(KeyboardWindowTest, AnInputMethodComposesAsThePhonesChineseKeyboard) {
  const auto login = walkToLogin();
  ASSERT_TRUE(login);
  ASSERT_EQ(UITextInputMode::currentInputMode()->primaryLanguage(), "en-US");

  std::string error;
  auto window = openWindow(error);
  if (!window) GTEST_SKIP() << error;
  ASSERT_TRUE(findPushEvent());

  // A field that takes any text (the login's are for digits and secrets).
  auto field = UIView::make<UITextField>(CGRectMake(20, 300, 200, 30));
  login->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  compose("zhong");
  compose("zhongwen");
  commit("中文");
  compose("xue");
  quit();
  EXPECT_EQ(window->run(), 0);
  window.reset();

  EXPECT_EQ(UITextInputMode::currentInputMode()->primaryLanguage(),
            shell::DesktopWindow::kInputMethodLanguage);
  EXPECT_EQ(field->text(), "中文xue");
  EXPECT_TRUE(field->markedTextRange().has_value()) << "still composing";
  UITextInputMode::setCurrentPrimaryLanguage("en-US");
}

}  // namespace keyboard_window_test
