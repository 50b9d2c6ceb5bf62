// Voice messages played from their rows, and the chat's unreachable rooms,
// groups and calls, which still behave as built.
#include "ChatScreenFixture.h"
#include "chat/ChatTexts.h"
#include "chat/MessageReadManager.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/cells/VQChatViewCell.h"
#include "chat/input/KRMessageToolBar.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/AudioDevices.h"
#include "platform/ui/UILabel.h"
#include "support/FakeServer.h"

namespace chat_screen_test {

// Two recordings are made through the tool bar, then taps walk the player through its states: the
// first voice starts, a tap on the second takes over from it, and a second tap on the one playing
// stops it. The last part rewrites the download state of the first voice and taps again.
TEST_F(ChatScreenTest, RecordedVoicesPlayOneAtATimeAndDownloadsHintFirst) {
  open();
  auto& bar = *chat->chatToolBar();
  // Each pass waits for its own message before the next recording starts, so the count must reach
  // 1 and then 2. Starting early would let the two conversions overlap.
  for (int i = 0; i < 2; ++i) {
    chat->didStartRecordingVoiceAction(*bar.recordView());
    // The two seconds of run loop time are the length of the recording, which the duration check
    // below relies on.
    platform::RunLoop::main().advance(2);
    chat->didFinishRecoingVoiceAction(*bar.recordView());
    // The stop and the conversion run on the platform's global queue.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return chat->messages().size() == static_cast<std::size_t>(i + 1); }, 10));
    carry(0.4);
  }
  ASSERT_EQ(chat->messages().size(), 2u);
  const auto first = modelAtRow(*chat, 1);
  // Row 0 is a time row, so the first voice is row 1. The second is taken from the end, which
  // holds whether or not another time row stands between them. modelAtRow throws if the row it is
  // given is a time row.
  const auto second = modelAtRow(*chat, chat->dataSource().size() - 1);
  ASSERT_EQ(first->type, im::IMBodyData::Voice);
  EXPECT_EQ(first->message->bodies()[0]->data().displayName, "audio");
  EXPECT_GE(first->message->bodies()[0]->data().duration, 2);

  auto reader = MessageReadManager::defaultManager();
  chat->chatAudioCellBubblePressed(first);
  EXPECT_TRUE(chat->isPlayingAudio());
  EXPECT_EQ(reader->audioMessageModel(), first);
  chat->chatAudioCellBubblePressed(second);
  EXPECT_EQ(reader->audioMessageModel(), second);
  EXPECT_FALSE(first->isPlaying);
  chat->chatAudioCellBubblePressed(second);
  EXPECT_FALSE(chat->isPlayingAudio());
  // The chat's flag and the device manager are checked separately, since a stopped row must also
  // mean a silent player.
  EXPECT_FALSE(VQCDDeviceManager::sharedInstance()->isPlaying());

  // A voice still downloading only hints; a failed one hints and fetches again.
  struct Case {
    // Download state written into the body before the tap.
    int state;
    // Download state expected straight after the tap, before the run loop turns. A running
    // download stays as it is, and a failed one goes back to downloading because the tap starts a
    // new fetch.
    int after;
  };
  for (const Case c : {Case{im::kDownloadDownloading, im::kDownloadDownloading},
                       Case{im::kDownloadFailed, im::kDownloadDownloading}}) {
    SCOPED_TRACE(c.state);
    const auto& body = first->message->bodies()[0];
    body->update([&](im::IMBodyData& d) {
      d.downloadState = c.state;
      // The path stays on the local host. How the retry ends does not matter here, as the state is
      // read before any result can be applied.
      d.remotePath = "http://127.0.0.1:9/voice.amr";
    });
    chat->chatAudioCellBubblePressed(first);
    EXPECT_TRUE(driver.viewWithText(chat::text::localized(chat::text::kDownloadingAudio)));
    EXPECT_EQ(body->data().downloadState, c.after);
    EXPECT_FALSE(chat->isPlayingAudio());
    // Lets this hint go away, so the next case cannot pass by finding the old one.
    platform::RunLoop::main().advance(3);
  }
}

// A voice that arrives in the open chat is fetched at once; one whose file
// has gone since says so on a tap, is fetched again and plays on the next.
TEST_F(ChatScreenTest, AnArrivingVoiceIsFetchedAndOneWithoutItsFileFetchesAgainThenPlays) {
  open();
  auto& bar = *chat->chatToolBar();
  // A real recording is made first because the last step plays the downloaded file, which needs
  // genuine audio bytes.
  chat->didStartRecordingVoiceAction(*bar.recordView());
  platform::RunLoop::main().advance(2);
  chat->didFinishRecoingVoiceAction(*bar.recordView());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !chat->messages().empty(); }, 10));
  // The recording, served as the peer's voice.
  std::string amr;
  ASSERT_TRUE(platform::readFile(chat->messages().back()->bodies()[0]->data().localPath, amr));
  FakeServer files;
  // The lambda keeps its own copy of the bytes. Any other path gets a 404, so a wrong request ends
  // as a failed download.
  files.setDispatcher([amr](const FakeServer::Request& r) {
    if (r.path != "/voice.amr") return FakeServer::Reply::withStatus(404);
    FakeServer::Reply reply;
    reply.body = amr;
    return reply;
  });
  im::IMService::shared()->setFileServer(files.url(""));
  im::IMBodyData voice;
  voice.kind = im::IMBodyData::Voice;
  voice.displayName = "audio";
  voice.remotePath = "/voice.amr";
  voice.duration = 2;
  // The returned id is how the row is found afterwards, as the chat already shows the recording
  // sent above.
  const auto id = im::IMService::shared()->peer(kPeer)->send(kStudent, voice);
  carry(0.4);
  const auto row = chat->rowOfMessageId(id);
  ASSERT_TRUE(row);
  const auto model = modelAtRow(*chat, *row);
  const auto& body = model->message->bodies()[0];
  // True once the state is anything but downloading, so failure ends the wait as well and the
  // caller must check the outcome. It also returns at once if no download has begun, so call it
  // only after the step that starts one.
  const auto fetched = [&] {
    return platform::RunLoop::main().runUntil(
        [&] { return body->data().downloadState != im::kDownloadDownloading; }, 10);
  };
  ASSERT_TRUE(fetched());
  EXPECT_EQ(body->data().downloadState, im::kDownloadSucceeded) << "fetched as it arrived";
  // Copied, because the second fetch may write a new local path into the body. The later checks
  // read the path from the body again.
  const std::string path = body->data().localPath;
  ASSERT_TRUE(std::filesystem::is_regular_file(path));

  // The state still says succeeded after the file is removed, so the tap gives the right answer
  // only if it looks at the disk.
  std::filesystem::remove(path);
  chat->chatAudioCellBubblePressed(model);
  EXPECT_TRUE(driver.viewWithText(chat::text::localized(chat::text::kDownloadingAudio)));
  EXPECT_FALSE(chat->isPlayingAudio());
  EXPECT_FALSE(model->isPlayed) << "nothing was heard";
  ASSERT_TRUE(fetched());
  // One request came from the arrival and one from the tap. More would mean a repeated fetch,
  // fewer that the tap never reached the server.
  EXPECT_EQ(files.requests().size(), 2u);
  ASSERT_TRUE(std::filesystem::is_regular_file(body->data().localPath));
  platform::RunLoop::main().advance(3);

  chat->chatAudioCellBubblePressed(model);
  EXPECT_TRUE(chat->isPlayingAudio());
  const auto playing = VQCDDeviceManager::sharedInstance()->playingFilePath();
  ASSERT_TRUE(playing);
  EXPECT_TRUE(std::filesystem::is_regular_file(*playing));
  // Only the folder is compared, which leaves the player free to use a file of another name beside
  // the downloaded one.
  EXPECT_EQ(playing->parent_path(), std::filesystem::path(body->data().localPath).parent_path());
}

