// The chat's rows: identifiers, heights and their cache, the sending state
// of own rows on reused cells, names in groups, bubble sizes, the events a
// tap sends up the chain, links under the finger, and the voice bubble's
// dot, length and animation.
#include <algorithm>
#include <map>
#include <set>

#include "ChatCellsFixture.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "support/NSAttributedStringTestApi.h"
#include "support/Snapshot.h"
#include "support/UITableViewTestApi.h"

namespace chat_cells_test {
namespace {

// Checks the chat rows from their static rules, such as identifiers, heights and bubble sizes, up
// to real taps in a window. Models from the fixture are put into cells, the cells are laid out in
// a host view, and a driver taps points given in window coordinates. An event then climbs from the
// tapped view to the host, which records its name and objects for the test to read. Several tests
// give one cell a second model, because a list reuses its cells and nothing of the earlier message
// may stay behind. The last part scrolls a long mixed list and counts the cells made and the texts
// measured.
TEST_F(ChatCellsTest, IdentifiersAndRowHeightsFollowSideKindAndConversation) {
  struct IdCase {
    int type;
    bool own;
    const char* identifier;
  };
  // The identifier joins the side and the kind, so a reused cell already has the right bubble.
  // Type 6 has no kind of its own and gets the bare side.
  const IdCase ids[] = {
      {1, true, "MessageCellSenderText"},     {5, false, "MessageCellReceiverAudio"},
      {6, false, "MessageCellReceiver"},      {2, true, "MessageCellSenderImage"},
      {3, false, "MessageCellReceiverVideo"}, {4, true, "MessageCellSenderLocation"},
  };
  for (const auto& c : ids) {
    EXPECT_EQ(VQChatViewCell::cellIdentifierForMessageModel(*model(c.type, c.own)), c.identifier);
  }
  // A picture of 240 × 32 makes a bubble 32 high.
  const auto flat = [](bool own, int conversation) {
    auto m = model(2, own, 2, false, conversation);
    // The longer side is brought to 120, which makes 240 × 32 into 120 × 16, and 16 points of
    // margin give the height of 32.
    m->size = {240, 32};
    return m;
  };
  struct HeightCase {
    std::shared_ptr<MessageModel> m;
    CGFloat height;
  };
  // A row is its bubble plus 33: 41 for a voice gives 74, 32 for the flat picture gives 65, and
  // the 40 used where there is no bubble gives 73. The name adds 13 more, so 65 becomes 78.
  const HeightCase heights[] = {
      {voiceModel(false, 3, true), 74},
      {flat(false, 1), 78},  // another member in a group: room for the name
      {flat(true, 1), 65},
      {flat(false, 0), 65},
      {model(6, false), 73},  // no bubble: 40
  };
  for (const auto& c : heights) {
    EXPECT_EQ(VQChatViewCell::heightForModel(*c.m), c.height)
        << VQChatViewCell::cellIdentifierForMessageModel(*c.m) << " in " << c.m->messageType;
  }
  // A kind without a bubble yields null, so callers must check before they use the view.
  EXPECT_EQ(VQChatViewCell::bubbleViewForMessageModel(*model(6, false)), nullptr);
}

TEST_F(ChatCellsTest, OwnRowsShowTheSendingStateOnOneReusedCellAndReceivedRowsNever) {
  // `container` is the view that holds the other three. At most one of spinner, retry and read is
  // expected at a time.
  struct Case {
    int state;
    bool acked;
    bool container, spinner, retry, read;
  };
  // States 0 and 3 offer the retry button and state 1 the spinner. State 2 shows the read mark if
  // acked and otherwise hides the whole container. The acked flag has no effect in the other
  // states, which the last two cases prove. The order makes the cell go back and forth between
  // states, so a view left over from the case before would be seen.
  const Case cases[] = {
      {0, false, true, false, true, false}, {1, false, true, true, false, false},
      {2, true, true, false, false, true},  {2, false, false, false, false, false},
      {3, false, true, false, true, false}, {1, true, true, true, false, false},
      {0, true, true, false, true, false},
  };
  auto cell = cellFor(textModel("你好", true));
  host->addSubview(cell);
  for (const auto& c : cases) {
    auto m = model(1, true, c.state, c.acked);
    m->content = "你好";
    cell->setMessageModel(m);  // the same cell, reused for every state
    cell->layoutIfNeeded();
    SCOPED_TRACE("state " + std::to_string(c.state) + (c.acked ? " acked" : ""));
    EXPECT_EQ(!cell->activityView()->isHidden(), c.container);
    EXPECT_EQ(cell->activtiy()->isAnimating(), c.spinner);
    // The spinner may be unhidden inside a hidden container, so it counts as shown only if both
    // are visible.
    EXPECT_EQ(!cell->activtiy()->isHidden() && c.container, c.spinner);
    EXPECT_EQ(!cell->retryButton()->isHidden(), c.retry);
    EXPECT_EQ(!cell->hasRead()->isHidden(), c.read);
    const CGRect bubble = cell->bubbleView()->frame();
    const CGRect status = cell->activityView()->frame();
    // The row is laid out from the right: the head starts at 375 - 45 = 330, the bubble ends 5
    // before it at 325, and the status ends 5 before the bubble's left edge.
    EXPECT_EQ(bubble.maxX(), cell->headImageView()->frame().minX() - 5);
    EXPECT_EQ(status.maxX(), bubble.minX() - 5);
    // The read mark is a text and takes its own width; the spinner and the retry button share a
    // square of 20.
    EXPECT_EQ(status.width(), c.read ? cell->hasRead()->frame().width() : 20);
    EXPECT_EQ(status.midY(), bubble.midY());
  }
  // Received rows don't even make the status views, so their getters return null whatever the
  // state or the acked flag says.
  for (int state = 0; state <= 3; ++state) {
    auto received = cellFor(model(5, false, state, true));
    EXPECT_EQ(received->activityView(), nullptr);
    EXPECT_EQ(received->retryButton(), nullptr);
    EXPECT_EQ(received->hasRead(), nullptr);
    EXPECT_EQ(received->bubbleView()->frame().minX(), 50);
  }
}

TEST_F(ChatCellsTest, GroupsNameOtherMembersOnlyAndHeadsComeFromTheRightPlace) {
  struct Case {
    bool own;
    int conversation;
    bool nameShown;
  };
  // The name needs both a received message and a conversation kind other than 0; 1 and 2 are
  // treated alike.
  for (const auto& c : {Case{false, 1, true}, Case{true, 1, false}, Case{false, 0, false},
                        Case{true, 0, false}, Case{false, 2, true}}) {
    auto m = model(1, c.own, 2, false, c.conversation);
    m->content = "大家好";
    m->nickName = "小明";
    auto cell = cellFor(m);
    EXPECT_EQ(!cell->nameLabel()->isHidden(), c.nameShown) << c.own << " " << c.conversation;
    if (c.nameShown) {
      EXPECT_EQ(cell->nameLabel()->text(), "小明");
      // The bubble moves down to 25 to leave the line above it to the name.
      EXPECT_EQ(cell->bubbleView()->frame().minY(), 25);
    }
  }
  // Received heads show the agent's picture; own ones the default head.
  auto received = cellFor(textModel("在吗", false));
  // The fixture's set-up stores this name as the chosen agent's picture before each test.
  EXPECT_EQ(received->headImageView()->image(), UIImage::imageNamed("user_head_placehold"));
  auto own = cellFor(textModel("在", true));
  EXPECT_EQ(own->headImageView()->image(), UIImage::imageNamed("chatListCellHead"));
  EXPECT_EQ(own->headImageView()->frame().minX(), kWidth - 45);
  // A message sent as another agent keeps that agent's face, whatever is
  // chosen now; only one that names none follows the choice.
  auto sentAsAnother = textModel("我是小禾", false);
  // The model's own picture name is looked at before the stored choice.
  sentAsAnother->headImageName = "chatListCellHead";
  EXPECT_EQ(cellFor(sentAsAnother)->headImageView()->image(),
            UIImage::imageNamed("chatListCellHead"));
  // An empty name and one without a picture both give no image at all, with no default put in its
  // place. The choice is read when a cell is filled, so changing it here affects the cells made
  // after it.
  for (const char* name : {"", "no_such_agent"}) {
    NSUserDefaults::standardUserDefaults().setString("chatKefuImg", name);
    EXPECT_EQ(cellFor(textModel("在吗", false))->headImageView()->image(), nullptr) << name;
    EXPECT_EQ(cellFor(sentAsAnother)->headImageView()->image(),
              UIImage::imageNamed("chatListCellHead"))
        << name;
  }
}

TEST_F(ChatCellsTest, BubbleSizesFollowThePictureTheAddressAndTheText) {
  // Size of the picture in the model, and of the bubble expected around it.
  struct PictureCase {
    CGSize size, bubble;
  };
  // A small picture takes the bubble a large one does: one pixel fills a
  // square bubble, never an empty one.
  for (const auto& c : {PictureCase{{0, 0}, {141, 136}}, PictureCase{{240, 120}, {141, 76}},
                        PictureCase{{120, 240}, {81, 136}}, PictureCase{{1, 1}, {141, 136}},
                        PictureCase{{30, 20}, {141, 96}}, PictureCase{{20, 30}, {101, 136}}}) {
    // The longer side becomes 120 and the other follows in proportion; then 21 is added to the
    // width and 16 to the height. So 30 × 20 becomes 120 × 80 and a bubble of 141 × 96, while 120
    // × 240 becomes 60 × 120 and a bubble of 81 × 136. A size of zero has no proportion and is
    // treated as a square.
    EXPECT_EQ(VQChatImageBubbleView::bubbleSizeForImageSize(c.size), c.bubble)
        << c.size.width << " x " << c.size.height;
    auto m = model(2, true);
    m->size = c.size;
    EXPECT_EQ(cellFor(m)->bubbleView()->frame().size, c.bubble);
    // The height used for the row must equal the one the bubble is drawn with, or rows would
    // overlap or leave gaps.
    EXPECT_EQ(VQChatImageBubbleView::heightForBubbleWithObject(*m), c.bubble.height);
    auto cell = cellFor(m);
    // A plain pointer into the cell; the `cell` above keeps the bubble alive while it is used.
    auto* bubble = dynamic_cast<VQChatImageBubbleView*>(cell->bubbleView().get());
    ASSERT_NE(bubble, nullptr);
    bubble->layoutIfNeeded();
    // Taking off the same 21 and 16 leaves the scaled picture, so the image view has its
    // proportions and nothing is left blank at the sides.
    EXPECT_EQ(bubble->imageView()->frame().size,
              (CGSize{c.bubble.width - 21, c.bubble.height - 16}))
        << "the picture covers the bubble's content";
    EXPECT_EQ(bubble->imageView()->contentMode(), UIViewContentMode::ScaleAspectFill);
  }
  // A short address adds 56 to its width, 60 + 56 = 116. At 120 the same sum would give 176, but
  // the bubble is held at 141.
  EXPECT_EQ(VQChatLocationBubbleView::bubbleWidthForAddressWidth(60), 116);
  EXPECT_EQ(VQChatLocationBubbleView::bubbleWidthForAddressWidth(120), 141);
  // Ten-point CJK characters are ten points wide: six, then twelve of them.
  for (const auto& [address, width] : std::vector<std::pair<std::string, CGFloat>>{
           {"北京市海淀区", 116}, {"北京市海淀区学院路三十号", 141}}) {
    auto m = model(4, false);
    m->address = address;
    // The height stays 111 for both addresses; only the width follows the text.
    EXPECT_EQ(cellFor(m)->bubbleView()->frame().size, (CGSize{width, 111})) << address;
  }
  {
    // A longer address wraps to a second line, which the band must hold
    // whole, above the preview's bottom edge.
    auto m = model(4, false);
    // These 22 characters would be 220 points wide on one line, more than the bubble has, so the
    // label must wrap.
    m->address = "北京市海淀区学院路示例大学主校区（演示位置）";
    auto cell = cellFor(m);
    auto* bubble = dynamic_cast<VQChatLocationBubbleView*>(cell->bubbleView().get());
    ASSERT_NE(bubble, nullptr);
    bubble->layoutIfNeeded();
    const auto& label = *bubble->addressLabel();
    EXPECT_EQ(bubble->frame().width(), 151);
    // The label has to be at least two lines high, end 5 points or more above the preview's
    // bottom, and not begin above its top.
    EXPECT_GE(label.frame().height(), 2 * label.font()->lineHeight());
    EXPECT_LE(label.frame().maxY(), bubble->locationImageView()->bounds().height() - 5);
    EXPECT_GE(label.frame().minY(), 0);
  }
  EXPECT_EQ(cellFor(voiceModel(true, 5, false))->bubbleView()->frame().size, (CGSize{81, 41}));
  // One line: the bubble keeps its minimum, the row height uses none.
  auto one = textModel("好", true);
  const CGFloat measured = VQChatTextBubbleView::heightForBubbleWithObject(*one);
  // The measured height may be below 40 while the bubble is drawn at 40, so the two can't be
  // swapped for a short text.
  EXPECT_LT(measured, 40);
  EXPECT_EQ(cellFor(one)->bubbleView()->frame().height(), 40);
  auto three = textModel(std::string(60, 'w'), false);
  EXPECT_GT(cellFor(three)->bubbleView()->frame().height(), 60);
  // The bubble's width is the measured text plus 24 of margin, with the text measured in the same
  // way as for drawing.
  EXPECT_EQ(cellFor(three)->bubbleView()->frame().width(),
            VQChatTextBubbleView::measureText(three->content).width + 24);
}

// The x of the first point in the label's first line whose character is `index`.
CGFloat xOfCharacter(const VQChatTextBubbleView& bubble, std::size_t index, CGFloat y) {
  // Steps of 0.25 are finer than a character, and the extra 0.5 moves the point off the
  // character's edge, so that rounding in a tap can't pick its neighbour.
  for (CGFloat x = 0; x < bubble.bounds().width(); x += 0.25) {
    if (bubble.characterIndexAtPoint({x, y}) == index) return x + 0.5;
  }
  // The failure is recorded without ending the test, and -1 lies outside the bubble, where no
  // character is.
  ADD_FAILURE() << "no point shows character " << index;
  return -1;
}

TEST_F(ChatCellsTest, ALinkTakesTapsOnItsInnerCharactersOnly) {
  // "看" and the space come first, so the link starts at 2; it has 13 characters and covers 2 to
  // 14. The second line has no link and is shorter, which gives an empty place to tap beside it.
  auto m = textModel("看 http://a.cn/x 好\n第二行", false);
  auto cells = stack({m}, 100);
  auto bubble = std::dynamic_pointer_cast<VQChatTextBubbleView>(cells[0]->bubbleView());
  ASSERT_TRUE(bubble);
  ASSERT_EQ(bubble->urlMatches().size(), 1U);
  EXPECT_EQ(bubble->urlMatches()[0].location, 2U);
  const CGRect label = bubble->textLabel()->frame();
  // A layout of the same text, width, line breaking and font as the label's, made to learn where
  // its lines lie. It must keep to the label's settings, or the points worked out below would miss
  // the text.
  const platform::TextLayout layout(*bubble->textLabel()->attributedText(),
                                    {label.width(), 0, NSLineBreakMode::ByCharWrapping},
                                    VQChatTextBubbleView::textLabelFont().get());
  ASSERT_EQ(layout.lines().size(), 2U);
  const CGRect textRect = bubble->textLabel()->textRectForBounds(bubble->textLabel()->bounds(), 0);
  // Lines are placed relative to the text, so the label's origin and the text's offset within the
  // label are both added to reach bubble coordinates.
  const CGFloat firstY = label.minY() + textRect.minY() + layout.lines()[0].frame.midY();
  const CGFloat secondY = label.minY() + textRect.minY() + layout.lines()[1].frame.midY();
  const CGFloat firstLineEnd = label.minX() + layout.lines()[0].frame.maxX();
  const CGFloat secondLineEnd = label.minX() + layout.lines()[1].frame.maxX();

  // Forgets earlier events, taps a point given in the bubble's coordinates, and returns a copy of
  // what was heard, so the result stays as it is when the next tap clears the host.
  const auto tapInBubble = [&](CGPoint p) {
    host->events.clear();
    EXPECT_TRUE(driver->tapAt(bubble->convertPointToView(p, window)));
    return host->events;
  };
  // Second character: the link, with the model and its address.
  auto events = tapInBubble({xOfCharacter(*bubble, 3, firstY), firstY});
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].name, chat::kRouterEventTextURLTapEventName);
  EXPECT_EQ(events[0].message, m);
  ASSERT_TRUE(events[0].url);
  EXPECT_EQ(events[0].url->absoluteString(), "http://a.cn/x");
  // First character, right of a line's end, below the text: nothing.
  EXPECT_TRUE(tapInBubble({xOfCharacter(*bubble, 2, firstY), firstY}).empty());
  EXPECT_TRUE(tapInBubble({secondLineEnd + 4, secondY}).empty());
  // A point beside or below the text gives `kNotFound` and not the nearest character; otherwise a
  // tap on blank space could open a link.
  EXPECT_EQ(bubble->characterIndexAtPoint({secondLineEnd + 4, secondY}),
            VQChatTextBubbleView::kNotFound);
  EXPECT_EQ(bubble->characterIndexAtPoint({firstLineEnd + 1, firstY}),
            VQChatTextBubbleView::kNotFound);
  EXPECT_EQ(bubble->characterIndexAtPoint({label.minX() + 2, label.maxY() + 1}),
            VQChatTextBubbleView::kNotFound);
  // The strict range test, both ends.
  EXPECT_FALSE(VQChatTextBubbleView::isIndexInRange(2, 2, 13));
  EXPECT_TRUE(VQChatTextBubbleView::isIndexInRange(3, 2, 13));
  EXPECT_TRUE(VQChatTextBubbleView::isIndexInRange(14, 2, 13));
  EXPECT_FALSE(VQChatTextBubbleView::isIndexInRange(15, 2, 13));
  // The link is blue and underlined; grey under the finger.
  const auto shown = bubble->textLabel()->attributedText();  // kept: a highlight replaces it
  const auto& text = *shown;
  EXPECT_EQ(NSAttributedStringTestApi::attributesAtIndex(text, 5).underlineStyle,
            NSUnderlineStyle::Single);
  EXPECT_TRUE(NSAttributedStringTestApi::attributesAtIndex(text, 5).foregroundColor->isEqual(
      *UIColor::blueColor()));
  // The index picks the link to turn grey. The label gets a new attributed text for it, and `text`
  // goes on showing the state before.
  bubble->highlightLinksWithIndex(5);
  EXPECT_TRUE(
      NSAttributedStringTestApi::attributesAtIndex(*bubble->textLabel()->attributedText(), 5)
          .foregroundColor->isEqual(*UIColor::grayColor()));
  // Index 0 is "看" in front of the link, and it carries no underline.
  EXPECT_FALSE(NSAttributedStringTestApi::attributesAtIndex(text, 0).underlineStyle.has_value());
}

