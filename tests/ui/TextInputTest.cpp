/*
 * Checks text entry through real views in a key window: a field's clear button and Done key, a
 * text view's placeholder, and a controller's tap to dismiss the keyboard. Editing is driven by
 * making a view first responder and inserting text, while keyboard and text changes are also
 * posted by hand to the shared notification center. That center outlives each test, so the
 * lifetime tests compare against a starting count or drop their objects and post again. Order
 * matters within a test, since later checks build on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLTextField.h"
#include "ui/UIViewControllerDismissKeyboard.h"

namespace {

class TextInputTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own key window, because a view has to be in a window before it can become
    // first responder.
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
  }

  std::shared_ptr<UIWindow> window;
};

// Looks at direct subviews and returns the first button that isn't hidden, or null if there is
// none. The tests use it to find the clear button without an accessor for it.
std::shared_ptr<UIButton> visibleButton(const UIView& view) {
  for (const auto& sub : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<UIButton>(sub); button && !button->isHidden()) {
      return button;
    }
  }
  return nullptr;
}

TEST_F(TextInputTest, TextFieldShowsClearButtonOnlyWhileEditingAndDoneResigns) {
  auto field = TLTextField::initWithFrame(CGRectMake(10, 100, 200, 30));
  window->addSubview(field);
  field->setText("abc");
  // Layout is brought up to date before each look at the button and side views, here and after
  // each change of editing state.
  field->layoutIfNeeded();
  // The field holds text but isn't being edited, so text alone must not bring up the button.
  EXPECT_EQ(visibleButton(*field), nullptr);
  EXPECT_FALSE(field->rightView()->isHidden());
  EXPECT_FALSE(field->leftView()->isHidden());

  ASSERT_TRUE(field->becomeFirstResponder());
  field->layoutIfNeeded();
  EXPECT_NE(visibleButton(*field), nullptr);
  // The right view gives way to the clear button during editing and comes back once editing ends.
  EXPECT_TRUE(field->rightView()->isHidden());

  field->insertText("\n");  // the Done key, with no delegate or screen code
  EXPECT_FALSE(field->isFirstResponder());
  field->layoutIfNeeded();
  EXPECT_EQ(visibleButton(*field), nullptr);
  EXPECT_FALSE(field->rightView()->isHidden());

  // No font of its own: the platform's field font stays.
  auto plain = UIView::make<UITextField>();
  // A plain field serves as the reference, so the check doesn't depend on the name or size of the
  // platform's font.
  EXPECT_EQ(field->font()->fontName(), plain->font()->fontName());
  EXPECT_EQ(field->font()->pointSize(), plain->font()->pointSize());
}

// Answers false to the return key and counts the questions, so a test can tell a delegate that was
// overruled from one that was never asked.
struct RefusesReturn : UITextFieldDelegate {
  int asked = 0;
  std::optional<bool> textFieldShouldReturn(UITextField&) override {
    ++asked;
    return false;
  }
};

TEST_F(TextInputTest, DoneResignsWhateverTheDelegateAnswers) {
  auto field = TLTextField::initWithFrame(CGRectMake(10, 100, 200, 30));
  auto delegate = std::make_shared<RefusesReturn>();
  field->setDelegate(delegate);
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("\n");
  // The delegate must still be asked, exactly once, even though its refusal doesn't keep the field
  // in editing.
  EXPECT_EQ(delegate->asked, 1);
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextInputTest, PlaceholderFlagFollowsTextAndRedrawsOnlyOnChange) {
  auto view = TLPlaceholderTextView::initWithFrame(CGRectMake(0, 0, 200, 100));
  auto other = TLPlaceholderTextView::initWithFrame(CGRectMake(0, 120, 200, 100));
  window->addSubview(view);
  window->addSubview(other);
  view->setPlaceholder("说点什么");
  EXPECT_TRUE(view->shouldDrawPlaceholder());

  // An action with the placeholder flag expected after it and whether it should mark the view for
  // redrawing.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool draws;
    std::optional<bool> redraws;  // none: the platform redraws an edited view itself
  };
  // The steps share one view and each starts from the state the last one left, so their order
  // matters. For example, "type" leaves "a" and turns the flag off, and "delete" empties the text
  // and turns it on again. Removing the colour then leaves the flag on, and setting empty text is
  // what turns it off.
  const Step steps[] = {
      {"set text", [&] { view->setText("你好"); }, false, true},
      {"set empty text", [&] { view->setText(""); }, true, true},
      {"same placeholder", [&] { view->setPlaceholder("说点什么"); }, true, false},
      {"new colour", [&] { view->setPlaceholderColor(UIColor::redColor()); }, true, false},
      {"type", [&] { view->becomeFirstResponder(), view->insertText("a"); }, false, std::nullopt},
      {"delete", [&] { view->becomeFirstResponder(), view->deleteBackward(); }, true, std::nullopt},
      // Without a colour the flag is stale until something of this view
      // changes; typing in another view must not be such a change.
      {"no colour", [&] { view->setPlaceholderColor(nullptr); }, true, false},
      {"another view types", [&] { other->becomeFirstResponder(), other->insertText("b"); }, true,
       std::nullopt},
      {"set empty text without colour", [&] { view->setText(""); }, false, true},
      {"colour back", [&] { view->setPlaceholderColor(UIColor::grayColor()), view->setText(""); },
       true, true},
      {"no placeholder", [&] { view->setPlaceholder(""); }, false, true},
  };
  for (const auto& step : steps) {
    // Clears the mark left by the previous step, so that needsDisplay speaks for this step alone.
    view->clearNeedsDisplay();
    step.act();
    EXPECT_EQ(view->shouldDrawPlaceholder(), step.draws) << step.what;
    // Tests whether an expectation exists, not its value: an expected false is still compared, and
    // a step without one is skipped.
    if (step.redraws) {
      EXPECT_EQ(view->needsDisplay(), *step.redraws) << step.what;
    }
  }
}

// Calls drawRect directly on a clear, non-opaque bitmap at scale 1, so any pixel that isn't fully
// transparent was put there by the view's own drawing.
bool drawsAnything(TLPlaceholderTextView& view) {
  UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1);
  view.drawRect(*UIGraphicsGetCurrentContext(), view.bounds());
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  // Pixels take four bytes with alpha last, so the loop reads bytes 3, 7, 11 and so on. A 200 ×
  // 100 view has 80,000 bytes, of which 20,000 are looked at.
  for (std::size_t i = 3; i < image->pixels().size(); i += 4) {
    if (image->pixels()[i] != 0) return true;
  }
  return false;
}

TEST_F(TextInputTest, PlaceholderIsDrawnOnlyWhenThereIsOne) {
  auto view = TLPlaceholderTextView::initWithFrame(CGRectMake(0, 0, 200, 100));
  EXPECT_TRUE(view->shouldDrawPlaceholder());  // the first YES, with nothing to draw
  EXPECT_FALSE(drawsAnything(*view));
  view->setPlaceholder("说点什么");
  EXPECT_TRUE(drawsAnything(*view));
  // The placeholder is still set here, so it is the text that stops the drawing.
  view->setText("x");
  EXPECT_FALSE(drawsAnything(*view));
}

TEST_F(TextInputTest, PlaceholderFollowsOnlyItsOwnChangesAndIsNotCalledOnceGone) {
  auto& center = NSNotificationCenter::defaultCenter();
  // Taken before the views exist, because the shared center may already hold other observations.
  // The later check is relative to this count.
  const std::size_t before = center.observationCountForTesting();
  auto view = TLPlaceholderTextView::initWithFrame(CGRectMake(0, 0, 200, 100));
  auto other = TLPlaceholderTextView::initWithFrame(CGRectMake(0, 0, 200, 100));
  view->setPlaceholder("说点什么");
  ASSERT_TRUE(view->shouldDrawPlaceholder());
  // The platform's setter says nothing: only the notification moves the flag.
  static_cast<UITextView&>(*view).setText("typed");
  // Our view's text has already changed, so if it listened to any sender its flag would drop here.
  center.postNotificationName(UITextViewTextDidChangeNotification, other);
  EXPECT_TRUE(view->shouldDrawPlaceholder()) << "another view's change";
  center.postNotificationName(UITextViewTextDidChangeNotification, view);
  EXPECT_FALSE(view->shouldDrawPlaceholder());

  // Gone, it leaves no registration behind, so no post can reach it; a
  // recorder shows the posts still go out.
  int heard = 0;
  // Registered after the two posts above, so it hears neither of them.
  auto recorder = std::make_shared<NSObject>();
  center.addObserver(recorder, UITextViewTextDidChangeNotification,
                     [&](const NSNotification&) { ++heard; });
  std::weak_ptr<NSObject> gone = view;
  // A second owner keeps the view alive after view.reset(), so that it can still be the sender of
  // one more post.
  std::shared_ptr<NSObject> sender = view;
  view.reset();
  center.postNotificationName(UITextViewTextDidChangeNotification, sender);  // still alive here
  sender.reset();
  // The other view has a registration too and must also be gone before the count is compared.
  other.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(center.observationCountForTesting(), before + 1);  // the recorder's only
  center.postNotificationName(UITextViewTextDidChangeNotification);
  // One post with the dying view as sender and one with no sender. Both arrive, so the center was
  // still delivering after the views went.
  EXPECT_EQ(heard, 2);
}

TEST_F(TextInputTest, TapToDismissFollowsThePlatformKeyboardAndTheControllerLifetime) {
  auto controller = std::make_shared<UIViewController>();
  window->addSubview(controller->view());
  auto field = UIView::make<UITextField>(CGRectMake(0, 0, 100, 30));
  controller->view()->addSubview(field);
  setupForDismissKeyboard(*controller);

  auto& center = NSNotificationCenter::defaultCenter();
  center.postNotificationName(UIKeyboardWillShowNotification);
  // Showing the keyboard adds one recognizer to the controller's view and hiding it takes that one
  // away, so no tap is intercepted while the keyboard is down.
  EXPECT_EQ(controller->view()->gestureRecognizers().size(), 1u);
  center.postNotificationName(UIKeyboardWillHideNotification);
  EXPECT_TRUE(controller->view()->gestureRecognizers().empty());

  ASSERT_TRUE(field->becomeFirstResponder());
  // Calls the dismissal directly, without a touch, and expects it to reach a field nested inside
  // the controller's view.
  tapAnywhereToDismissKeyboard(*controller);
  EXPECT_FALSE(field->isFirstResponder());

  std::weak_ptr<UIViewController> gone = controller;
  // Takes the controller's view out of the window before the last strong reference here is
  // dropped, so the check below is about the controller's remaining owners.
  controller->view()->removeFromSuperview();
  controller.reset();
  EXPECT_TRUE(gone.expired());  // the observations do not keep it
  // Nothing is asserted after this post. It passes if delivery doesn't touch the destroyed
  // controller.
  center.postNotificationName(UIKeyboardWillShowNotification);
}

}  // namespace