// A picture that arrives in the open chat fetches its thumbnail at once; a
// thumbnail or a picture that cannot be fetched says which.
TEST_F(ChatScreenTest, AnArrivingPictureWhoseFilesCannotBeFetchedSaysWhich) {
  open();
  FakeServer files;
  // Only the thumbnail path is served, and its body is not a real image: the case needs the
  // transfer to succeed, not the decoding.
  files.setDispatcher([](const FakeServer::Request& r) {
    if (r.path != "/thumb.png") return FakeServer::Reply::withStatus(404);
    FakeServer::Reply reply;
    reply.body = "thumbnail bytes";
    return reply;
  });
  im::IMService::shared()->setFileServer(files.url(""));
  struct Case {
    const char* thumbnail;
    std::string_view arrivalHint;  // empty: none
    std::string_view tapHint;
  };
  // In the first case the thumbnail is missing, so both the arrival and the tap name the
  // thumbnail. In the second the thumbnail arrives quietly and only the tap, which wants the full
  // picture, reports a failure.
  for (const Case& c :
       {Case{"/gone-thumb.png", chat::text::kThumbImageFail, chat::text::kThumbImageFail},
        Case{"/thumb.png", {}, chat::text::kImageFail}}) {
    SCOPED_TRACE(c.thumbnail);
    im::IMBodyData picture;
    picture.kind = im::IMBodyData::Image;
    picture.displayName = "campus.png";
    picture.remotePath = "/gone.png";
    picture.thumbnailRemotePath = c.thumbnail;
    picture.size = {640, 480};
    const auto id = im::IMService::shared()->peer(kPeer)->send(kStudent, picture);
    carry(0.4);
    const auto row = chat->rowOfMessageId(id);
    ASSERT_TRUE(row);
    const auto model = modelAtRow(*chat, *row);
    const auto& body = model->message->bodies()[0];
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return body->data().thumbnailDownloadState != im::kDownloadDownloading; }, 10));
    // The state can change before the hint is on screen, so the queued work is run before looking
    // for it.
    drain();
    // Comparing two booleans covers both cases: the hint must be there when one is expected and
    // absent when none is.
    EXPECT_EQ(
        static_cast<bool>(driver.viewWithText(chat::text::localized(chat::text::kThumbImageFail))),
        !c.arrivalHint.empty());
    platform::RunLoop::main().advance(3);

    chat->chatImageCellBubblePressed(model);
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] {
          // One copy is taken so both states come from the same moment. Both are awaited because
          // the tap may fetch either file.
          const auto d = body->data();
          return d.downloadState != im::kDownloadDownloading &&
                 d.thumbnailDownloadState != im::kDownloadDownloading;
        },
        10));
    drain();
    EXPECT_TRUE(driver.viewWithText(chat::text::localized(c.tapHint)));
    platform::RunLoop::main().advance(3);
  }
}

