// A chat with the demo's customer-service peer, installed as the app does
// when it runs its demo server: the chat password, the greeting, a question
// and its answer, a picture from the demo server, the store afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "chat/ChatSendHelper.h"
#include "chat/EmojiEmoticons.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/RobotManager.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "shell/DemoChat.h"

namespace {

namespace fs = std::filesystem;

// Runs one long conversation against a demo server started for the test, with each step building
// on the state the last one left. Account and password come first, then login, the greeting, a
// question, a picture, a refused message and a second login over the same stored data. Two kinds
// of waiting are used: `advanceUntil` moves the run loop's clock in small steps, while `runUntil`
// waits for work done on other threads. Log lines are gathered from the start under this mutex,
// because they may come from those threads, and are searched for the password at the end.
std::mutex gLogMutex;
std::vector<std::string> gLogLines;

// The view may not outlive the call, so the line is copied into a string of its own.
void captureLog(std::string_view line) {
  std::lock_guard lock(gLogMutex);
  gLogLines.emplace_back(line);
}

// Keeps what the client reports, apart by kind, so that a test can wait for a list to fill and
// then look inside it.
class Listener : public IMChatDelegate {
 public:
  void didReceiveMessage(const IMMessagePtr& m) override { received.push_back(m); }
  void didReceiveOfflineMessages(const std::vector<IMMessagePtr>& batch) override {
    // Offline messages may come in more than one batch, so each is added behind the earlier ones.
    offline.insert(offline.end(), batch.begin(), batch.end());
  }
  void didReceiveHasReadResponse(const im::IMReadReceipt& r) override {
    receipts.push_back(r.messageId);
  }
  std::vector<IMMessagePtr> received, offline;
  std::vector<std::string> receipts;
};

class ChatRoundTripTest : public testing::Test {
 protected:
  // Both stores are deleted first, so that an account or messages of an earlier run can't change
  // the counts below. The error code keeps a failed removal from throwing. The log sink is set
  // before the server starts, so its first lines are captured too.
  void SetUp() override {
    std::error_code ec;
    fs::remove_all(platform::AppFolders::library() / "InstantMessaging", ec);
    fs::remove_all(platform::AppFolders::library() / "InstantMessagingService", ec);
    platform::setLogSinkForTesting(captureLog);
    ASSERT_FALSE(server.start().empty());
  }
  // The shared objects are ended while the server is still up, and the server stops last. Settings
  // go back to an empty object, so the installed chat values don't reach the next test.
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    platform::Settings::setForTesting(nlohmann::json::object());
    platform::endSharedObjects();
    server.stop();
  }

  // Moves the loop on by 0.05 s at a time, about 200 steps for the default of 10, and looks at the
  // condition before each step and once more after the last. The time is the loop's own, so work
  // on another thread gets no real waiting here; `runUntil` is used for that.
  static bool advanceUntil(const std::function<bool()>& done, double seconds = 10) {
    for (double t = 0; t <= seconds; t += 0.05) {
      if (done()) return true;
      platform::RunLoop::main().advance(0.05);
    }
    return done();
  }

  demo::DemoServer server;
};

}  // namespace

