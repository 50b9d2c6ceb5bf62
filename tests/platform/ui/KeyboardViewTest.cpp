/*
 * Exercises the drawn keyboard by touch: which pad appears for which input, how its keys are laid
 * out, and what a tap, slide or hold does to the focused field's text. Keys are found by
 * accessibility id in the view the shared keyboard currently shows, and their centres are turned
 * into screen points for its sendTouch. Character keys are checked when the finger lifts and
 * delete when it comes down, with the run loop stepped to time the repeats. The keyboard must
 * exist before a field takes focus, and key positions must be read again after a pad change.
 */
#include "platform/ui/KeyboardView.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

namespace {

using platform::Keyboard;
using platform::KeyboardPad;
using platform::KeyboardView;

// A field that records its return key.
class KeyboardViewTestReturns : public UITextFieldDelegate {
 public:
  // Giving up focus here is what takes the keyboard down after return. The false answer declines
  // the default handling.
  std::optional<bool> textFieldShouldReturn(UITextField& field) override {
    ++returns;
    field.resignFirstResponder();
    return false;
  }
  int returns = 0;
};

class KeyboardViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // Creates the shared keyboard before any input gets focus, so that it is there to notice the
    // first change.
    Keyboard::shared();
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    field = UIView::make<UITextField>(CGRectMake(10, 100, 200, 30));
    digits = UIView::make<UITextField>(CGRectMake(10, 140, 200, 30));
    digits->setKeyboardType(UIKeyboardType::NumberPad);
    notes = UIView::make<UITextView>(CGRectMake(10, 200, 200, 100));
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{field, digits, notes}) {
      window->addSubview(view);
    }
  }

  // Null while no keyboard is shown, so callers check it before use.
  std::shared_ptr<KeyboardView> keys() {
    return std::dynamic_pointer_cast<KeyboardView>(Keyboard::shared()->shownView());
  }

  // The key with accessibility id `id`, laid out.
  std::shared_ptr<UIView> key(const std::string& id) {
    auto shown = keys();
    if (!shown) return nullptr;
    // A change of pad may leave the keys without final frames until layout runs, and callers need
    // the frames to aim touches.
    shown->layoutIfNeeded();
    for (const auto& view : shown->subviews()) {
      if (view->accessibilityIdentifier() == id) return view;
    }
    return nullptr;
  }

  // Needs no layout, since ids do not depend on position. With the keyboard down, the set is
  // empty.
  std::set<std::string> keyIds() {
    std::set<std::string> ids;
    if (auto shown = keys()) {
      for (const auto& view : shown->subviews()) ids.insert(view->accessibilityIdentifier());
    }
    return ids;
  }

  // The centre of a key on the screen.
  CGPoint centreOf(const std::string& id) {
    auto found = key(id);
    // ASSERT macros cannot be used in a function that returns a value, so a missing key is
    // recorded as a failure and the origin is returned instead.
    EXPECT_TRUE(found) << id;
    if (!found) return {};
    const CGRect f = found->frame();
    const CGRect k = Keyboard::shared()->frame();
    // A key's frame is relative to the keyboard view, so the keyboard's own origin on the screen
    // is added.
    return {k.minX() + f.midX(), k.minY() + f.midY()};
  }

  // The result tells whether the keyboard took the touch, which the tests check as closely as the
  // text.
  bool touch(UITouchPhase phase, CGPoint at) { return Keyboard::shared()->sendTouch(phase, at); }

  void tapKeys(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
      // Looked up afresh for each id, because the tap before may have switched pages.
      // "keyboard.key.4", for instance, does not exist until "keyboard.key.123" has been tapped.
      const CGPoint at = centreOf(id);
      // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
      // checks still run.
      ASSERT_TRUE(touch(UITouchPhase::Began, at)) << id;
      ASSERT_TRUE(touch(UITouchPhase::Ended, at)) << id;
    }
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITextField> field;
  std::shared_ptr<UITextField> digits;
  std::shared_ptr<UITextView> notes;
  platform::RunLoop& loop = platform::RunLoop::main();
};

}  // namespace

