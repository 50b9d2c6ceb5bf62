// The input bar: the input box's placeholder and line count, the
// face page's grid, the more panel's layout and actions.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/EmojiEmoticons.h"
#include "chat/input/FacialView.h"
#include "chat/input/KRChatBarMoreView.h"
#include "chat/input/KRFaceView.h"
#include "chat/input/WNMessageTextView.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "ui/UIColorQorvCategory.h"

namespace input_bar_test {

// Checks the input box, the face page and the more panel as views on their own, with no tool bar
// around them. The input box cases turn a text into a stored placeholder, a visibility flag or a
// line count. The two panel cases compare frames with fixed numbers, then fire the buttons'
// touch-up action directly and read what a listener heard. Each listener flattens its callbacks
// into one list of strings, so a single comparison covers which callbacks came and in which order.
TEST(MessageTextView, LongPlaceholdersAreShortenedAtAWholeCharacter) {
  auto box = UIView::make<WNMessageTextView>(CGRect{{50, 5}, {172, 36}});
  // Runs of one letter (with a count) between plain texts (count 0), as
  // "24c| |15c".
  const auto text = [](std::initializer_list<std::pair<std::size_t, std::string_view>> runs) {
    std::string out;
    for (const auto& [count, run] : runs) {
      if (count == 0) {
        out.append(run);
      } else {
        // Repeats the run's first byte, so a counted run must be non-empty and one byte wide; the
        // emoji and the dots go in with count 0.
        out.append(count, run.front());
      }
    }
    return out;
  };
  const std::string_view thumb = "\U0001F44D";  // two units
  const std::string_view dots = "...";
  struct Case {
    std::string placeholder, stored;
  };
  // Exactly 33 units are stored as they are. The longer texts, 39 or 40 units, keep at most their
  // first 25 units before the dots. In the third case the 25th unit is the space, which is
  // dropped, so 24 letters remain. In the last, 23 letters and the two-unit emoji fill the 25
  // exactly and the emoji stays.
  const std::vector<Case> cases = {
      {text({{33, "a"}}), text({{33, "a"}})},
      {text({{40, "b"}}), text({{25, "b"}, {0, dots}})},
      {text({{24, "c"}, {0, " "}, {15, "c"}}), text({{24, "c"}, {0, dots}})},
      // The 25th and 26th units are one emoji: it is left out whole.
      {text({{24, "d"}, {0, thumb}, {14, "d"}}), text({{24, "d"}, {0, dots}})},
      {text({{23, "e"}, {0, thumb}, {14, "e"}}), text({{23, "e"}, {0, thumb}, {0, dots}})},
  };
  EXPECT_EQ(WNMessageTextView::maxCharactersPerLine(), 33);
  for (const auto& c : cases) {
    box->setPlaceHolder(c.placeholder);
    EXPECT_EQ(box->placeHolder(), c.stored) << c.placeholder;
  }
}

TEST(MessageTextView, ThePlaceholderShowsExactlyWhileTheBoxIsEmpty) {
  auto window = UIView::make<UIWindow>(CGRect{{0, 0}, {320, 480}});
  window->makeKeyAndVisible();
  auto box = UIView::make<WNMessageTextView>(CGRect{{50, 5}, {172, 36}});
  window->addSubview(box);
  box->setPlaceHolder("说点什么吧");
  EXPECT_TRUE(box->showsPlaceHolder());
  EXPECT_TRUE(box->placeHolderTextColor()->isEqual(*colorWithHex("#aaaaaa")));
  ASSERT_TRUE(box->becomeFirstResponder());
  // Typing and deleting change the text one way, setText further down another; the placeholder has
  // to follow both.
  box->insertText("a");
  EXPECT_FALSE(box->showsPlaceHolder());
  box->deleteBackward();
  EXPECT_TRUE(box->showsPlaceHolder());
  box->setText("sent");
  EXPECT_FALSE(box->showsPlaceHolder());
  box->setText("");
  EXPECT_TRUE(box->showsPlaceHolder());
  // One line of the 16-point font fits the 36-point box.
  EXPECT_EQ(std::ceil(box->sizeThatFits(box->frame().size).height), 36);
}

TEST(MessageTextView, LinesAreCountedByThirtyThreeUnits) {
  // The expected count is length / 33 + 1 in whole numbers: 32 gives 1, 33 gives 2, 66 gives 3. A
  // message that just fills a line already counts the next one, and an empty message counts one.
  const std::vector<std::pair<std::size_t, int>> cases = {{0, 1}, {32, 1}, {33, 2}, {66, 3}};
  for (const auto& [length, lines] : cases) {
    EXPECT_EQ(WNMessageTextView::numberOfLinesForMessage(std::string(length, 'x')), lines)
        << length;
  }
}

class FacePanelListener : public KRFaceDelegate {
 public:
  void selectedFacialView(const std::string& face, bool isDelete) override {
    // A delete is noted without the string that came with it, so the list can't tell what that
    // string was.
    heard.push_back(isDelete ? "delete" : face);
  }
  void sendFace() override { heard.push_back("send"); }
  std::vector<std::string> heard;
};

TEST(FacePanel, TheGridHoldsTheThirtyFiveFacesWithSendAndDelete) {
  auto panel = UIView::make<KRFaceView>(CGRect{{0, 46}, {320, 200}});
  const auto& page = panel->facialView();
  // The page is the 320 by 200 panel less 5 points on each side.
  EXPECT_EQ(page->frame(), (CGRect{{5, 5}, {310, 190}}));
  EXPECT_EQ(page->faces(), EmojiEmoticons::allEmoticons());
  // The page is a grid of 8 columns and 5 rows: 310 / 8 = 38.75 and 190 / 5 = 38. Delete fills the
  // last cell, at 7 * 38.75 = 271.25 and 4 * 38 = 152. Send ends where delete begins, is 10 points
  // wider than a cell and is inset 5 points above and below.
  EXPECT_EQ(page->sendButton()->frame(), (CGRect{{222.5, 157}, {48.75, 28}}));
  EXPECT_EQ(page->deleteButton()->frame(), (CGRect{{271.25, 152}, {38.75, 38}}));
  EXPECT_EQ(page->deleteButton()->tag(), FacialView::kDeleteTag);

  std::vector<std::shared_ptr<UIButton>> faces;
  // Leaving out send and delete by identity keeps the faces in subview order, wherever those two
  // stand among the subviews.
  for (const auto& view : page->subviews()) {
    auto button = std::dynamic_pointer_cast<UIButton>(view);
    if (button && button != page->sendButton() && button != page->deleteButton())
      faces.push_back(button);
  }
  ASSERT_EQ(faces.size(), 35u);
  // Faces fill the grid row by row. Index 31 is row 3, column 7, so x is 271.25 and y is 3 * 38 =
  // 114; index 34 is row 4, column 2, so x is 77.5 and y is 152.
  EXPECT_EQ(faces[0]->frame(), (CGRect{{0, 0}, {38.75, 38}}));
  EXPECT_EQ(faces[31]->frame(), (CGRect{{271.25, 114}, {38.75, 38}}));
  EXPECT_EQ(faces[34]->frame(), (CGRect{{77.5, 152}, {38.75, 38}}));
  // The colour-emoji font draws a face within its cell.
  const auto font = UIFont::emojiFontOfSize(FacialView::kFaceFontSize);
  const CGSize face = platform::boundingSizeOfText(page->faces()[0], *font, {0, 0});
  EXPECT_LE(face.width, 38.75);
  EXPECT_LE(face.height, 38 + 1);

  // The whole string has to be one of the page's faces: an emoji outside the set fails, and so
  // does a face with a letter after it.
  EXPECT_TRUE(panel->stringIsFace(Emoji::emojiWithCode(0x1F60D)));
  EXPECT_FALSE(panel->stringIsFace(Emoji::emojiWithCode(0x1F600)));
  EXPECT_FALSE(panel->stringIsFace("[({)]"));
  EXPECT_FALSE(panel->stringIsFace(Emoji::emojiWithCode(0x1F60D) + "a"));

  auto listener = std::make_shared<FacePanelListener>();
  panel->setDelegate(listener);
  faces[1]->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  page->deleteButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  page->sendButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(listener->heard,
            (std::vector<std::string>{Emoji::emojiWithCode(0x1F603), "delete", "send"}));
}

class MorePanelListener : public KRChatBarMoreViewDelegate {
 public:
  void moreViewTakePicAction(KRChatBarMoreView&) override { heard.push_back("camera"); }
  void moreViewPhotoAction(KRChatBarMoreView&) override { heard.push_back("album"); }
  void moreViewLocationAction(KRChatBarMoreView&) override { heard.push_back("location"); }
  void moreViewAudioCallAction(KRChatBarMoreView&) override { heard.push_back("audio call"); }
  void moreViewVideoCallAction(KRChatBarMoreView&) override { heard.push_back("video call"); }
  std::vector<std::string> heard;
};

TEST(MorePanel, LayoutByTypeAndEachButtonTellsTheDelegate) {
  struct Case {
    int type;
    double height;
    std::size_t buttons;
  };
  for (const auto& c : std::vector<Case>{{0, 150, 5}, {1, 80, 3}, {2, 120, 3}}) {
    // The height passed in doesn't decide the result for types 0 and 1: 120 becomes 150 and 80.
    // Origin and width are kept.
    auto panel = KRChatBarMoreView::make(CGRect{{0, 46}, {320, 120}}, c.type);
    EXPECT_EQ(panel->frame(), (CGRect{{0, 46}, {320, c.height}})) << c.type;
    EXPECT_EQ(panel->subviews().size(), c.buttons) << c.type;
    // Four 50-point buttons share the 320 points with equal gaps: (320 - 200) / 5 = 24, so each
    // column starts 74 points after the last. The fifth button wraps to a second row at y 80.
    EXPECT_EQ(panel->photoButton()->frame(), (CGRect{{24, 10}, {50, 50}}));
    EXPECT_EQ(panel->locationButton()->frame(), (CGRect{{98, 10}, {50, 50}}));
    EXPECT_EQ(panel->takePicButton()->frame(), (CGRect{{172, 10}, {50, 50}}));
    if (c.type == 0) {
      EXPECT_EQ(panel->audioCallButton()->frame(), (CGRect{{246, 10}, {50, 50}}));
      EXPECT_EQ(panel->videoCallButton()->frame(), (CGRect{{24, 80}, {50, 50}}));
    } else {
      // The call buttons exist for type 0 alone; callers must expect null for the other types.
      EXPECT_FALSE(panel->audioCallButton());
      EXPECT_FALSE(panel->videoCallButton());
    }
  }
  auto panel = KRChatBarMoreView::make(CGRect{{0, 46}, {320, 80}}, 0);
  auto listener = std::make_shared<MorePanelListener>();
  panel->setDelegate(listener);
  // The buttons fire in layout order, which differs from the listener's declaration order, so a
  // button wired to the wrong callback shows in the list.
  for (const auto& button : {panel->photoButton(), panel->locationButton(), panel->takePicButton(),
                             panel->audioCallButton(), panel->videoCallButton()}) {
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  EXPECT_EQ(listener->heard,
            (std::vector<std::string>{"album", "location", "camera", "audio call", "video call"}));
}

}  // namespace input_bar_test