TEST_F(ChatRoundTripTest, AStudentChatsWithTheDemoCustomerService) {
  ASSERT_TRUE(shell::installDemoChat(server));
  const std::string password = platform::Settings::shared().chatPassword();
  ASSERT_EQ(password.size(), 6u);
  // No character outside the ten digits is found, so with the size above the password is six
  // digits.
  EXPECT_EQ(password.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(
      platform::Keychain::read(shell::kDemoChatKeychainService, shell::kDemoChatKeychainAccount),
      password);

  // The user must be current before the question is sent: the visitor extension built there
  // carries this real name and school, which the peer's copy is checked for.
  auto user = UserModel::model();
  user->setUserName(std::string("13800138000"));
  user->setRealName(std::string("李明"));
  user->setSchoolName(std::string("北华理工大学"));
  UserManager::sharedUserManager()->setCurrentLoginUser(user);

  auto client = InstantMessagingClient::shared();
  auto listener = std::make_shared<Listener>();
  // The listener is added before login, so the waiting greeting can't arrive unheard.
  client->addDelegate(listener);
  bool registered = false, loggedIn = false;
  // The flag marks that the call came back, whatever its result; the login that follows shows
  // whether the account works.
  client->registerNewAccount("13800138000", password,
                             [&](auto&, auto&, auto&) { registered = true; });
  ASSERT_TRUE(advanceUntil([&] { return registered; }));
  // An error converts to true, so a failed login leaves the flag false and the wait below runs
  // out.
  client->asyncLogin("13800138000", password, [&](auto&, const IMError& e) { loggedIn = !e; });
  // The service checks the password on a thread of its own, in real time.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return loggedIn; }, 10));
  ASSERT_TRUE(advanceUntil([&] { return !listener->offline.empty(); }));
  ASSERT_TRUE(loggedIn);

  // The greeting: a robot menu waiting since the account was made.
  const auto greeting = listener->offline.front();
  ASSERT_TRUE(RobotManager::isRobotMenuMessage(*greeting));
  const auto menu = RobotManager::getRobotMenuMessageContent(*greeting);
  ASSERT_TRUE(menu);
  EXPECT_NE(menu->find("\n1. 校园卡充值\n2. 宿舍报修"), std::string::npos) << *menu;

  // A question and its answer, with the face back in the row.
  auto question = ChatSendHelper::sendTextMessageWithString(
      "请问校园卡怎么充值？" + Emoji::emojiWithCode(0x1F60A), "kefu1001", 0, false,
      ChatSendHelper::currentVisitorExtension());
  // The face travels as the code "[):]" in the body. The answer's model below holds the emoji
  // again, so the change is undone when a row is made.
  EXPECT_EQ(question->bodies()[0]->data().text, "请问校园卡怎么充值？[):]");
  ASSERT_TRUE(advanceUntil([&] { return !listener->received.empty(); }));
  EXPECT_EQ(question->deliveryState(), im::kDeliveryDelivered);
  // Comparing the whole list shows one receipt, for this question and nothing else.
  EXPECT_EQ(listener->receipts, std::vector<std::string>{question->messageId()});
  EXPECT_TRUE(question->isReadAcked());
  const auto answer = MessageModelManager::modelWithMessage(listener->received.front());
  EXPECT_FALSE(answer->isSender);
  EXPECT_NE(answer->content.find("充值"), std::string::npos);
  EXPECT_NE(answer->content.find(Emoji::emojiWithCode(0x1F60A)), std::string::npos);
  const auto& peerSaw = im::IMService::shared()->peer("kefu1001")->receivedMessages();
  // This count holds only until the next message is sent, so the peer's side is checked here.
  ASSERT_EQ(peerSaw.size(), 1u);
  EXPECT_EQ(peerSaw[0]["ext"]["weichat"]["visitor"],
            (nlohmann::json{{"trueName", "李明"}, {"companyName", "北华理工大学"}}));

  // A picture the demo server serves.
  listener->received.clear();
  ChatSendHelper::sendTextMessageWithString("发张校园照片看看", "kefu1001", 0, false, nullptr);
  // The request brings two messages, and the picture is the second of them.
  ASSERT_TRUE(advanceUntil([&] { return listener->received.size() == 2; }));
  auto picture = listener->received[1];
  ASSERT_EQ(picture->bodies()[0]->kind(), im::IMBodyData::Image);
  bool fetched = false;
  client->asyncFetchMessageThumbnail(picture, [&](auto&, const IMError& e) { fetched = !e; });
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return fetched; }, 10));
  // The model is made after the fetch has finished, so that it finds the thumbnail.
  auto row = MessageModelManager::modelWithMessage(picture);
  ASSERT_TRUE(row->thumbnailImage);
  EXPECT_EQ(row->thumbnailImage->size().width, 160);

  // A forbidden word is refused.
  auto refused =
      ChatSendHelper::sendTextMessageWithString("有人代考吗", "kefu1001", 0, false, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return refused->deliveryState() == im::kDeliveryFailed; }));

  // A fresh client over the same home finds the conversation.
  const auto lastId = picture->messageId();
  picture.reset();
  listener->received.clear();
  // Ends the client alone; the server keeps running, so the new client can log in with the same
  // account and password.
  platform::endSharedObjectForTesting<InstantMessagingClient>();
  client = InstantMessagingClient::shared();
  loggedIn = false;
  client->asyncLogin("13800138000", password, [&](auto&, const IMError& e) { loggedIn = !e; });
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return loggedIn; }, 10));
  auto conversation = client->conversationForChatter("kefu1001", 0);
  // The largest time as the upper bound takes in the newest messages, and 20 is more than were
  // exchanged.
  const auto history = conversation->loadMessagesBefore(INT64_MAX, 20);
  // The six are the greeting, the question, its answer, the request for a picture and its two
  // replies. The refused message may add one more, so the count is a lower bound. The oldest comes
  // first.
  EXPECT_GE(history.size(), 6u);
  EXPECT_EQ(history.front()->messageId(), greeting->messageId());
  EXPECT_TRUE(std::any_of(history.begin(), history.end(),
                          [&](const IMMessagePtr& m) { return m->messageId() == lastId; }));

  // The lock is held for the whole search, since a thread still running could add a line and move
  // the vector's storage.
  std::lock_guard lock(gLogMutex);
  for (const auto& line : gLogLines) EXPECT_EQ(line.find(password), std::string::npos) << line;
}
