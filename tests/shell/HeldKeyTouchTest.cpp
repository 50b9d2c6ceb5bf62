// The window's held key: down touches the visible record button down at its
// centre, up lifts the finger inside it, repeats and stray ups do nothing.
#include <gtest/gtest.h>

#include <memory>

#include "chat/input/KRMessageToolBar.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "shell/HeldKeyTouch.h"

namespace held_key_touch_test {

// One button counts its touch events while the key goes through a stray up, a press, a repeat, a
// release and a press with the button hidden. The counters are never cleared, so each check builds
// on the steps before it.
TEST(HeldKeyTouch, TheKeyHoldsTheVisibleRecordButtonAsAFingerWould) {
  // The identifier is defined in two places; this compares their text, because a key looking for a
  // different one would not find the tool bar's button.
  EXPECT_STREQ(shell::kRecordButtonId, KRMessageToolBar::kRecordButtonId);
  auto window = UIView::make<UIWindow>();
  window->setBackgroundColor(UIColor::whiteColor());
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame({{40, 600}, {295, 36}});
  button->setAccessibilityIdentifier(shell::kRecordButtonId);
  int downs = 0, upsInside = 0, upsOutside = 0;
  button->addAction(UIControlEvents::TouchDown, [&](UIControl&) { ++downs; });
  button->addAction(UIControlEvents::TouchUpInside, [&](UIControl&) { ++upsInside; });
  button->addAction(UIControlEvents::TouchUpOutside, [&](UIControl&) { ++upsOutside; });
  window->addSubview(button);
  window->makeKeyAndVisible();

  shell::HeldKeyTouch key(shell::kRecordButtonId);
  key.keyUp();
  EXPECT_EQ(upsInside + upsOutside, 0) << "an up without a down";
  ASSERT_TRUE(key.keyDown());
  EXPECT_FALSE(key.keyDown()) << "the key repeats while held";
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(key.isHeld());
  key.keyUp();
  EXPECT_EQ(upsInside, 1);
  EXPECT_EQ(upsOutside, 0);
  EXPECT_FALSE(key.isHeld());

  // Both totals stay at 1 from the earlier press, so neither the refused down nor the up after it
  // reached the button.
  button->setHidden(true);
  EXPECT_FALSE(key.keyDown()) << "no visible button, no finger";
  key.keyUp();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(upsInside, 1);
}

}  // namespace held_key_touch_test
