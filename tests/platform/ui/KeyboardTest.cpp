/*
 * Checks when the on-screen keyboard announces itself and with which frames. The fixture gives a
 * window a text field and a text view and records show and hide notifications as they are posted;
 * the tests move focus, step the run loop by exact times and compare the record. The "will"
 * notifications are checked before the clock moves and the "did" ones after the animation's
 * length. The keyboard is shared by the process and must exist before focus moves, so the set-up
 * creates it first.
 */
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

namespace {

// Holds the parts of a notification the tests compare, copied out as it arrives so they can be
// checked later.
struct Post {
  std::string name;
  CGRect end;
  double duration;
};

class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Keyboard::shared();  // follows text inputs from now on
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    field = UIView::make<UITextField>(CGRectMake(10, 100, 200, 30));
    other = UIView::make<UITextView>(CGRectMake(10, 200, 200, 100));
    window->addSubview(field);
    window->addSubview(other);
    // Frame-change notifications are not in this list, so counts of posts cover showing and hiding
    // alone. The test that needs the others adds its own observer.
    for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                             UIKeyboardWillHideNotification, UIKeyboardDidHideNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(
          listener, name, [this](const NSNotification& n) {
            // The fallback of -1 keeps a missing duration from passing for a real one, 0 included.
            posts.push_back(
                {n.name(),
                 platform::Keyboard::frameFromUserInfo(n.userInfo(), UIKeyboardFrameEndUserInfoKey),
                 n.userInfo().value(UIKeyboardAnimationDurationUserInfoKey, -1.0)});
          });
    }
  }

  // Reading also empties the record, so each call reports just what was posted since the previous
  // one. Checks that look at posts directly must come before it.
  std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const auto& p : posts) result.push_back(p.name);
    posts.clear();
    return result;
  }

  std::shared_ptr<NSObject> listener = std::make_shared<NSObject>();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITextField> field;
  std::shared_ptr<UITextView> other;
  std::vector<Post> posts;
  platform::RunLoop& loop = platform::RunLoop::main();
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(KeyboardTest, ItRisesWhenATextInputTakesFocusAndFallsWhenNoneHasIt) {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // Both frames have the same size and differ only in their top edge. On a screen 667 high, the
  // keyboard is up at 667 - 216 = 451 and down at 667, just past the bottom.
  const CGRect up = CGRectMake(0, screen.maxY() - 216, screen.width(), 216);
  const CGRect down = CGRectMake(0, screen.maxY(), screen.width(), 216);

  ASSERT_TRUE(field->becomeFirstResponder());
  // The post is already there although the loop has not run: the announcement is made inside
  // becomeFirstResponder.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].name, UIKeyboardWillShowNotification);
  EXPECT_EQ(posts[0].end, up);
  EXPECT_EQ(posts[0].duration, 0.25);
  EXPECT_TRUE(platform::Keyboard::shared()->isVisible());
  // The "did show" step is still pending, so the loop is not yet idle.
  EXPECT_FALSE(loop.isQuiescent());
  // Stops a millisecond short of the 0.25 second animation to prove the second notification does
  // not come early; the next step completes it.
  loop.advance(0.249);
  EXPECT_EQ(posts.size(), 1u);
  loop.advance(0.001);
  EXPECT_EQ(names(), (Names{UIKeyboardWillShowNotification, UIKeyboardDidShowNotification}));

  // Focus moving from one input to another keeps the keyboard up.
  ASSERT_TRUE(other->becomeFirstResponder());
  loop.advance(1);
  // The text view takes over from the field with a full second allowed, so even a delayed hide
  // followed by a show would be caught.
  EXPECT_EQ(names(), Names{});

  // Resigning on its own, it goes at once, before the caller's next step.
  ASSERT_TRUE(other->resignFirstResponder());
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].name, UIKeyboardWillHideNotification);
  EXPECT_EQ(posts[0].end, down);
  loop.advance(0.25);
  EXPECT_EQ(names(), (Names{UIKeyboardWillHideNotification, UIKeyboardDidHideNotification}));
  EXPECT_FALSE(platform::Keyboard::shared()->isVisible());
  // Once the hide has completed, the keyboard must leave no timer or task behind.
  EXPECT_TRUE(loop.isQuiescent());
}