// A text without links is its label's plain text in the bubble's font,
// which the label measures and draws through its one cached layout; it
// draws what the same text given as attributed text draws. A text with a
// link stays attributed (its colour and underline).
TEST_F(ChatCellsTest, ATextWithoutLinksIsThePlainTextOfItsLabelAndDrawsTheSame) {
  for (const char* text :
       {"好", "校园卡充值没到账，请帮忙查一下，谢谢！第二句也在这里，够长才折行😀"}) {
    SCOPED_TRACE(text);
    auto cell = cellFor(textModel(text, false));
    auto bubble = std::dynamic_pointer_cast<VQChatTextBubbleView>(cell->bubbleView());
    ASSERT_TRUE(bubble);
    bubble->layoutIfNeeded();
    auto& label = *bubble->textLabel();
    // No attributed text is set here; that is how the test tells that the label works from its
    // plain text and font.
    EXPECT_FALSE(label.attributedText());
    EXPECT_EQ(label.text(), text);
    EXPECT_EQ(label.font()->fontName(), VQChatTextBubbleView::textLabelFont()->fontName());
    EXPECT_EQ(label.font()->pointSize(), VQChatTextBubbleView::textLabelFont()->pointSize());
    platform::Renderer renderer;
    // Drawn before the label's content is replaced below, because both pictures come from the same
    // bubble.
    const auto plain = renderer.renderView(*bubble);
    NSTextAttributes base;
    base.font = VQChatTextBubbleView::textLabelFont();
    // The same string with the bubble's font as its one attribute, so nothing but the way of
    // drawing differs.
    label.setAttributedText(std::make_shared<NSMutableAttributedString>(text, base));
    const auto attributed = renderer.renderView(*bubble);
    ASSERT_TRUE(plain && attributed);
    const auto difference = platform::compareImages(*plain, *attributed);
    EXPECT_TRUE(difference.sameSize);
    // Not one pixel may differ; there is no tolerance for smoothing at the edges.
    EXPECT_EQ(difference.differingPixels, 0);
  }
  auto linked = cellFor(textModel("见 www.talvenor.cn/r/1", false));
  auto bubble = std::dynamic_pointer_cast<VQChatTextBubbleView>(linked->bubbleView());
  ASSERT_TRUE(bubble);
  EXPECT_TRUE(bubble->textLabel()->attributedText());
}

