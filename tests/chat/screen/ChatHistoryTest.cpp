// The chat's list: pages of history with time rows, the seam between pages,
// the reloads the client's events cause and the read acknowledgements.
#include <algorithm>
#include <cmath>

#include "ChatScreenFixture.h"
#include "chat/cells/VQChatViewCell.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/IMStore.h"
#include "platform/ui/PullToRefreshHeaderView.h"
#include "platform/ui/Renderer.h"
#include "support/IMServiceTestApi.h"
#include "support/Snapshot.h"

namespace chat_screen_test {

namespace {

// Rows of the first visible cell and the last one.
std::pair<int, int> visibleRange(UITableView& table) {
  const auto rows = table.indexPathsForVisibleRows();
  if (rows.empty()) return {-1, -1};
  return {rows.front().row(), rows.back().row()};
}

}  // namespace

TEST_F(ChatScreenTest, HistoryOpensWithTheNewestPageAndPullsOlderPagesKeepingThePlace) {
  storeHistory(45, 61);  // every message its own time row
  open();
  ASSERT_EQ(chat->messages().size(), 20u);
  EXPECT_EQ(chat->messages().front()->bodies()[0]->data().text, "m25");
  EXPECT_EQ(visibleRange(*chat->tableView()).second, 39) << "the last row is in view";

  struct Pull {
    std::size_t messages;
    const char* oldest;
    int rowAtTop;  // the newest row of the page just added
  };
  for (const Pull pull : {Pull{40, "m5", 39}, Pull{45, "m0", 9}}) {
    chat->slimeView()->beginRefreshing();
    EXPECT_FALSE(chat->slimeView()->isRefreshing()) << "the refresh ends at once";
    drain();
    ASSERT_EQ(chat->messages().size(), pull.messages);
    EXPECT_EQ(chat->messages().front()->bodies()[0]->data().text, pull.oldest);
    EXPECT_EQ(visibleRange(*chat->tableView()).first, pull.rowAtTop);
  }
  const int reloads = chat->tableReloadsForTesting();
  chat->slimeView()->beginRefreshing();
  drain();
  EXPECT_EQ(chat->messages().size(), 45u);
  EXPECT_EQ(chat->tableReloadsForTesting(), reloads) << "nothing older: nothing reloads";
}

TEST_F(ChatScreenTest, MessagesMoreThanSixtySecondsApartGetTheirOwnTimeRow) {
  store("a", 1000);
  store("b", 1000 - 60);        // exactly 60 s after a: shares its row
  store("c", 1000 - 60 - 61);   // 61 s after b
  store("d", 1000 - 60 - 100);  // 39 s after c
  open();
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"@", "a", "b", "@", "c", "d"}));
}

TEST_F(ChatScreenTest, ThePageSeamKeepsOneTimeRowOfTheSameText) {
  // One older message and a page of twenty, all in one clock minute's text.
  const double minute = std::floor(NSDate::now().timeIntervalSince1970() / 60) * 60 - 3600;
  storeAt("old", minute + 5);
  for (int i = 0; i < 20; ++i) storeAt("n" + std::to_string(i), minute + 45 + i);
  open();
  ASSERT_EQ(rowTexts().front(), "@");
  chat->slimeView()->beginRefreshing();
  drain();
  const auto rows = rowTexts();
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "@"), 1);
  EXPECT_EQ(rows[1], "old");
  EXPECT_EQ(rows[2], "n0");
}

// A short batch, and a long one.
TEST_F(ChatScreenTest, AnOfflineBatchIsFormattedFromAClearedCursorAndOnlyItsRowsAreInserted) {
  for (const std::size_t batch : {std::size_t{5}, std::size_t{105}}) {
    SCOPED_TRACE(batch);
    navigation->popToRootViewControllerAnimated(false);
    chat.reset();
    InstantMessagingClient::shared()->removeConversationByChatter(kPeer, true, true);
    storeHistory(30, 61);
    open();
    chat->pullDownToRefresh();
    drain();
    ASSERT_EQ(chat->messages().size(), 30u);
    const int reloads = chat->tableReloadsForTesting();
    std::vector<IMMessagePtr> offline;
    std::vector<std::string> sent;
    for (std::size_t i = 0; i < batch; ++i) {
      sent.push_back("off" + std::to_string(i));
      offline.push_back(store(sent.back(), static_cast<double>(batch + 5 - i)));
    }
    chat->didReceiveOfflineMessages(offline);
    // Only the screen holds the batch now: the list read back is made of
    // the very objects it was handed, not of copies made from the store.
    const std::vector<std::weak_ptr<im::IMMessage>> handed(offline.begin(), offline.end());
    offline.clear();
    drain();
    EXPECT_EQ(chat->tableReloadsForTesting(), reloads)
        << "the page repeats the rows shown: only the batch's rows go in";
    ASSERT_EQ(chat->messages().size(), 30 + batch);
    std::vector<std::string> last;
    for (std::size_t i = 30; i < chat->messages().size(); ++i) {
      last.push_back(chat->messages()[i]->bodies()[0]->data().text);
      EXPECT_EQ(chat->messages()[i].get(), handed[i - 30].lock().get()) << i;
    }
    EXPECT_EQ(last, sent);
    EXPECT_EQ(rowTexts().front(), "@") << "formatted from a cleared cursor";
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0),
              static_cast<int>(chat->dataSource().size()));
    // Every row's place agrees with a table reloaded from the same rows.
    const CGFloat inserted = chat->tableView()->contentSize().height;
    chat->tableView()->reloadData();
    EXPECT_EQ(chat->tableView()->contentSize().height, inserted);
  }
}