// Without a microphone the press-to-talk says the recording could not start
// and its release sends nothing (nor calls it too short).
TEST_F(ChatScreenTest, NoMicrophoneSaysSoAndSendsNothing) {
  platform::media::AudioDevices::shared()->setInput(
      std::make_shared<platform::media::MissingInput>());
  open();
  auto& bar = *chat->chatToolBar();
  const std::string failed = chat::text::localized(chat::text::kStartRecordFail);
  const std::string tooShort = chat::text::localized(chat::text::kTimeShort);
  const auto shown = chat->messages().size();
  // Both ways of ending the press are tried after a failed start. The second pass also shows that
  // the first left the button usable.
  for (const bool release : {true, false}) {
    SCOPED_TRACE(release ? "released" : "cancelled");
    chat->didStartRecordingVoiceAction(*bar.recordView());
    EXPECT_TRUE(driver.viewWithText(failed));
    EXPECT_FALSE(bar.recordView()->superview()) << "no recording box over the screen";
    // The same hold produces a voice message in the tests above, so an unchanged message count
    // here cannot be put down to a short press.
    platform::RunLoop::main().advance(2);
    if (release) {
      chat->didFinishRecoingVoiceAction(*bar.recordView());
    } else {
      chat->didCancelRecordingVoiceAction(*bar.recordView());
    }
    drain();
    EXPECT_FALSE(driver.viewWithText(tooShort));
    EXPECT_TRUE(bar.recordButton()->isEnabled());
    EXPECT_EQ(chat->messages().size(), shown);
    platform::RunLoop::main().advance(3);
  }
}