TEST_F(ChatCellsTest, EveryTapSendsItsEventWithItsObjects) {
  auto failed = textModel("发不出去", true);
  // State 3 is a failed message, which makes the resend button visible for the last tap of this
  // test.
  failed->message->setDeliveryState(3);
  auto picture = model(2, false);
  picture->size = {240, 120};
  // The local `picture` hides the fixture's function of that name, so the call has to be
  // qualified.
  picture->thumbnailImage = chat_cells_test::picture(240, 120, 0.3, 0.6, 0.9);
  auto video = model(3, true);
  video->size = {240, 160};
  video->image = chat_cells_test::picture(240, 160, 0.9, 0.5, 0.3);
  auto place = model(4, false);
  place->address = "学院路";
  auto voice = voiceModel(false, 4, false);
  // The order fixes the indexes used below: 0 is the failed text, 1 the picture, 2 the video, 3
  // the place and 4 the voice.
  auto cells = stack({failed, picture, video, place, voice}, 70);

  // The view to tap, the event it must send, and the model that must come with it.
  struct Case {
    std::shared_ptr<UIView> target;
    std::string_view event;
    std::shared_ptr<MessageModel> message;
  };
  auto videoBubble = std::dynamic_pointer_cast<VQChatVideoBubbleView>(cells[2]->bubbleView());
  ASSERT_TRUE(videoBubble);
  const Case cases[] = {
      {cells[0]->headImageView(), chat::kRouterEventChatHeadImageTapEventName, failed},
      {cells[1]->bubbleView(), chat::kRouterEventImageBubbleTapEventName, picture},
      {videoBubble->videoPlayButton(), chat::kRouterEventChatCellVideoTapEventName, video},
      {cells[3]->bubbleView(), chat::kRouterEventLocationBubbleTapEventName, place},
      {cells[4]->bubbleView(), chat::kRouterEventAudioBubbleTapEventName, voice},
  };
  for (const auto& c : cases) {
    host->events.clear();
    ASSERT_TRUE(driver->tapAt(centreOf(c.target)));
    // Exactly one event per tap. For the video this shows that its play button doesn't also send
    // the event of the picture below it.
    ASSERT_EQ(host->events.size(), 1U) << c.event;
    EXPECT_EQ(host->events[0].name, c.event);
    EXPECT_EQ(host->events[0].message, c.message) << c.event;
  }
  // The video's still outside its button is the picture's event.
  host->events.clear();
  const CGRect still = videoBubble->bounds();
  // A point 14 to the right and 12 down from the bubble's corner is on the still and well away
  // from the button in the middle.
  ASSERT_TRUE(driver->tapAt(
      videoBubble->convertPointToView({still.minX() + 14, still.minY() + 12}, window)));
  ASSERT_EQ(host->events.size(), 1U);
  EXPECT_EQ(host->events[0].name, chat::kRouterEventImageBubbleTapEventName);
  // The resend button hands up its cell.
  host->events.clear();
  // The failed text is the one row here that shows a resend button, so the identifier finds a
  // single view.
  ASSERT_TRUE(driver->tapId("chat.resend"));
  ASSERT_EQ(host->events.size(), 1U);
  EXPECT_EQ(host->events[0].name, chat::kResendButtonTapEventName);
  // This event carries the cell and not the message, so the receiver has to take the model from
  // the cell.
  EXPECT_EQ(host->events[0].cell, cells[0]);
}