// Rows reach the main thread measured on the screen's queue, a page and an
// offline batch alike: the table's heights are theirs and the main thread
// measures nothing. A row the main thread makes itself (a failed send's)
// is measured there once, when the table first asks.
TEST_F(ChatScreenTest, RowsComeMeasuredFromTheQueueAndOnlyARowMadeHereIsMeasuredHere) {
  store("短", 3700);
  store(std::string(400, 'x'), 3650, true);  // many lines
  store("第三条：校园卡充值没到账，请帮忙查一下，谢谢！", 3600);
  open();
  std::vector<IMMessagePtr> offline;
  for (int i = 0; i < 30; ++i) offline.push_back(store("离线 " + std::to_string(i), 30 - i));
  chat->didReceiveOfflineMessages(offline);
  drain();
  ASSERT_EQ(chat->messages().size(), 33u);
  const auto rowsAgree = [&] {
    std::size_t measured = 0;
    for (std::size_t row = 0; row < chat->dataSource().size(); ++row) {
      if (std::holds_alternative<std::string>(chat->dataSource()[row])) continue;
      const auto model = modelAtRow(*chat, row);
      if (!model->rowHeight) continue;
      ++measured;
      EXPECT_EQ(*model->rowHeight, VQChatViewCell::heightForModel(*model)) << row;
      EXPECT_EQ(chat->tableView()->rectForRowAtIndexPath({0, static_cast<int>(row)}).height(),
                *model->rowHeight)
          << row;
    }
    return measured;
  };
  EXPECT_EQ(rowsAgree(), 33u);
  EXPECT_EQ(chat->rowsMeasuredHereForTesting(), 0);

  im::IMServiceTestApi::failNextSends(*im::IMService::shared(), im::kErrorNetworkDown);
  chat->sendTextMessage("发不出去的一条");
  carry(0.5);
  ASSERT_EQ(modelAtRow(*chat, chat->dataSource().size() - 1)->status(), im::kDeliveryFailed);
  EXPECT_EQ(rowsAgree(), 34u);
  EXPECT_EQ(chat->rowsMeasuredHereForTesting(), 1);
}

// A row the queue makes comes with its text shaped for its label: the
// frame that shows a message as it arrives shapes no text on the main
// thread, and draws the very pixels it draws when the text is shaped there.
TEST_F(ChatScreenTest, AnArrivingRowIsDrawnWithoutShapingItsTextHere) {
  store("您好，请问有什么可以帮您？", 30);
  store("宿舍热水器坏了", 20, true);
  open();
  platform::Renderer renderer;
  for (int frame = 0; frame < 2; ++frame) renderer.renderWindow(*app->window());

  const struct {
    const char* name;
    std::string text;
  } arrivals[] = {
      {"one line", "好的，马上派人"},
      {"wrapped by characters",
       "第 2 条：校园卡充值没到账，请帮忙查一下，谢谢！宿舍楼下的热水器也坏了"},
  };
  int n = 0;
  // Numbered across runs of the test: a text this thread shaped in an
  // earlier run would be found among its shaped layouts, shaped or not.
  static int runs = 0;
  ++runs;
  for (const auto& arrival : arrivals) {
    SCOPED_TRACE(arrival.name);
    const std::string text = arrival.text + "（" + std::to_string(runs) + "）";
    im::IMBodyData body;
    body.kind = im::IMBodyData::Text;
    body.text = text;
    auto message = im::IMMessage::make(kPeer, {im::IMMessageBody::withData(body)});
    message->setRouting("arriving-" + std::to_string(++n), kPeer, kStudent, kPeer,
                        static_cast<std::int64_t>(NSDate::now().timeIntervalSince1970() * 1000));
    message->setDeliveryState(im::kDeliveryDelivered);
    InstantMessagingClient::shared()->serviceDidDeliver(message->toJSON());
    drain();
    ASSERT_EQ(rowTexts().back(), text);

    const std::size_t before = platform::textLayoutsShapedOnThisThreadForTesting();
    const auto drawn = renderer.renderWindow(*app->window());
    EXPECT_EQ(platform::textLayoutsShapedOnThisThreadForTesting(), before);

    // The same frame with the text shaped here, by a renderer of its own.
    platform::forgetPreparedTextsForTesting();
    platform::Renderer unprepared;
    const auto shapedHere = unprepared.renderWindow(*app->window());
    ASSERT_GT(platform::textLayoutsShapedOnThisThreadForTesting(), before);
    ASSERT_TRUE(drawn && shapedHere);
    const auto difference = platform::compareImages(*drawn, *shapedHere);
    EXPECT_TRUE(difference.sameSize);
    EXPECT_EQ(difference.differingPixels, 0);
  }
}

