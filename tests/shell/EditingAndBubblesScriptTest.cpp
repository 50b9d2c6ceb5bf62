// What a student sees while typing and chatting, walked through the real
// start-up against the demo server and its chat peer: a post's title longer
// than its field keeps its end and the caret in view while it is typed and
// shows from its start once done; the chat's own and received bubbles are
// stretched without a lighter row across them; and the repair form's
// description cap takes or refuses a typed family, flag or skin tone whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScriptFixture.h"
#include "ShotPixels.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "shell/DemoChat.h"

namespace editing_bubbles_script_test {

std::string repeated(const std::string& character, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += character;
  return text;
}

class EditingAndBubblesScriptTest : public DemoScriptTest {
 protected:
  EditingAndBubblesScriptTest() : DemoScriptTest("editing-bubbles") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    forgetChatAccounts();
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, server.baseURL()},
         {platform::Settings::kChatPassword, "editing-bubbles-test"}});
    ASSERT_TRUE(shell::installDemoChat(server));
  }

  static CGFloat shotScale(const UIImage& image) {
    return image.pixelWidth() / UIScreen::mainScreen()->bounds().width();
  }

  // Pixels of colour (an emoji's) within `rect` (window points) of a shot;
  // grey text, white and black have none.
  static int colouredPixels(const UIImage& image, const CGRect& rect) {
    const CGFloat s = shotScale(image);
    const auto& p = image.pixels();
    int n = 0;
    for (int y = static_cast<int>(rect.minY() * s); y < static_cast<int>(rect.maxY() * s); ++y) {
      for (int x = static_cast<int>(rect.minX() * s); x < static_cast<int>(rect.maxX() * s); ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
        if (std::abs(p[i] - p[i + 1]) > 15 && std::abs(p[i + 1] - p[i + 2]) > 15) ++n;
      }
    }
    return n;
  }

  // The rows of one column of a shot (at `x` window points, from `top` to
  // `bottom`) that differ from its first: none for a seamless bubble.
  static int rowsUnlikeTheFirst(const UIImage& image, CGFloat x, CGFloat top, CGFloat bottom) {
    const CGFloat s = shotScale(image);
    const auto& p = image.pixels();
    const auto px = static_cast<std::size_t>(x * s);
    auto at = [&](int y) { return (static_cast<std::size_t>(y) * image.pixelWidth() + px) * 4; };
    const int first = static_cast<int>(top * s);
    int unlike = 0;
    for (int y = first + 1; y < static_cast<int>(bottom * s); ++y) {
      for (int c = 0; c < 3; ++c) {
        if (p[at(y) + c] != p[at(first) + c]) {
          ++unlike;
          break;
        }
      }
    }
    return unlike;
  }

  // The picture of the bubble that shows `text`, in window points.
  CGRect bubbleShowing(std::string_view text) const {
    for (auto view = driver.viewWithText(text); view; view = view->superview()) {
      if (auto bubble = std::dynamic_pointer_cast<VQChatBaseBubbleView>(view)) {
        const auto& back = bubble->backImageView();
        return back->convertRectToView(back->bounds(), nullptr);
      }
    }
    return {};
  }
};

TEST_F(EditingAndBubblesScriptTest, ALongTitleKeepsItsEndInViewWhileTypedAndItsStartOnceDone) {
  const std::string title = repeated("标题", 13) + "👍🏽";
  ASSERT_EQ(run(demo_login::kForumBoardSteps + R"(
tap #posts.write
wait "发布帖子"
advance 1
tap #editor.title
type ")" + title +
                R"("
shot post-title-long
)"),
            "");
  auto field = std::dynamic_pointer_cast<UITextField>(driver.viewWithId("editor.title"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), title);

  // Typed: the thumb with its skin tone just before the caret at the right.
  const auto typed = shotImage("post-title-long");
  ASSERT_TRUE(typed);
  const CGRect editing =
      field->convertRectToView(field->editingRectForBounds(field->bounds()).insetBy(0, 4), nullptr);
  const CGRect beforeCaret{{editing.maxX() - 30, editing.minY()}, {27, editing.height()}};
  EXPECT_GT(colouredPixels(*typed, beforeCaret), 20);

  ASSERT_EQ(run(R"(
tap #editor.content
shot post-title-done
)"),
            "");
  // Done: the start shows, the thumb is out of sight past the field's end.
  const auto done = shotImage("post-title-done");
  ASSERT_TRUE(done);
  const CGRect shown =
      field->convertRectToView(field->textRectForBounds(field->bounds()).insetBy(0, 4), nullptr);
  EXPECT_EQ(colouredPixels(*done, shown), 0);
}

TEST_F(EditingAndBubblesScriptTest, OwnAndReceivedBubblesAreStretchedWithoutASeam) {
  ASSERT_EQ(run(demo_login::serviceChatSteps("1") + R"(
tap #chat.toolbar.input
type "你好\n"
wait "您好！请问有什么可以帮您？"
advance 2
shot chat-bubbles
)"),
            "");
  const auto shot = shotImage("chat-bubbles");
  ASSERT_TRUE(shot);
  // Down a column inside each bubble, clear of its text, its corners and
  // its tail: one colour all the way, where the slices meet too.
  const CGRect own = bubbleShowing("你好");
  ASSERT_GT(own.height(), 30);
  EXPECT_EQ(rowsUnlikeTheFirst(*shot, own.minX() + 5, own.minY() + 8, own.maxY() - 8), 0);
  const CGRect received = bubbleShowing("您好！请问有什么可以帮您？");
  ASSERT_GT(received.height(), 30);
  EXPECT_EQ(
      rowsUnlikeTheFirst(*shot, received.maxX() - 5, received.minY() + 8, received.maxY() - 8), 0);
}

TEST_F(EditingAndBubblesScriptTest, TheDescriptionCapTakesOrRefusesJoinedCharactersWhole) {
  const std::string family = "👨\u200D👩\u200D👧";  // 8 units
  const std::string flag = "🇨🇳";                 // 4 units
  const std::string thumb = "👍🏽";          // 4 units
  ASSERT_EQ(run(demo_login::kRepairFormSteps + R"(
tap #repairs.description
type ")" + repeated("一", 97) +
                family + R"("
advance 2
shot repairs-cap-family
clear
type ")" + repeated("一", 96) +
                flag + R"("
shot repairs-cap-flag
advance 2
type ")" + thumb +
                R"("
advance 2
)"),
            "");
  auto description =
      std::dynamic_pointer_cast<UITextView>(driver.viewWithId("repairs.description"));
  ASSERT_TRUE(description);
  // The flag fitted the cap exactly; the thumb after it did not and went whole.
  EXPECT_EQ(description->text(), repeated("一", 96) + flag);

  ASSERT_EQ(run(R"(
clear
type ")" + repeated("一", 97) +
                family + R"("
advance 2
)"),
            "");
  EXPECT_EQ(description->text(), repeated("一", 97)) << "no lone member of the family";
}

}  // namespace editing_bubbles_script_test