TEST_F(ChatCellsTest, ARobotMenuBubbleSendsTheEntryTapped) {
  auto m = model(1, false);
  m->content = "菜单";
  // The menu comes from the message's extension and not from its content: the robot flag marks it,
  // and each entry of `list` becomes a range that can be tapped.
  m->message->setExt(nlohmann::json{
      {"vq_robot_message", true},
      {"msgtype", {{"choice", {{"title", "请选择"}, {"list", {"报修进度", "人工客服"}}}}}}});
  auto bubble = UIView::make<VQRobotChatTextBubbleView>();
  bubble->setModel(m);
  // The bubble stands alone, with no cell to size it. It first fits itself to the menu, and the
  // frame set next keeps that size and only moves it. The model must be set before that, or there
  // is nothing to fit.
  bubble->sizeToFit();
  bubble->setFrame(CGRectMake(50, 200, bubble->frame().width(), bubble->frame().height()));
  host->addSubview(bubble);
  window->layoutIfNeeded();
  ASSERT_EQ(bubble->urlMatches().size(), 2U);
  // The second entry is used, so a bubble that sent the first one for any tap would fail.
  const auto& entry = bubble->urlMatches()[1];
  EXPECT_EQ(entry.replacement, "人工客服");
  // A point on the entry's second character, found by walking its line.
  CGPoint hit{-1, -1};
  // Looks through the bubble point by point. The `break` leaves just the inner loop, so the outer
  // one also stops as soon as `hit` is set.
  for (CGFloat y = 0; y < bubble->bounds().height() && hit.x < 0; y += 1) {
    for (CGFloat x = 0; x < bubble->bounds().width(); x += 0.5) {
      // One past the entry's start, because the first character of a range takes no tap.
      if (bubble->characterIndexAtPoint({x, y}) == entry.location + 1) {
        hit = {x + 0.5, y + 0.5};
        break;
      }
    }
  }
  ASSERT_GE(hit.x, 0);
  ASSERT_TRUE(driver->tapAt(bubble->convertPointToView(hit, window)));
  ASSERT_EQ(host->events.size(), 1U);
  EXPECT_EQ(host->events[0].name, chat::kRouterEventMenuTapEventName);
  ASSERT_TRUE(host->events[0].text);
  // The text sent is the entry as written in the list, without whatever the bubble shows around
  // it.
  EXPECT_EQ(*host->events[0].text, "人工客服");
}

