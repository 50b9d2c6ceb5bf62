// A voice message to the demo's customer-service peer and back, as the chat
// screen will do it: a recorded tone sent with ChatSendHelper through the
// instant-messaging stand-in, the peer's voice reply fetched from the demo
// server and played through the device manager, and the read manager
// stopping it when the playing message is tapped again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "chat/ChatSendHelper.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "chat/voice/VoiceFiles.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/media/AudioDevices.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "shell/DemoChat.h"

namespace voice_round_trip_test {

namespace fs = std::filesystem;

class Inbox : public IMChatDelegate {
 public:
  void didReceiveMessage(const IMMessagePtr& m) override { received.push_back(m); }
  void didReceiveOfflineMessages(const std::vector<IMMessagePtr>& batch) override {
    offline.insert(offline.end(), batch.begin(), batch.end());
  }
  IMMessagePtr firstVoice() const {
    for (const auto& m : received)
      if (!m->bodies().empty() && m->bodies()[0]->kind() == im::IMBodyData::Voice) return m;
    return nullptr;
  }
  std::vector<IMMessagePtr> received, offline;
};

class VoiceRoundTripTest : public testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::remove_all(platform::AppFolders::library() / "InstantMessaging", ec);
    fs::remove_all(platform::AppFolders::library() / "InstantMessagingService", ec);
    ASSERT_FALSE(server.start().empty());
  }
  void TearDown() override {
    platform::Settings::setForTesting(nlohmann::json::object());
    platform::endSharedObjects();
    server.stop();
    fs::remove_all(VQCDDeviceManager::voiceFolder());
  }

  // The peer answers on the manual clock; fetches come back from the server's threads.
  static bool advanceUntil(const std::function<bool()>& done) {
    for (int step = 0; step < 400 && !done(); ++step) {
      platform::RunLoop::main().advance(0.05);
      platform::RunLoop::main().runUntil(done, 0.01);
    }
    return done();
  }

  demo::DemoServer server;
};

TEST_F(VoiceRoundTripTest, ARecordedToneGoesToTheDemoPeerAndItsVoiceReplyPlaysUntilTappedAgain) {
  ASSERT_TRUE(shell::installDemoChat(server));
  const std::string password = platform::Settings::shared().chatPassword();
  auto user = UserModel::model();
  user->setUserName(std::string("13800138000"));
  user->setRealName(std::string("李明"));
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
  auto client = InstantMessagingClient::shared();
  auto inbox = std::make_shared<Inbox>();
  client->addDelegate(inbox);
  bool registered = false;
  client->registerNewAccount("13800138000", password,
                             [&](auto&, auto&, auto&) { registered = true; });
  ASSERT_TRUE(advanceUntil([&] { return registered; }));
  bool loggedIn = false;
  client->asyncLogin("13800138000", password, [&](auto&, const IMError& e) { loggedIn = !e; });
  // The service checks the password on a thread of its own, in real time.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return loggedIn; }, 10));
  ASSERT_TRUE(advanceUntil([&] { return !inbox->offline.empty(); }));

  // Record 2.5 s of a tone: the AMR file and 2 whole seconds.
  platform::media::AudioDevices::shared()->setInput(
      std::make_shared<platform::media::ToneInput>(8000, 440));
  const auto manager = VQCDDeviceManager::sharedInstance();
  manager->asyncStartRecordingWithFileName("roundtrip", {});
  platform::RunLoop::main().advance(2.5);
  std::optional<fs::path> amr;
  int seconds = 0;
  manager->asyncStopRecordingWithCompletion([&](auto path, int s, auto) {
    amr = path;
    seconds = s;
  });
  ASSERT_TRUE(advanceUntil([&] { return amr.has_value(); }));
  EXPECT_EQ(seconds, 2);
  EXPECT_EQ(voice::isAmrFile(*amr), 1);

  // Sent with the visitor extension; the peer hears a voice and answers by voice.
  auto sent =
      ChatSendHelper::sendVoice({amr->string(), "audio", static_cast<double>(seconds)}, "kefu1001",
                                0, false, ChatSendHelper::currentVisitorExtension());
  ASSERT_TRUE(advanceUntil([&] { return inbox->firstVoice() != nullptr; }));
  EXPECT_EQ(sent->deliveryState(), im::kDeliveryDelivered);
  const auto& peerSaw = im::IMService::shared()->peer("kefu1001")->receivedMessages();
  ASSERT_EQ(peerSaw.size(), 1u);
  EXPECT_EQ(peerSaw[0]["bodies"][0]["kind"], im::IMBodyData::Voice);
  EXPECT_EQ(peerSaw[0]["ext"]["weichat"]["visitor"]["trueName"], "李明");

  // The reply's AMR comes from the demo server.
  const auto reply = inbox->firstVoice();
  bool fetched = false;
  client->asyncFetchMessage(reply, [&](auto&, const IMError& e) { fetched = !e; });
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return fetched; }, 10));
  const auto model = MessageModelManager::modelWithMessage(reply);
  EXPECT_EQ(model->time, 2);
  ASSERT_EQ(voice::isAmrFile(model->localPath), 1) << model->localPath;

  // Tapped: the read manager says play, the device manager plays it.
  const auto reader = MessageReadManager::defaultManager();
  ASSERT_TRUE(reader->prepareMessageAudioModel(model, {}));
  bool finished = false;
  manager->asyncPlayingWithPath(model->localPath, [&](auto) { finished = true; });
  ASSERT_TRUE(manager->isPlaying());
  EXPECT_EQ(manager->currentCategory(), platform::media::AVAudioSession::kCategoryPlayback);
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(manager->isPlaying());

  // Tapped again: the read manager stops it through the device manager.
  EXPECT_FALSE(reader->prepareMessageAudioModel(model, {}));
  EXPECT_FALSE(manager->isPlaying());
  EXPECT_FALSE(model->isPlaying);
  EXPECT_EQ(manager->currentCategory(), platform::media::AVAudioSession::kCategoryAmbient);
  platform::RunLoop::main().advance(5);
  EXPECT_FALSE(finished) << "a stopped play drops its completion";
}

}  // namespace voice_round_trip_test
