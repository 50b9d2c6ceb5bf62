/*
 * Drives a form in a scroll view through keyboard shows and hides, and checks where its inputs end
 * up on the screen. The fixture puts one field in plain view and one under the keyboard's area;
 * the tests move focus or send touches, let the run loop settle, then compare screen positions
 * with the keyboard's top edge. Inset and offset are expected to return to zero after editing,
 * which is also what lets the table-driven test reuse one scroll view. The shared keyboard has to
 * exist before a field takes focus, so the set-up creates it first.
 */
#include "platform/ui/KeyboardAvoidingScrollView.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

namespace {

class KeyboardAvoidingScrollViewTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Keyboard::shared();  // follows text inputs from now on
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    screen = UIScreen::mainScreen()->bounds();
    scroll = UIView::make<KeyboardAvoidingScrollView>(screen);
    // The content is exactly as large as the view, so there is nothing to scroll until the
    // keyboard adds its inset. That is why the resting offset is zero.
    scroll->setContentSize(screen.size);
    window->addSubview(scroll);
    // A label above the fields: the background of the form.
    scroll->addSubview(UIView::make<UILabel>(CGRectMake(10, 40, 200, 30)));
    top = UIView::make<UITextField>(CGRectMake(10, 100, 200, 30));
    // The field's bottom edge is 30 points above the end of the screen, well inside the area the
    // keyboard will cover.
    bottom = UIView::make<UITextField>(CGRectMake(10, screen.maxY() - 60, 200, 30));
    scroll->addSubview(top);
    scroll->addSubview(bottom);
    window->layoutIfNeeded();
  }

  // One simulated second outlasts the keyboard's animation, so the positions read afterwards are
  // final.
  void settle() { platform::RunLoop::main().advance(1); }
  void tap(CGPoint p) {
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
    settle();
  }
  // Where the input shows on screen.
  CGRect onScreen(const std::shared_ptr<UIView>& view) {
    // A null destination converts to window coordinates, which include the current scroll offset.
    // Comparing plain frames would miss the scrolling.
    return view->convertRectToView(view->bounds(), nullptr);
  }
  CGFloat keyboardTop() const { return screen.maxY() - platform::Keyboard::kHeight; }

  std::shared_ptr<UIWindow> window;
  CGRect screen;
  std::shared_ptr<KeyboardAvoidingScrollView> scroll;
  std::shared_ptr<UITextField> top;
  std::shared_ptr<UITextField> bottom;
};

}  // namespace

TEST_F(KeyboardAvoidingScrollViewTest, AFieldUnderTheKeyboardScrollsAboveItAndBackAfterwards) {
  // Guards the premise: if the field were not covered to begin with, the checks below would prove
  // nothing.
  ASSERT_GT(onScreen(bottom).maxY(), keyboardTop());
  ASSERT_TRUE(bottom->becomeFirstResponder());
  settle();

  EXPECT_EQ(scroll->contentInset().bottom, platform::Keyboard::kHeight);
  // The scroll stops with the field's bottom edge exactly one margin above the keyboard, not
  // merely somewhere visible.
  EXPECT_DOUBLE_EQ(onScreen(bottom).maxY(),
                   keyboardTop() - KeyboardAvoidingScrollView::kFieldMargin);

  ASSERT_TRUE(bottom->resignFirstResponder());
  settle();
  EXPECT_EQ(scroll->contentInset(), UIEdgeInsetsZero);
  EXPECT_EQ(scroll->contentOffset(), CGPointZero);
}