TEST_F(ChatCellsTest, VoiceShowsItsDotItsLengthAndItsAnimationOnReusedCells) {
  auto& loop = platform::RunLoop::main();
  auto unplayed = voiceModel(false, 7, false);
  auto cell = cellFor(unplayed);
  host->addSubview(cell);
  auto bubble = std::dynamic_pointer_cast<VQChatAudioBubbleView>(cell->bubbleView());
  ASSERT_TRUE(bubble);
  EXPECT_FALSE(bubble->isReadView()->isHidden());
  EXPECT_EQ(bubble->timeLabel()->text(), "7'");
  unplayed->isPlayed = true;
  // The same model is set again after its flag changed. The row doesn't watch the model, so a
  // change shows only after such a call.
  cell->setMessageModel(unplayed);
  EXPECT_TRUE(bubble->isReadView()->isHidden());
  // A voice of no length on the reused cell shows no length.
  cell->setMessageModel(voiceModel(false, 0, false));
  // The bubble still showed "7'" from the message before, so this proves that the label is emptied
  // and not just left alone. The new cell below proves the same from a clean start.
  EXPECT_EQ(bubble->timeLabel()->text(), "");
  auto fresh = std::dynamic_pointer_cast<VQChatAudioBubbleView>(
      cellFor(voiceModel(false, 0, false))->bubbleView());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->timeLabel()->text(), "");
  // Own voice never shows the dot, played or not.
  for (bool played : {false, true}) {
    auto own = std::dynamic_pointer_cast<VQChatAudioBubbleView>(
        cellFor(voiceModel(true, 3, played))->bubbleView());
    ASSERT_TRUE(own);
    // The dot marks a received voice that waits to be heard; `isPlayed` means nothing for it on
    // the sender's side.
    EXPECT_TRUE(own->isReadView()->isHidden());
  }
  // Playing: a frame every 0.25 s of the clock, and the loop still settles.
  auto playing = voiceModel(false, 7, true, true);
  cell->setMessageModel(playing);
  auto icon = bubble->animationImageView();
  ASSERT_TRUE(icon->isAnimating());
  std::vector<std::shared_ptr<UIImage>> shown;
  // Each frame is read before the clock moves on, so the readings are taken at 0, 0.25, 0.5, 0.75
  // and 1.0 s. There are four pictures, and the fifth reading is the first one again.
  for (int i = 0; i < 5; ++i) {
    shown.push_back(icon->displayedImage());
    loop.advance(0.25);
  }
  const std::vector<std::shared_ptr<UIImage>> frames = {
      UIImage::imageNamed("chat_receiver_audio_playing000"),
      UIImage::imageNamed("chat_receiver_audio_playing001"),
      UIImage::imageNamed("chat_receiver_audio_playing002"),
      UIImage::imageNamed("chat_receiver_audio_playing003"),
      UIImage::imageNamed("chat_receiver_audio_playing000")};
  EXPECT_EQ(shown, frames);
  // The voice is still playing here. An animation that counted as pending work would keep the loop
  // from ever settling.
  EXPECT_TRUE(driver->settle(1));
  bubble->stopAudioAnimation();
  EXPECT_FALSE(icon->isAnimating());
  // Stopping shows the full icon and not the frame that happened to be up.
  EXPECT_EQ(icon->displayedImage(), UIImage::imageNamed("chat_receiver_audio_playing_full"));
}

