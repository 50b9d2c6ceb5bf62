// The comment pad on a key window: the 100-unit limit with its HUD (never
// cutting a character in two), growth upwards by whole lines with the
// change reported, the send key and button, and the placeholder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forum/CommentInputPad.h"
#include "forum/CommentInputTextView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace comment_pad_test {
namespace {

// Records the pad's callbacks in the order they arrive, one list for each kind, so a test can
// check how many came as well as their values.
class PadOwner : public TLInputPadDelegate {
 public:
  void inputPadModeChange(std::int64_t mode) override { modes.push_back(mode); }
  void sendButtonClicked(const std::string& text) override { sent.push_back(text); }
  void textViewHeightChanged(float change) override { changes.push_back(change); }
  std::vector<std::int64_t> modes;
  std::vector<std::string> sent;
  std::vector<float> changes;
};

// Puts the pad at the bottom of a key window with its field already being edited. Tests then type
// through the field or tap through the window, and read the results from the owner's lists and the
// views' frames.
class CommentPadTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    pad = UIView::make<CommentInputPad>(CGRectMake(0, 568 - 46, 320, 46));
    pad->setDelegate(owner);
    window->addSubview(pad);
    field = pad->inputTextView();
    ASSERT_TRUE(field->becomeFirstResponder());
    // Becoming first responder already reports a mode, so the list is emptied here and tests count
    // from zero.
    owner->modes.clear();
  }
  void TearDown() override {
    // Lets pending timers, such as that of a HUD still on show, run out before the application
    // object goes.
    platform::RunLoop::main().advance(3);
    platform::endSharedObjectForTesting<UIApplication>();
  }
  std::shared_ptr<ProgressHUD> hud() const { return ProgressHUD::HUDForView(window); }
  // The centre is converted to window coordinates and the touch is sent through the window, so it
  // arrives only if the view can really be hit there. Both phases are needed for a tap.
  void tap(const UIView& view) {
    const CGPoint centre = view.convertPointToView(
        CGPointMake(view.bounds().width() / 2, view.bounds().height() / 2), nullptr);
    window->sendTouch(UITouchPhase::Began, centre);
    window->sendTouch(UITouchPhase::Ended, centre);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<PadOwner> owner = std::make_shared<PadOwner>();
  std::shared_ptr<CommentInputPad> pad;
  std::shared_ptr<CommentInputTextView> field;
};

TEST_F(CommentPadTest, TheHundredAndFirstUnitIsCutWithAHUDAndAPairGoesWhole) {
  struct Case {
    std::string before, typed, after;
  };
  const std::string hundred(100, 'a');
  const std::string ninetyNine(99, 'a');
  // Four bytes in UTF-8 but two units against the limit: after 99 letters it would reach 101 and
  // is refused whole, after 98 it ends exactly at 100 and stays.
  const std::string smile = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const Case cases[] = {
      {ninetyNine, "b", ninetyNine + "b"},  // the 100th stays
      {hundred, "b", hundred},              // the 101st goes
      {ninetyNine, smile, ninetyNine},      // a pair across the limit goes whole
      {std::string(98, 'a'), smile, std::string(98, 'a') + smile},
  };
  for (const auto& c : cases) {
    field->setText(c.before);
    // Emptied after setText, so that only the reports caused by insertText are counted.
    owner->changes.clear();
    field->insertText(c.typed);
    EXPECT_EQ(field->text(), c.after) << c.typed;
    // Both sides count bytes, so the test also works for the smile: 98 + 4 = 102 is kept in full,
    // while 99 is less than 103 and means a cut.
    const bool cut = c.after.size() < c.before.size() + c.typed.size();
    if (cut) {
      ASSERT_TRUE(hud()) << c.typed;
      EXPECT_EQ(hud()->labelText(), CommentInputPad::kOverLimit);
      EXPECT_TRUE(owner->changes.empty()) << "a cutting pass measures nothing";
      // Covers the second on show and the fade. It also clears the window for the next case, which
      // may expect no HUD.
      platform::RunLoop::main().advance(1.0 + ProgressHUD::kFadeDuration);
      EXPECT_FALSE(hud()) << "gone after a second";
    } else {
      EXPECT_FALSE(hud());
      EXPECT_EQ(owner->changes.size(), 1u);
    }
  }
}