TEST_F(KeyboardAvoidingScrollViewTest, AVisibleFieldStaysPutAndMovingFocusDownScrollsAgain) {
  ASSERT_TRUE(top->becomeFirstResponder());
  settle();
  // A field that is already clear causes no scrolling, yet the inset is still added so that the
  // user can reach the content below.
  EXPECT_EQ(scroll->contentOffset(), CGPointZero);
  EXPECT_EQ(scroll->contentInset().bottom, platform::Keyboard::kHeight);

  // The keyboard stays up: no new show notification, yet the field must show.
  ASSERT_TRUE(bottom->becomeFirstResponder());
  settle();
  EXPECT_TRUE(platform::Keyboard::shared()->isVisible());
  // The exact resting place is left open here; what matters is that a change of focus alone is
  // enough to uncover the field.
  EXPECT_LE(onScreen(bottom).maxY(), keyboardTop());
}

TEST_F(KeyboardAvoidingScrollViewTest, ATapOnTheBackgroundEndsEditingButATapOnAFieldDoesNot) {
  ASSERT_TRUE(top->becomeFirstResponder());
  settle();
  const CGRect field = onScreen(top);
  tap({field.midX(), field.midY()});
  EXPECT_TRUE(top->isFirstResponder());

  // The label covers x 10 to 210 and y 40 to 70, so this tap lands on a subview and not on the
  // scroll view itself.
  tap({50, 55});  // the label
  EXPECT_FALSE(top->isFirstResponder());
  // The tap on the label ended editing, so focus must be taken again before the next background
  // tap can show anything.
  ASSERT_TRUE(top->becomeFirstResponder());
  tap({300, 300});  // bare background
  EXPECT_FALSE(top->isFirstResponder());
  EXPECT_EQ(scroll->contentInset(), UIEdgeInsetsZero);
}

TEST_F(KeyboardAvoidingScrollViewTest, AButtonTheKeyboardsEdgeWouldCutIsBroughtWholeAboveIt) {
  const CGFloat edge = keyboardTop();
  const CGFloat margin = KeyboardAvoidingScrollView::kFieldMargin;
  // In the first case the button ends at edge - 34 + 40 = edge + 6, so it is cut by 6 and moves up
  // 6 plus the margin. In the second it is cut by 15: scrolling 15 takes the input's top from 20
  // to 5, and the margin on top of that would push it off the screen. In the third, scrolling 30
  // would take the input from 10 to -20, so nothing moves.
  const struct {
    const char* name;
    CGFloat fieldY;        // the input being edited, 30 high
    CGFloat buttonY;       // a 40-high button
    CGFloat shownBottom;   // where the button's bottom ends up on screen
    bool isField = false;  // another text field instead of a button
  } cases[] = {
      {"cut by 6: clear by the margin", 200, edge - 34, edge - margin},
      {"the margin would push the input out: flush", 20, edge - 25, edge},
      {"neither keeps the input whole: left cut", 10, edge - 10, edge + 30},
      {"wholly under the keyboard: left for the user to scroll to", 200, edge + 20, edge + 60},
      {"wholly above: nothing moves", 200, edge - 45, edge - 5},
      {"another field cut: scrolled to like any content", 200, edge - 34, edge + 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = UIView::make<UITextField>(CGRectMake(10, c.fieldY, 200, 30));
    const CGRect frame = CGRectMake(10, c.buttonY, 200, 40);
    // The cast gives both branches of the conditional a common pointer type.
    std::shared_ptr<UIView> button = c.isField
                                         ? std::shared_ptr<UIView>(UIView::make<UITextField>(frame))
                                         : UIView::make<UIControl>(frame);
    scroll->addSubview(field);
    scroll->addSubview(button);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    EXPECT_DOUBLE_EQ(onScreen(button).maxY(), c.shownBottom);
    // Whatever is done for the button, the input being edited must not leave the top of the
    // screen.
    EXPECT_GE(onScreen(field).minY(), 0);
    ASSERT_TRUE(field->resignFirstResponder());
    settle();
    // Each case must end unscrolled, because the next one measures its positions from a zero
    // offset.
    EXPECT_EQ(scroll->contentOffset(), CGPointZero);
    // Both views are taken out so that a leftover button or field cannot affect the scrolling in
    // the next case.
    field->removeFromSuperview();
    button->removeFromSuperview();
  }
}