// A responder that is no text input taking the focus: the hide waits for the
// handing over to end, then comes at the next pass.
class KeyboardTestPlainResponder : public UIView {
 public:
  using UIView::UIView;
  // A plain view refuses focus by default, so without this override the hand-over could not take
  // place.
  bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(KeyboardTest, AHandOverToAResponderWithoutKeyboardHidesItAtTheNextPass) {
  ASSERT_TRUE(field->becomeFirstResponder());
  loop.advance(1);
  // Discards the notifications from the rise, so the checks below see the hide alone.
  names();
  auto plain = UIView::make<KeyboardTestPlainResponder>(CGRectMake(0, 0, 10, 10));
  window->addSubview(plain);
  ASSERT_TRUE(plain->becomeFirstResponder());
  // Nothing is posted during the hand-over itself, in contrast to a plain resignation, which hides
  // at once.
  EXPECT_EQ(names(), Names{});
  // Advancing by zero runs the work that is due without moving the clock. The "will hide" arrives,
  // but its "did hide" counterpart still waits for the animation.
  loop.advance(0);
  EXPECT_EQ(names(), Names{UIKeyboardWillHideNotification});
  EXPECT_FALSE(platform::Keyboard::shared()->isVisible());
}

TEST_F(KeyboardTest, FramesAreReadBackFromTheirUserInfoShape) {
  // The second frame has a string for y and lacks its size. It must read as CGRectZero as a whole,
  // not as a half-filled rectangle; a null user info gives the same result.
  const nlohmann::json info = {
      {UIKeyboardFrameEndUserInfoKey, {{"x", 0}, {"y", 451}, {"width", 375}, {"height", 216}}},
      {UIKeyboardFrameBeginUserInfoKey, {{"x", 0}, {"y", "451"}}},
  };
  EXPECT_EQ(platform::Keyboard::frameFromUserInfo(info, UIKeyboardFrameEndUserInfoKey),
            CGRectMake(0, 451, 375, 216));
  EXPECT_EQ(platform::Keyboard::frameFromUserInfo(info, UIKeyboardFrameBeginUserInfoKey),
            CGRectZero);
  EXPECT_EQ(platform::Keyboard::frameFromUserInfo(nullptr, UIKeyboardFrameEndUserInfoKey),
            CGRectZero);
}

TEST_F(KeyboardTest, ItAnnouncesEachFrameChangeWithBothFramesAtTheHeightSet) {
  struct Change {
    CGRect begin, end;
  };
  std::vector<Change> changes;
  // Both frames are stored, because a change is described by where the keyboard was as well as
  // where it goes.
  NSNotificationCenter::defaultCenter().addObserver(
      listener, UIKeyboardWillChangeFrameNotification, [&changes](const NSNotification& n) {
        changes.push_back(
            {platform::Keyboard::frameFromUserInfo(n.userInfo(), UIKeyboardFrameBeginUserInfoKey),
             platform::Keyboard::frameFromUserInfo(n.userInfo(), UIKeyboardFrameEndUserInfoKey)});
      });
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const auto at = [&screen](CGFloat top, CGFloat height) {
    return CGRectMake(0, top, screen.width(), height);
  };
  auto keyboard = platform::Keyboard::shared();

  // The height is remembered while the keyboard is down, and the next rise uses it.
  keyboard->setHeightForTesting(253);  // down: nothing to announce
  EXPECT_TRUE(changes.empty());
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_EQ(changes.size(), 1u);
  // The starting frame already has the new height of 253 and lies just below the screen, so the
  // rise is a pure upward move.
  EXPECT_EQ(changes[0].begin, at(screen.maxY(), 253));
  EXPECT_EQ(changes[0].end, at(screen.maxY() - 253, 253));
  // The loop has not advanced, so "did show" is still to come. Reading the names also clears them.
  EXPECT_EQ(names(), (Names{UIKeyboardWillShowNotification}));

  // A new height while the keyboard is up is announced at once, from the old frame to the new: the
  // top edge drops by 253 - 216 = 37. It also returns the shared keyboard to the height that the
  // other tests here count on.
  keyboard->setHeightForTesting(216);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].begin, at(screen.maxY() - 253, 253));
  EXPECT_EQ(changes[1].end, at(screen.maxY() - 216, 216));
  EXPECT_EQ(keyboard->frame(), at(screen.maxY() - 216, 216));

  ASSERT_TRUE(field->resignFirstResponder());
  loop.advance(0);
  ASSERT_EQ(changes.size(), 3u);
  // The closing frame keeps the current height of 216, not the 253 it rose with.
  EXPECT_EQ(changes[2].end, at(screen.maxY(), 216));
}
