// The client's group, chat-room and account events, which only tests fire
// (the service has none of them), the chat's name source, its hidden bar
// buttons and an interrupted recording.
#include "ChatScreenFixture.h"
#include "base/TLNavigationBar.h"
#include "chat/ChatTexts.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"

namespace chat_screen_test {

namespace {

// Gives three different answers: a real name for the peer, an empty string for the student, and
// nullopt for anyone else. A test can so tell an empty name apart from having no source at all.
class Names : public ChatViewControllerDelegate {
 public:
  std::optional<std::string> nickNameWithChatter(const std::string& chatter) override {
    if (chatter == kPeer) return std::string("客服小美");
    if (chatter == kStudent) return std::string();  // answers without a name
    return std::nullopt;
  }
  std::optional<std::string> avatarWithChatter(const std::string& chatter) override {
    if (chatter == kPeer) return std::string("http://127.0.0.1/kefu.png");
    return std::nullopt;
  }
};

}  // namespace

// Events are fired on the client directly and then the main loop is drained, so each check sees
// what the chat made of them.
class ChatClientEventsTest : public ChatScreenTest {
 protected:
  // The chat of `chatter` of `type`, with another screen pushed above it.
  void openCovered(const std::string& chatter, int type) {
    chat = std::make_shared<ChatViewController>();
    chat->initWithChatter(chatter, type);
    navigation->pushViewController(chat, false);
    drain();
    // The stack is now the root, the chat and this cover. The counts of 3 (chat kept) and 1 (chat
    // and cover gone) in the tests rest on that.
    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    drain();
  }