TEST_F(CommentPadTest, ItGrowsUpwardsByALineAndShrinksBack) {
  field->insertText("好");
  // A change of 0 is reported too, and the loop below relies on it: back() needs a list that is
  // not empty.
  ASSERT_EQ(owner->changes, (std::vector<float>{0})) << "one line fits the field";
  const CGRect oneLine = pad->frame();

  // Type until the text wraps onto a second line.
  int typed = 1;
  // Ends at the first change that is not 0. The cap of 60 stops the loop if the text never wraps;
  // grown is then 0 and the next assertion fails.
  while (owner->changes.back() == 0 && typed < 60) {
    field->insertText("好");
    ++typed;
  }
  const float grown = owner->changes.back();
  ASSERT_GT(grown, 10);
  // The top edge moves up by exactly what the bottom edge would otherwise move down, since y grows
  // downwards.
  EXPECT_EQ(pad->frame().minY(), oneLine.minY() - grown);
  EXPECT_EQ(pad->frame().maxY(), oneLine.maxY()) << "the bottom stays";
  EXPECT_EQ(pad->bgView()->frame().height(), oneLine.height() + grown);
  EXPECT_EQ(field->frame().height(), CommentInputTextView::kOneLineHeight + grown);
  // The buttons are placed during layout, so it is forced before their frames are read. They keep
  // their distance from the bottom: in the 46-high pad they sit at 5 and 6, and they move down as
  // it grows.
  pad->layoutIfNeeded();
  EXPECT_EQ(pad->sendBtn()->frame().minY(), pad->frame().height() - 41);
  EXPECT_EQ(pad->textAndEmojiBtn()->frame().minY(), pad->frame().height() - 40);

  // Removing the one character that wrapped brings back a single line. The report is a difference
  // and not a height, so growing and shrinking cancel out.
  field->deleteBackward();
  EXPECT_EQ(owner->changes.back(), -grown);
  EXPECT_EQ(pad->frame(), oneLine);
}

TEST_F(CommentPadTest, TheSendKeyAndButtonHandOverTheTextWithoutALineBreak) {
  field->insertText("你好");
  // The line break stands for the send key: it is taken as a command, hands over the text and ends
  // editing.
  field->insertText("\n");
  EXPECT_EQ(owner->sent, (std::vector<std::string>{"你好"}));
  EXPECT_EQ(field->text(), "你好") << "no line break, nothing cleared";
  EXPECT_FALSE(field->isFirstResponder());

  // Works without the keyboard, and since nothing was cleared the same text is sent again.
  tap(*pad->sendBtn());
  EXPECT_EQ(owner->sent, (std::vector<std::string>{"你好", "你好"}));

  // The keyboard button and the start of editing both ask for the keyboard.
  tap(*pad->textAndEmojiBtn());
  EXPECT_EQ(owner->modes, (std::vector<std::int64_t>{0}));
  tap(*field);
  EXPECT_TRUE(field->isFirstResponder()) << "a tap still starts editing";
  EXPECT_EQ(owner->modes, (std::vector<std::int64_t>{0, 0}));
}

TEST_F(CommentPadTest, ThePlaceholderShowsWhileEmpty) {
  platform::Renderer renderer(2);
  // The label does not exist until the field is drawn, so the window is rendered before the lookup
  // by tag.
  renderer.renderWindow(*window);
  const auto label =
      std::dynamic_pointer_cast<UILabel>(field->viewWithTag(CommentInputTextView::kPlaceholderTag));
  ASSERT_TRUE(label) << "made at the first drawing";
  EXPECT_EQ(label->text(), CommentInputPad::kPlaceholder);
  EXPECT_EQ(label->alpha(), 1);
  field->insertText("a");
  // The label is hidden through its alpha and not removed, so the same pointer serves for all the
  // checks that follow.
  EXPECT_EQ(label->alpha(), 0);
  field->setText("");
  EXPECT_EQ(label->alpha(), 1);

  auto bare = UIView::make<CommentInputTextView>(CGRectMake(0, 0, 100, 31));
  window->addSubview(bare);
  // Drawn as well, so that the missing label is not just the result of a field that was never
  // rendered.
  renderer.renderWindow(*window);
  EXPECT_FALSE(bare->viewWithTag(CommentInputTextView::kPlaceholderTag))
      << "no label without a placeholder";
}

}  // namespace
}  // namespace comment_pad_test