// A list of 300 mixed rows with a cell count per identifier and the
// chat screen's height cache.
class MixedRows : public UITableViewDataSource, public UITableViewDelegate {
 public:
  // The side follows `i % 3` and the kind `i % 5`. As 3 and 5 share no factor, each kind turns up
  // on both sides within every 15 rows.
  MixedRows() {
    for (int i = 0; i < 300; ++i) {
      std::shared_ptr<MessageModel> m;
      const bool own = i % 3 == 0;
      switch (i % 5) {
        case 0:
          // Zero to 36 letters are added, so the texts differ in length: row 5 gets 5 * 6 = 30 and
          // row 35 none.
          m = textModel("第" + std::to_string(i) + "条消息，" + std::string(i % 7 * 6, 'a'), own);
          break;
        case 1:
          m = model(2, own);
          // Widths run from 100 to 220 in steps of 40; row 6 has 6 % 4 = 2 and is 180 wide.
          m->size = {static_cast<CGFloat>(100 + i % 4 * 40), 120};
          m->image = picture(40, 30, 0.5, 0.7, 0.4);
          m->thumbnailImage = m->image;
          break;
        case 2:
          m = voiceModel(own, i % 60, i % 2 == 0);
          break;
        case 3:
          m = model(4, own);
          // The row's number makes each address a text of its own, so one row's measurement can't
          // serve another.
          m->address = "北京市海淀区学院路" + std::to_string(i) + "号";
          break;
        default:
          m = textModel("好的 www.talvenor.cn 谢谢", own);
          break;
      }
      rows.push_back(m);
    }
  }
  int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(rows.size()); }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override {
    // `at` throws on a row outside the list, where plain indexing would read past its end.
    const auto& m = rows.at(static_cast<std::size_t>(path.row()));
    const std::string identifier = VQChatViewCell::cellIdentifierForMessageModel(*m);
    auto cell = std::dynamic_pointer_cast<VQChatViewCell>(
        table.dequeueReusableCellWithIdentifier(identifier));
    // Nothing to reuse under this identifier yet, so a cell is made and counted. A reused cell and
    // a new one both get their model below.
    if (!cell) {
      cell = UIView::make<VQChatViewCell>(m, identifier);
      ++made[identifier];
    }
    cell->setMessageModel(m);
    return cell;
  }
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    // Asks the cache and not the static method, so a height is worked out on the first request and
    // looked up after that.
    return heights.heightForModel(*rows.at(static_cast<std::size_t>(path.row())));
  }

  std::vector<std::shared_ptr<MessageModel>> rows;
  std::map<std::string, int> made;
  ChatRowHeightCache heights;
};