TEST_F(ChatScreenTest, RoomsGroupsAndCallsBehaveAsBuiltThoughNothingOpensThem) {
  // open() always uses the peer's one-to-one chat, so the room is set up by hand. It still goes
  // into the fixture's member, which drain() dereferences.
  chat = std::make_shared<ChatViewController>();
  chat->initWithChatter("room-1", im::kChatTypeRoom);
  navigation->pushViewController(chat, false);
  drain();
  EXPECT_EQ(chat->messageType(), im::kChatTypeRoom);
  EXPECT_TRUE(chat->isChatGroup());
  // The service offers no rooms: the join fails with its hint.
  EXPECT_TRUE(driver.viewWithText(
      chat::text::localizedFormat(chat::text::kChatroomJoinFailed, std::string("room-1"))));

  // A call going out covers the chat; its end uncovers it.
  auto& center = NSNotificationCenter::defaultCenter();
  // Notices are delivered during the post, so the effect is checked on the next line without
  // turning the run loop.
  center.postNotificationName(ChatViewController::kCallOutNotification, nullptr,
                              nlohmann::json{{"chatter", "room-1"}, {"type", 0}});
  EXPECT_TRUE(chat->isInvisible());
  center.postNotificationName(ChatViewController::kCallCloseNotification);
  EXPECT_FALSE(chat->isInvisible());

  // A group's delete-all notice with nothing shown only hints.
  center.postNotificationName(ChatViewController::kRemoveAllMessagesNotification, nullptr,
                              nlohmann::json("room-1"));
  EXPECT_TRUE(driver.viewWithText(chat::text::localized(chat::text::kNoMessage)));

  // A call's record, handed over by notice, joins the list and the store.
  auto record = im::IMMessage::make("room-1", {im::IMMessageBody::text("通话时长 00:42")});
  // Matches the type used to look the conversation up below.
  record->setChatType(im::kChatTypeRoom);
  // The JSON argument is left null: the message is a live object, so it travels in the notice's
  // object map under its key.
  center.postNotificationName(
      ChatViewController::kInsertCallMessageNotification, nullptr, nlohmann::json(),
      NSNotification::Objects().set(ChatViewController::kInsertCallMessageKey, record));
  drain();
  EXPECT_TRUE(driver.viewWithText("通话时长 00:42"));
  auto stored = InstantMessagingClient::shared()
                    ->conversationForChatter("room-1", im::kChatTypeRoom)
                    ->latestMessage();
  ASSERT_TRUE(stored);
  // Checked before the comparison, since two empty ids would also be equal.
  EXPECT_FALSE(record->messageId().empty());
  EXPECT_EQ(stored->messageId(), record->messageId());

  chat->saveChatroom("room-1", "");
  chat->saveChatroom("room-1", "again");
  // The key ends in the account name, so the saved rooms are kept per account. The second save
  // used another value, and the first must remain.
  const auto rooms = NSUserDefaults::standardUserDefaults().objectForKey(
      std::string(ChatViewController::kJoinedRoomsKeyPrefix) + kStudent);
  EXPECT_EQ(rooms, (nlohmann::json{{"room-1", ""}})) << "kept once, never replaced";
}

}  // namespace chat_screen_test

namespace chat_screen_test {

// The stored text is only the title, while the choices sit in the extension data. The row must be
// both filled and sized from the combined text.
TEST_F(ChatScreenTest, ARobotMenuRowShowsTheChoicesItIsMeasuredFor) {
  auto menu = store("您好，请问有什么可以帮您？", 30);
  menu->setExt(nlohmann::json{
      {"vq_robot_message", true},
      {"msgtype",
       {{"choice",
         {{"title", "您好，请问有什么可以帮您？"}, {"list", {"1. 校园卡充值", "2. 宿舍报修"}}}}}}});
  open();
  // Row 0 is the time row, so the menu is row 1.
  auto cell = std::dynamic_pointer_cast<VQChatViewCell>(
      chat->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(cell);
  auto bubble = std::dynamic_pointer_cast<VQChatTextBubbleView>(cell->bubbleView());
  ASSERT_TRUE(bubble);
  const auto shown = bubble->textLabel()->text();
  // The last choice is looked for because it is the first to be lost if the list is cut short.
  EXPECT_NE(shown.find("2. 宿舍报修"), std::string::npos) << shown;
  // The label must be at least as tall as its own text measures, with half a point allowed for
  // rounding. A height taken from the title alone would fall short.
  EXPECT_GE(bubble->textLabel()->frame().height(),
            VQChatTextBubbleView::measureText(shown).height - 0.5);
}

}  // namespace chat_screen_test