TEST_F(KeyboardViewTest, ThePadFollowsTheKeyboardTypeOfTheInputThatHasTheFocus) {
  // Each row lists keys the pad must have and keys it must not. The second list separates similar
  // pads: the phone pad has "+*#" and the decimal pad has ".", while the number pad has neither.
  const struct {
    UIKeyboardType type;
    KeyboardPad pad;
    std::vector<std::string> has;
    std::vector<std::string> lacks;
  } cases[] = {
      {UIKeyboardType::Default,
       KeyboardPad::Letters,
       {"keyboard.key.q", "keyboard.shift", "keyboard.key.123", "keyboard.space",
        "keyboard.return"},
       {"keyboard.key.1"}},
      {UIKeyboardType::NumberPad,
       KeyboardPad::NumberPad,
       {"keyboard.key.1", "keyboard.key.9", "keyboard.key.0", "keyboard.delete"},
       {"keyboard.key.q", "keyboard.return", "keyboard.key..", "keyboard.key.+*#"}},
      {UIKeyboardType::PhonePad,
       KeyboardPad::PhonePad,
       {"keyboard.key.5", "keyboard.key.+*#", "keyboard.delete"},
       {"keyboard.key.q", "keyboard.return"}},
      {UIKeyboardType::DecimalPad,
       KeyboardPad::DecimalPad,
       {"keyboard.key.5", "keyboard.key..", "keyboard.delete"},
       {"keyboard.key.+*#", "keyboard.return"}},
      {UIKeyboardType::NumbersAndPunctuation,
       KeyboardPad::Numbers,
       {"keyboard.key.1", "keyboard.key.@", "keyboard.key.ABC"},
       {"keyboard.key.q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Focus moves between a plain field and one of the type: the keyboard
    // stays up and changes pad each time.
    ASSERT_TRUE(field->becomeFirstResponder());
    // The type changes while the field already has focus. Moving to the digits field and back
    // makes the keyboard read it again.
    field->setKeyboardType(c.type);
    ASSERT_TRUE(digits->becomeFirstResponder());
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(keys());
    EXPECT_EQ(Keyboard::shared()->keyboardType(), c.type);
    EXPECT_EQ(keys()->pad(), c.pad);
    // Taken once per case, before focus goes to the digits field and replaces the keys.
    const auto ids = keyIds();
    for (const auto& id : c.has) EXPECT_TRUE(ids.count(id)) << id;
    for (const auto& id : c.lacks) EXPECT_FALSE(ids.count(id)) << id;
    ASSERT_TRUE(digits->becomeFirstResponder());
    // Leaving the field must bring the other input's pad back, whatever type the case used.
    EXPECT_EQ(keys()->pad(), KeyboardPad::NumberPad);
  }
  // A text view keeps its own type, and the letter pad names its return key.
  notes->setReturnKeyType(UIReturnKeyType::Send);
  ASSERT_TRUE(notes->becomeFirstResponder());
  EXPECT_EQ(keys()->pad(), KeyboardPad::Letters);
  EXPECT_EQ(keys()->returnKeyType(), UIReturnKeyType::Send);
  EXPECT_EQ(platform::returnKeyTitle(UIReturnKeyType::Send), "发送");
}

TEST_F(KeyboardViewTest, EveryPadLaysItsKeysOutInsideTheKeyboardWithoutOverlaps) {
  ASSERT_TRUE(field->becomeFirstResponder());
  // The number beside each type is the key count of its widest row. A value of 3 turns on the grid
  // checks at the end of the loop.
  const std::vector<std::pair<UIKeyboardType, std::size_t>> pads = {
      {UIKeyboardType::Default, 4},
      {UIKeyboardType::NumberPad, 3},
      {UIKeyboardType::PhonePad, 3},
      {UIKeyboardType::DecimalPad, 3},
      {UIKeyboardType::NumbersAndPunctuation, 10},
  };
  for (const auto& [type, widestRow] : pads) {
    SCOPED_TRACE(static_cast<int>(type));
    // The view is told directly which pad to show, so focus stays on the one field and its own
    // type is not touched.
    keys()->showFor(type, UIReturnKeyType::Done);
    keys()->layoutIfNeeded();
    const CGRect bounds = keys()->bounds();
    EXPECT_EQ(bounds.size, Keyboard::shared()->frame().size);
    const auto& subviews = keys()->subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
      const CGRect a = subviews[i]->frame();
      // Lower limits on the size, so that a pad cannot pass the overlap test by shrinking its keys
      // to slivers.
      EXPECT_GT(a.width(), 20) << subviews[i]->accessibilityIdentifier();
      EXPECT_GT(a.height(), 30) << subviews[i]->accessibilityIdentifier();
      // The first test covers the left and top edges. Right and bottom are compared with <=, so a
      // key may end exactly on the keyboard's border.
      EXPECT_TRUE(bounds.contains(a.origin) && a.maxX() <= bounds.maxX() &&
                  a.maxY() <= bounds.maxY())
          << subviews[i]->accessibilityIdentifier();
      // Starting at i + 1 compares each pair once and keeps a key from being compared with itself.
      for (std::size_t j = i + 1; j < subviews.size(); ++j) {
        EXPECT_FALSE(a.intersects(subviews[j]->frame()))
            << subviews[i]->accessibilityIdentifier() << " and "
            << subviews[j]->accessibilityIdentifier();
      }
    }
    // The digit grids are 3 × 4, as the phone's number pad.
    if (widestRow == 3) {
      // For the number pad, twelve means ten digits, delete and a blank corner key, which is a
      // subview like the others.
      EXPECT_EQ(subviews.size(), 12u);
      // Sets of exact edge values: 12 keys collapse to 3 columns and 4 rows only if the keys in a
      // line share precisely the same coordinate.
      std::set<CGFloat> columns, rows;
      for (const auto& view : subviews) {
        columns.insert(view->frame().minX());
        rows.insert(view->frame().minY());
      }
      EXPECT_EQ(columns.size(), 3u);
      EXPECT_EQ(rows.size(), 4u);
    }
  }
}

TEST_F(KeyboardViewTest, TappedKeysTypeAsTheComputersKeyboardDoes) {
  auto returns = std::make_shared<KeyboardViewTestReturns>();
  field->setDelegate(returns);
  ASSERT_TRUE(field->becomeFirstResponder());
  // Shift makes the next letter upper-case, then lets go.
  tapKeys({"keyboard.key.h", "keyboard.key.i", "keyboard.shift", "keyboard.key.y", "keyboard.key.o",
           "keyboard.space"});
  // Tracing the taps: h and i arrive in lower case, shift turns y into Y, o is lower case again,
  // and the space bar adds the last character.
  EXPECT_EQ(field->text(), "hiYo ");
  EXPECT_FALSE(keys()->isShifted());
  // The digits page and back.
  tapKeys({"keyboard.key.123", "keyboard.key.4", "keyboard.key.#+=", "keyboard.key.%",
           "keyboard.key.ABC", "keyboard.key.z"});
  // The keys that switch pages add no text of their own. Of the six taps, just 4, % and z reach
  // the field.
  EXPECT_EQ(field->text(), "hiYo 4%z");
  EXPECT_EQ(keys()->pad(), KeyboardPad::Letters);
  // Two deletes remove z and then %, the last characters first.
  tapKeys({"keyboard.delete", "keyboard.delete"});
  EXPECT_EQ(field->text(), "hiYo 4");
  // Return is the return key: the delegate hears it and gives the keyboard up.
  tapKeys({"keyboard.return"});
  EXPECT_EQ(returns->returns, 1);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(Keyboard::shared()->isVisible());
  // Return adds no line break to a field; the text is the same as before the tap.
  EXPECT_EQ(field->text(), "hiYo 4");
}

TEST_F(KeyboardViewTest, TheNumberPadTypesDigitsAndItsHeldDeleteRepeats) {
  ASSERT_TRUE(digits->becomeFirstResponder());
  tapKeys({"keyboard.key.1", "keyboard.key.3", "keyboard.key.8", "keyboard.key.0", "keyboard.key.0",
           "keyboard.key.1", "keyboard.key.3", "keyboard.key.8"});
  EXPECT_EQ(digits->text(), "13800138");
  // The blank corner key types nothing.
  const CGRect k = Keyboard::shared()->frame();
  // This point is 20 in from the keyboard's bottom left corner, inside the blank key. The keyboard
  // still takes the touch, so it does not fall through to what lies behind.
  ASSERT_TRUE(touch(UITouchPhase::Began, {k.minX() + 20, k.maxY() - 20}));
  ASSERT_TRUE(touch(UITouchPhase::Ended, {k.minX() + 20, k.maxY() - 20}));
  EXPECT_EQ(digits->text(), "13800138");

  // Delete deletes as it comes down, then after the delay at each interval.
  const CGPoint del = centreOf("keyboard.delete");
  // Unlike a character key, delete acts before the finger lifts, so the last 8 is gone with no
  // time passed.
  ASSERT_TRUE(touch(UITouchPhase::Began, del));
  EXPECT_EQ(digits->text(), "1380013");
  // Stops just short of the delay to show that no repeat comes early. The remaining 0.01 then
  // brings the first one, taking 1380013 to 138001.
  loop.advance(KeyboardView::kRepeatDelay - 0.01);
  EXPECT_EQ(digits->text(), "1380013");
  loop.advance(0.01);
  EXPECT_EQ(digits->text(), "138001");
  // Three intervals remove exactly three characters, from 138001 to 138.
  loop.advance(KeyboardView::kRepeatInterval * 3);
  EXPECT_EQ(digits->text(), "138");
  // A finger that slides off the key stops it, and lifting types nothing.
  ASSERT_TRUE(touch(UITouchPhase::Moved, centreOf("keyboard.key.5")));
  // A full second would allow many more deletes if the repeat were still running after the slide.
  loop.advance(1);
  // The finger lifts on the 5 key, so that digit is typed and 138 becomes 1385. The unchanged text
  // after another second shows that no delete is left over.
  ASSERT_TRUE(touch(UITouchPhase::Ended, centreOf("keyboard.key.5")));
  EXPECT_EQ(digits->text(), "1385");
  loop.advance(1);
  EXPECT_EQ(digits->text(), "1385");
  // The repeat timer must be gone as well, or the loop would never become idle.
  EXPECT_TRUE(loop.isQuiescent());
}

TEST_F(KeyboardViewTest, TouchesAreTheKeyboardsOnlyWhereItLiesAndTypeTheKeyTheyLiftOn) {
  // Down: nothing to touch.
  EXPECT_FALSE(touch(UITouchPhase::Began, {100, 600}));
  ASSERT_TRUE(field->becomeFirstResponder());
  // The point lies above the keyboard, so the touch is refused and left for the window. As its
  // start was refused, its end is refused too.
  EXPECT_FALSE(touch(UITouchPhase::Began, {100, 300}));
  EXPECT_FALSE(touch(UITouchPhase::Ended, {100, 300}));

  // A finger that slides from q to w types w alone; the key held is drawn
  // pressed, so the picture changes as it goes.
  const auto before = Keyboard::shared()->appearanceCount();
  ASSERT_TRUE(touch(UITouchPhase::Began, centreOf("keyboard.key.q")));
  ASSERT_TRUE(touch(UITouchPhase::Moved, centreOf("keyboard.key.w")));
  EXPECT_GT(Keyboard::shared()->appearanceCount(), before);
  // The rest of the touch is the keyboard's wherever the finger goes.
  ASSERT_TRUE(touch(UITouchPhase::Moved, {100, 300}));
  // Coming back onto a key after leaving the keyboard picks it up again, so the lift that follows
  // still types w.
  ASSERT_TRUE(touch(UITouchPhase::Moved, centreOf("keyboard.key.w")));
  ASSERT_TRUE(touch(UITouchPhase::Ended, centreOf("keyboard.key.w")));
  EXPECT_EQ(field->text(), "w");

  // Lifted above the keyboard: nothing.
  ASSERT_TRUE(touch(UITouchPhase::Began, centreOf("keyboard.key.e")));
  // The lift is taken, because the touch began on a key, but it types nothing as no key lies under
  // it.
  ASSERT_TRUE(touch(UITouchPhase::Ended, {100, 300}));
  EXPECT_EQ(field->text(), "w");

  // The keyboard goes away under the finger: the lift types nothing.
  ASSERT_TRUE(touch(UITouchPhase::Began, centreOf("keyboard.key.r")));
  // Focus is dropped between press and lift, which hides the keyboard while it still owns the
  // touch.
  ASSERT_TRUE(field->resignFirstResponder());
  // The end of the touch is still taken, so that the window does not receive a lift without a
  // start. Afterwards the keyboard no longer counts as touched.
  EXPECT_TRUE(touch(UITouchPhase::Ended, {100, 550}));
  EXPECT_EQ(field->text(), "w");
  EXPECT_FALSE(Keyboard::shared()->isTouched());
}