// Heights are found by the message object and, for a copy of it, by its
// id; a message made where a freed one was is measured afresh.
TEST_F(ChatCellsTest, RowHeightsFollowTheMessageNotItsAddress) {
  ChatRowHeightCache heights;
  const std::string longText(400, 'a');
  auto tall = textModel(longText, false);
  const CGFloat tallHeight = heights.heightForModel(*tall);
  // Makes sure the two texts really differ in height; otherwise the checks below would pass for
  // any cache.
  EXPECT_GT(tallHeight, VQChatViewCell::heightForModel(*textModel("短", false)));

  auto copy = textModel("短", false);
  // The copy gets the id of the tall message while its text stays short. It must be given the tall
  // height, which can only come from the entry stored under that id.
  copy->message->setRouting(tall->messageId(), "kefu1001", "me", "kefu1001", 0);
  EXPECT_EQ(heights.heightForModel(*copy), tallHeight) << "the same id";

  // Freed, then the next messages may take its place in memory.
  tall.reset();
  copy.reset();
  // Each new message has a new id but may sit at a freed address. A cache that went by the address
  // alone would return the tall height for it.
  for (int i = 0; i < 20; ++i) {
    auto small = textModel("短", false);
    EXPECT_EQ(heights.heightForModel(*small), VQChatViewCell::heightForModel(*small)) << i;
  }
}