// The history page is read on the screen's queue while the client may
// report a new message (stored before it is reported): whichever comes
// first, the message gets one row and stays in the list.
TEST_F(ChatScreenTest, AMessageReportedWhileTheHistoryLoadsShowsOnce) {
  enum class Arrival { StoredBeforeThePageIsRead, ReportedBeforeThePageShows, AfterThePage };
  auto client = InstantMessagingClient::shared();
  int n = 0;
  for (const auto arrival : {Arrival::StoredBeforeThePageIsRead,
                             Arrival::ReportedBeforeThePageShows, Arrival::AfterThePage}) {
    SCOPED_TRACE(static_cast<int>(arrival));
    navigation->popToRootViewControllerAnimated(false);
    chat.reset();
    client->removeConversationByChatter(kPeer, true, true);
    store("earlier", 3600);
    const std::string text = "您好" + std::to_string(++n);
    im::IMBodyData body;
    body.kind = im::IMBodyData::Text;
    body.text = text;
    auto greeting = im::IMMessage::make(kPeer, {im::IMMessageBody::withData(body)});
    greeting->setRouting("greeting-" + std::to_string(n), kPeer, kStudent, kPeer,
                         static_cast<std::int64_t>(NSDate::now().timeIntervalSince1970() * 1000));
    greeting->setDeliveryState(im::kDeliveryDelivered);
    const auto wire = greeting->toJSON();

    if (arrival == Arrival::StoredBeforeThePageIsRead) client->serviceDidDeliver(wire);
    chat = std::make_shared<ChatViewController>();
    chat->initWithChatter(kPeer, false);
    navigation->pushViewController(chat, false);
    ASSERT_TRUE(chat->isViewLoaded());
    switch (arrival) {
      case Arrival::StoredBeforeThePageIsRead:
        // The report the client makes after storing it, come before the page.
        chat->didReceiveMessage(im::IMMessage::fromJSON(wire));
        break;
      case Arrival::ReportedBeforeThePageShows:
        chat->messageQueue().waitUntilIdle();  // the page is read, not shown
        client->serviceDidDeliver(wire);
        break;
      case Arrival::AfterThePage:
        drain();
        client->serviceDidDeliver(wire);
        break;
    }
    drain();
    const auto rows = rowTexts();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), text), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "earlier"), 1);
    EXPECT_EQ(chat->messages().size(), 2u);
    ASSERT_FALSE(chat->messages().empty());
    EXPECT_EQ(chat->messages().back()->messageId(), "greeting-" + std::to_string(n));
  }
}