  // Taken while the fixture is constructed, which gtest does anew for each test and before SetUp.
  std::shared_ptr<InstantMessagingClient> client = InstantMessagingClient::shared();
};

TEST_F(ChatClientEventsTest, AGroupsNewSubjectBecomesTheTitleAndLeavingItClosesItsChat) {
  openCovered("group-7", im::kChatTypeGroup);
  const std::string title = chat->navBar()->titleText();
  client->updateGroupInfoForTesting({"group-8", "别的群"});
  // The id matches this time, so only the error can keep the title from changing; the update
  // before it had no error but another id.
  client->updateGroupInfoForTesting({"group-7", "出错的群"}, NSError{"im", 1, "failed"});
  drain();
  EXPECT_EQ(chat->navBar()->titleText(), title) << "another group, or an update with an error";
  client->updateGroupInfoForTesting({"group-7", "二号楼报修群"});
  drain();
  EXPECT_EQ(chat->navBar()->titleText(), "二号楼报修群");

  client->leaveGroupForTesting({"group-8", ""}, 0);
  drain();
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
  // Leaving it takes the chat and what it had opened off, at once.
  client->leaveGroupForTesting({"group-7", ""}, 1);
  // A single turn of the loop instead of drain(): a close that needed later turns would still
  // leave three controllers here.
  platform::RunLoop::main().runOnce(0);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The room has a subject, yet the expected hints name it by its id, room-1.
TEST_F(ChatClientEventsTest, ARoomsMembersAreHintedAndRemovalClosesTheRoom) {
  chat = std::make_shared<ChatViewController>();
  chat->initWithChatter("room-1", im::kChatTypeRoom);
  navigation->pushViewController(chat, false);
  drain();
  platform::RunLoop::main().advance(3);  // the failed join's hint goes

  client->joinChatroomMemberForTesting({"room-1", "图书馆"}, "alice");
  drain();
  EXPECT_TRUE(driver.viewWithText("alice 加入了聊天室 room-1"));
  platform::RunLoop::main().advance(3);
  client->leaveChatroomMemberForTesting({"room-1", "图书馆"}, "bob");
  drain();
  EXPECT_TRUE(driver.viewWithText("bob 离开了聊天室 room-1"));
  platform::RunLoop::main().advance(3);

  // Built once from the app's own format, to be looked for twice: it must be absent after room-2's
  // event and present after room-1's.
  const auto removed =
      chat::text::localizedFormat(chat::text::kChatroomRemove, std::string("room-1"));
  client->removeFromChatroomForTesting({"room-2", ""}, 0);
  drain();
  EXPECT_FALSE(chat->isKicked());
  EXPECT_FALSE(driver.viewWithText(removed));
  EXPECT_EQ(navigation->topViewController(), chat);

  client->removeFromChatroomForTesting({"room-1", ""}, 0);
  drain();
  EXPECT_TRUE(chat->isKicked());
  EXPECT_TRUE(driver.viewWithText(removed));
  // The hint is checked before this step because the chat stays up for a moment to show it. Within
  // a second only the root is left, as nothing covered the chat here.
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The group and room events carry the peer's own id, so they match the open chat by id and only
// its type can rule them out. The two account events carry no id.
TEST_F(ChatClientEventsTest, TheSingleChatIgnoresRoomGroupAndAccountEvents) {
  store("在吗", 120);
  open();
  const auto rows = rowTexts();
  const std::string title = chat->navBar()->titleText();
  client->joinChatroomMemberForTesting({kPeer, ""}, "alice");
  client->removeFromChatroomForTesting({kPeer, ""}, 0);
  client->leaveGroupForTesting({kPeer, ""}, 0);
  client->updateGroupInfoForTesting({kPeer, "改名"});
  client->loginFromOtherDeviceForTesting();
  client->removeFromServerForTesting();
  drain();
  EXPECT_EQ(rowTexts(), rows);
  EXPECT_EQ(chat->navBar()->titleText(), title);
  EXPECT_FALSE(chat->isKicked());
  // The id is written out here, so this text has to change along with kPeer, or the check passes
  // whatever happens.
  EXPECT_FALSE(driver.viewWithText("alice 加入了聊天室 kefu1001"));
  EXPECT_EQ(navigation->topViewController(), chat);
}

TEST_F(ChatClientEventsTest, TheNameSourceNamesRowsAsTheyAreFormattedAndRebuilt) {
  const auto theirs = store("你好", 200);
  store("报修进度？", 100, true);
  auto names = std::make_shared<Names>();
  // Put together by hand instead of through open(), because the name source must be set before the
  // push starts loading the page.
  chat = std::make_shared<ChatViewController>();
  chat->initWithChatter(kPeer, false);
  chat->setDelelgate(names);
  navigation->pushViewController(chat, false);
  drain();
  // The messages are 200 and 100 seconds old. That gap of 100 is over the 60 that share a time
  // row, so each gets its own "@" and the messages sit at rows 1 and 3.
  ASSERT_EQ(rowTexts(), (std::vector<std::string>{"@", "你好", "@", "报修进度？"}));
  auto peer = modelAtRow(*chat, 1), own = modelAtRow(*chat, 3);
  EXPECT_EQ(peer->nickName, "客服小美");
  ASSERT_TRUE(peer->headImageURL);
  EXPECT_EQ(peer->headImageURL->absoluteString(), "http://127.0.0.1/kefu.png");
  EXPECT_EQ(own->nickName, kStudent) << "an empty answer leaves the user name";

  // A rebuilt row is named again; without a source the user name stays.
  chat->reloadTableViewDataWithMessage(theirs);
  drain();
  // A different object shows that the row was made anew, not that the old model kept its name.
  EXPECT_NE(modelAtRow(*chat, 1), peer);
  EXPECT_EQ(modelAtRow(*chat, 1)->nickName, "客服小美");
  // This was the test's only pointer to the source. The chat does not keep it alive, so the next
  // rebuild finds none.
  names.reset();
  chat->reloadTableViewDataWithMessage(theirs);
  drain();
  EXPECT_EQ(modelAtRow(*chat, 1)->nickName, kPeer);
}

TEST_F(ChatClientEventsTest, TheHiddenBarButtonsBackOrDeleteAllOrShowTheGroup) {
  store("在吗", 120);
  open();
  chat->setIsRobot(true);
  EXPECT_TRUE(chat->isRobot());
  auto button = [](const std::shared_ptr<UIBarButtonItem>& item) {
    // Yields null when the custom view is not a button.
    return std::dynamic_pointer_cast<UIButton>(item->customView());
  };
  ASSERT_TRUE(chat->leftBarButtonItem() && chat->rightBarButtonItem());
  auto deleteAll = button(chat->rightBarButtonItem());
  ASSERT_TRUE(deleteAll);
  EXPECT_FALSE(deleteAll->superview()) << "the platform bar is never shown";
  EXPECT_EQ(deleteAll->frame().size.width, 44);
  // The button is in no view, so its action is sent directly instead of being tapped through the
  // driver.
  deleteAll->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_TRUE(driver.viewWithText(chat::text::localized(chat::text::kSureToDelete)));
  ASSERT_TRUE(driver.tap(chat::text::localized(chat::text::kCancel)));
  button(chat->leftBarButtonItem())->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  drain();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  // The back button left only the root, so this brings the stack to three again.
  openCovered("group-7", im::kChatTypeGroup);
  auto detail = button(chat->rightBarButtonItem());
  // The width tells this button from the 44 wide delete-all button that a single chat has in the
  // same place.
  EXPECT_EQ(detail->frame().size.width, 60);
  detail->sendActionsForControlEvents(UIControlEvents::TouchUpInside);  // ends editing only
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(ChatClientEventsTest, AnInterruptedRecordingStopsPlaybackAndMarksAllRead) {
  open();
  auto& bar = *chat->chatToolBar();
  chat->didStartRecordingVoiceAction(*bar.recordView());
  platform::RunLoop::main().advance(2);
  chat->didFinishRecoingVoiceAction(*bar.recordView());
  // The voice message joins the list some time after the recording ends, so the loop runs until it
  // is there, for at most 10.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return chat->messages().size() == 1; }, 10));
  carry(0.4);
  const auto voice = modelAtRow(*chat, chat->dataSource().size() - 1);
  chat->chatAudioCellBubblePressed(voice);
  ASSERT_TRUE(VQCDDeviceManager::sharedInstance()->isPlaying());
  // A text that arrives while the picker covers the chat stays unread.
  chat->moreViewPhotoClick();
  const auto id = im::IMService::shared()->peer(kPeer)->sendText(kStudent, "刚到");
  carry(0.5);
  const auto row = chat->rowOfMessageId(id);
  ASSERT_TRUE(row);
  const auto arrived = modelAtRow(*chat, *row)->message;
  // Without this the last check would prove nothing, since the text might have been read before
  // the interruption.
  ASSERT_FALSE(arrived->isRead());

  chat->didInterruptionRecordAudio();
  EXPECT_FALSE(VQCDDeviceManager::sharedInstance()->isPlaying());
  EXPECT_FALSE(VQCDDeviceManager::sharedInstance()->isActive()) << "the session goes idle";
  EXPECT_FALSE(VQCDDeviceManager::sharedInstance()->isRecording());
  // The picker was never closed, so it is the interruption that marked the text read. The pointer
  // was taken before it, so this looks at the same message object.
  EXPECT_TRUE(arrived->isRead());
}

}  // namespace chat_screen_test