TEST_F(ChatCellsTest, ScrollingReusesCellsPerIdentifierAndHeightsAreMeasuredOnce) {
  // Measurements kept from earlier tests are dropped, so the misses counted from here belong to
  // this list.
  platform::setTextMeasurementCacheLimitsForTesting(0, 0);  // empty, counts zeroed
  auto rows = std::make_shared<MixedRows>();
  auto table = UIView::make<UITableView>(window->bounds());
  table->setDataSource(rows);
  table->setDelegate(rows);
  host->addSubview(table);
  table->reloadData();
  const auto firstPass = platform::textMeasurementCacheStatsForTesting();
  // Asks for the heights of the same rows again. If the rows' cache were passed by, their texts
  // would be measured once more and the misses would grow.
  table->reloadData();
  const auto secondPass = platform::textMeasurementCacheStatsForTesting();
  EXPECT_EQ(secondPass.misses, firstPass.misses) << "every height came from the cache";
  // One entry for each row, so no two messages share a height entry.
  EXPECT_EQ(rows->heights.size(), 300U);

  std::map<std::string, int> mostVisible;
  // The furthest offset, where the last row touches the table's bottom edge.
  const CGFloat end = table->contentSize().height - table->bounds().height();
  // Goes down in steps of 37 and ends exactly at `end`: with an end of 100 the offsets would be 0,
  // 37, 74 and 100. The test for the end stands in the body, so the last offset is looked at too.
  for (CGFloat y = 0;; y = std::min(end, y + 37)) {
    table->setContentOffset({0, y});
    // Cells are placed during layout, so without this the visible cells would still be those of
    // the offset before.
    table->layoutIfNeeded();
    std::map<std::string, int> visible;
    for (const auto& cell : UITableViewTestApi::visibleCells(*table))
      ++visible[cell->reuseIdentifier()];
    for (const auto& [identifier, count] : visible) {
      // Keeps the largest number of cells per identifier seen on screen at one time, which is the
      // least a table needs to make.
      mostVisible[identifier] = std::max(mostVisible[identifier], count);
    }
    if (y >= end) break;
  }
  // Text, picture, voice and place, each own and received, make eight identifiers; both text
  // branches of the list share theirs.
  EXPECT_EQ(rows->made.size(), 8U);
  for (const auto& [identifier, count] : rows->made) {
    // One cell above the most ever visible is allowed, for a row that comes in before another has
    // been handed back. Without reuse the count would grow with the 300 rows.
    EXPECT_LE(count, mostVisible[identifier] + 1) << identifier;
  }
}

}  // namespace
}  // namespace chat_cells_test
