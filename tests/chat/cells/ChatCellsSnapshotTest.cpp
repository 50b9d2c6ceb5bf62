// Every bubble kind, own and received, a time row and the three sending
// states, drawn in a window of the real screen size; the received list is
// then tapped as a user would (a link, a picture, a voice).
#include "ChatCellsFixture.h"
#include "platform/ui/UILabel.h"
#include "support/Snapshot.h"

namespace chat_cells_snapshot_test {
namespace {

using chat_cells_test::ChatCellsTest;
using chat_cells_test::model;
using chat_cells_test::picture;
using chat_cells_test::textModel;
using chat_cells_test::voiceModel;

// One row of each kind: text with a face and a link, landscape and
// portrait pictures, a picture that could not be fetched, a video, a
// place, and voice idle, unplayed and playing.
std::vector<std::shared_ptr<MessageModel>> everyKind(bool own) {
  auto landscape = model(2, own);
  landscape->size = {240, 120};
  landscape->image = picture(240, 120, 0.35, 0.6, 0.9);
  landscape->thumbnailImage = landscape->image;
  auto portrait = model(2, own);
  portrait->size = {120, 240};
  portrait->image = picture(120, 240, 0.9, 0.7, 0.3);
  portrait->thumbnailImage = portrait->image;
  auto video = model(3, own);
  video->size = {240, 160};
  video->image = picture(240, 160, 0.4, 0.8, 0.5);
  video->thumbnailImage = video->image;
  auto place = model(4, own);
  place->address = "北京市海淀区学院路37号";
  std::vector<std::shared_ptr<MessageModel>> rows = {
      textModel("今天的报修处理好了吗😀 详情见 www.talvenor.cn/r/1 谢谢", own),
      landscape,
      portrait,
      video,
      place,
      voiceModel(own, 12, true),
      voiceModel(own, 5, false),
      voiceModel(own, 30, true, true)};
  if (!own) {
    auto failed = model(2, false);
    failed->size = {200, 150};
    rows.insert(rows.begin() + 3, failed);
  }
  return rows;
}

TEST_F(ChatCellsTest, EveryReceivedKindDrawnAndTappedInTheWindow) {
  auto rows = everyKind(false);
  // Two windows' worth: the first five rows, then the rest.
  auto cells = stack({rows.begin(), rows.begin() + 5}, 20);
  auto first = platform::windowMatchesSnapshot(*window, "chat_rows_received_1");
  EXPECT_TRUE(first.matched) << first.message;

  // A link, a picture, then the voice.
  auto link = std::dynamic_pointer_cast<VQChatTextBubbleView>(cells[0]->bubbleView());
  ASSERT_TRUE(link);
  CGPoint onLink{-1, -1};
  const std::size_t inside = link->urlMatches().at(0).location + 3;
  for (CGFloat y = 0; y < link->bounds().height() && onLink.x < 0; y += 1) {
    for (CGFloat x = 0; x < link->bounds().width(); x += 0.5) {
      if (link->characterIndexAtPoint({x, y}) == inside) {
        onLink = {x + 0.5, y + 0.5};
        break;
      }
    }
  }
  ASSERT_GE(onLink.x, 0);
  ASSERT_TRUE(driver->tapAt(link->convertPointToView(onLink, window)));
  ASSERT_TRUE(driver->tapAt(centreOf(cells[1]->bubbleView())));
  ASSERT_EQ(host->events.size(), 2U);
  EXPECT_EQ(host->events[0].name, chat::kRouterEventTextURLTapEventName);
  EXPECT_EQ(host->events[0].url->absoluteString(), "http://www.talvenor.cn/r/1");
  EXPECT_EQ(host->events[1].name, chat::kRouterEventImageBubbleTapEventName);
  EXPECT_EQ(host->events[1].message, rows[1]);

  for (const auto& cell : cells) cell->removeFromSuperview();
  cells = stack({rows.begin() + 5, rows.end()}, 20);
  host->events.clear();
  ASSERT_TRUE(driver->tapAt(centreOf(cells[1]->bubbleView())));
  ASSERT_EQ(host->events.size(), 1U);
  EXPECT_EQ(host->events[0].name, chat::kRouterEventAudioBubbleTapEventName);
  EXPECT_TRUE(driver->settle(1)) << "a playing voice keeps nothing busy";
  auto second = platform::windowMatchesSnapshot(*window, "chat_rows_received_2");
  EXPECT_TRUE(second.matched) << second.message;
}

TEST_F(ChatCellsTest, EveryOwnKindDrawnInTheWindow) {
  auto rows = everyKind(true);
  auto cells = stack({rows.begin(), rows.begin() + 4}, 20);
  auto first = platform::windowMatchesSnapshot(*window, "chat_rows_own_1");
  EXPECT_TRUE(first.matched) << first.message;
  for (const auto& cell : cells) cell->removeFromSuperview();
  stack({rows.begin() + 4, rows.end()}, 20);
  auto second = platform::windowMatchesSnapshot(*window, "chat_rows_own_2");
  EXPECT_TRUE(second.matched) << second.message;
}

TEST_F(ChatCellsTest, ATimeRowAndTheThreeSendingStates) {
  auto time = UIView::make<VQChatTimeCell>(UITableViewCellStyle::Default, "MessageCellTime");
  time->setFrame(CGRectMake(0, 20, kWidth, 40));
  time->textLabel()->setText("2026-12-18 10:24");
  host->addSubview(time);
  time->layoutIfNeeded();
  std::vector<std::shared_ptr<MessageModel>> rows;
  for (const auto& [state, acked] :
       {std::pair{3, false}, std::pair{1, false}, std::pair{2, true}}) {
    auto m = model(1, true, state, acked);
    m->content = state == 3 ? "没有发出去" : state == 1 ? "正在发送" : "对方已读";
    rows.push_back(m);
  }
  stack(rows, 60);
  auto shot = platform::windowMatchesSnapshot(*window, "chat_rows_states");
  EXPECT_TRUE(shot.matched) << shot.message;
}

}  // namespace
}  // namespace chat_cells_snapshot_test