TEST_F(ChatScreenTest, ReceivedMessagesAreAcknowledgedByTheRule) {
  open();
  auto peer = im::IMService::shared()->peer(kPeer);
  struct Case {
    const char* name;
    int kind;
    bool covered;  // under the picker
    bool acked;
    bool markedRead;
  };
  const Case cases[] = {
      {"a shown text", im::IMBodyData::Text, false, true, true},
      {"a voice", im::IMBodyData::Voice, false, false, true},
      {"a picture", im::IMBodyData::Image, false, false, true},
      {"a text under the picker", im::IMBodyData::Text, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.covered) chat->moreViewPhotoClick();
    const auto before = peer->readReceipts().size();
    im::IMBodyData body;
    body.kind = c.kind;
    body.text = c.name;
    body.remotePath = "http://127.0.0.1:9/none";
    const auto id = peer->send(kStudent, body);
    carry(0.5);
    const auto row = chat->rowOfMessageId(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(peer->readReceipts().size() > before, c.acked);
    const auto& message =
        std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[*row])->message;
    EXPECT_EQ(message->isRead(), c.markedRead);
  }
  // Closing the picker acknowledges the text it covered.
  const auto before = peer->readReceipts().size();
  chat->imagePickerControllerDidCancel(*chat->imagePicker());
  carry(0.5);
  EXPECT_EQ(peer->readReceipts().size(), before + 1);

  // Own messages never; another conversation adds no row.
  auto own = store("mine", 1, true);
  EXPECT_FALSE(chat->shouldAckMessage(own, true));
  const auto rows = chat->dataSource().size();
  im::IMService::shared()->peer("kefu2002")->sendText(kStudent, "别的会话");
  carry(0.5);
  EXPECT_EQ(chat->dataSource().size(), rows);
}

// A page read from the store as the chat opens: the peer's messages not
// yet acknowledged are acknowledged once, and the pictures and voices whose
// files are missing are fetched; nothing else is. The queue sorts these
// out of the page, so a page of thousands hands the main thread only them.
TEST_F(ChatScreenTest, AnOpenedPageAcknowledgesAndFetchesOnlyWhatItsRulesSay) {
  struct Case {
    const char* text;
    int kind;
    bool own;
    bool ackedBefore;
    bool acknowledged;
    bool fetched;  // its thumbnail (a picture) or its file (a voice)
  };
  const Case cases[] = {
      {"a text", im::IMBodyData::Text, false, false, true, false},
      {"an acknowledged text", im::IMBodyData::Text, false, true, false, false},
      {"an own text", im::IMBodyData::Text, true, false, false, false},
      {"a picture", im::IMBodyData::Image, false, false, false, true},
      {"a voice", im::IMBodyData::Voice, false, false, false, true},
  };
  std::vector<std::string> ids;
  int n = 0;
  for (const auto& c : cases) {
    im::IMBodyData body;
    body.kind = c.kind;
    body.text = c.text;
    body.duration = 2;
    body.downloadState = im::kDownloadNotStarted;
    body.thumbnailDownloadState = im::kDownloadNotStarted;
    auto message = im::IMMessage::make(kPeer, {im::IMMessageBody::withData(body)});
    const auto when =
        static_cast<std::int64_t>((NSDate::now().timeIntervalSince1970() - 600 + ++n) * 1000);
    message->setRouting("page-" + std::to_string(n), c.own ? kStudent : kPeer,
                        c.own ? kPeer : kStudent, kPeer, when);
    message->setDeliveryState(im::kDeliveryDelivered);
    message->setIsReadAcked(c.ackedBefore);
    InstantMessagingClient::shared()->insertMessage(message);
    ids.push_back(message->messageId());
  }
  auto peer = im::IMService::shared()->peer(kPeer);
  open();
  carry(0.5);
  ASSERT_EQ(chat->messages().size(), std::size(cases));
  const auto& receipts = peer->readReceipts();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(std::count(receipts.begin(), receipts.end(), ids[i]), cases[i].acknowledged ? 1 : 0);
    const auto row = chat->rowOfMessageId(ids[i]);
    ASSERT_TRUE(row);
    const auto data = modelAtRow(*chat, *row)->message->bodies()[0]->data();
    const int state =
        cases[i].kind == im::IMBodyData::Image ? data.thumbnailDownloadState : data.downloadState;
    EXPECT_EQ(state != im::kDownloadNotStarted, cases[i].fetched);
  }
}

TEST_F(ChatScreenTest, NothingIsAcknowledgedInTheBackground) {
  open();
  UIApplication::sharedApplication()->enterBackground();
  auto peer = im::IMService::shared()->peer(kPeer);
  peer->sendText(kStudent, "夜里的消息");
  carry(0.5);
  EXPECT_TRUE(peer->readReceipts().empty());
}

TEST_F(ChatScreenTest, LeavingAnEmptyConversationRemovesIt) {
  open();
  ASSERT_TRUE(chat->dataSource().empty());
  navigation->popViewControllerAnimated(false);
  chat.reset();
  platform::RunLoop::main().advance(0.5);
  const auto chatters =
      InstantMessagingClient::shared()->storeForTesting()->conversationChattersForTesting();
  EXPECT_EQ(std::count(chatters.begin(), chatters.end(), kPeer), 0);
}

}  // namespace chat_screen_test
