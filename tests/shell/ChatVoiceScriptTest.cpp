// Voices and places of the customer-service chat as a student walks them
// through the real start-up against the demo server and its chat peer: a
// recorded voice answered by voice, the reply fetched as it arrives and
// heard on a tap; a reply whose first fetch fails, hinted and fetched again
// on a tap, then heard on the next; a reply stored while the chat was
// closed, still heard after the app starts again with the same home and a
// demo server on another port; the agents greeting with their own names;
// and the map of a received place without the tab bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScriptFixture.h"
#include "chat/ChatTexts.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/cells/VQChatViewCell.h"
#include "chat/screen/ChatViewController.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/NSIndexPath.h"
#include "shell/DemoChat.h"
#include "support/Watchdog.h"

namespace chat_voice_script_test {

namespace fs = std::filesystem;

constexpr const char* kChatPassword = "chat-voice-test";

class ChatVoiceScriptTest : public DemoScriptTest {
 protected:
  ChatVoiceScriptTest() : DemoScriptTest("chat-voice") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    forgetChatAccounts();
    useServer(server);
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    nextServer.stop();
  }

  void useServer(const demo::DemoServer& running) {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, running.baseURL()},
                                       {platform::Settings::kChatPassword, kChatPassword}});
    ASSERT_TRUE(shell::installDemoChat(running));
  }

  // The app ends and starts again with the same home, its demo server now
  // on another port, as a second run of the program finds it.
  void startAgain() {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
    platform::endSharedObjects();
    ASSERT_FALSE(nextServer.start().empty());
    ASSERT_NE(nextServer.port(), server.port());
    server.stop();
    useServer(nextServer);
    delegate = talvenor::installApplication();
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }

  std::shared_ptr<ChatViewController> chat() const {
    return std::dynamic_pointer_cast<ChatViewController>(selectedTab()->topViewController());
  }

  // The newest voice the agent sent, as the open chat holds it.
  IMMessagePtr agentVoice(std::size_t fromNewest = 0) const {
    auto screen = chat();
    if (!screen) return nullptr;
    const auto& messages = screen->messages();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      const auto& m = *it;
      if (m->from() != im::IMService::kCustomerServicePeer || m->bodies().empty() ||
          m->bodies().front()->kind() != im::IMBodyData::Voice) {
        continue;
      }
      if (fromNewest-- == 0) return m;
    }
    return nullptr;
  }

  // The step that taps the bubble of that message's row where a finger would.
  std::string tapOnBubbleOf(const IMMessagePtr& message) {
    auto screen = chat();
    if (!screen) return "tap #no.chat\n";
    // The row is made on the chat's queue, then scrolled to with an animation.
    const auto row = [&] { return screen->rowOfMessageId(message->messageId()); };
    if (!platform::RunLoop::main().runUntil([&] { return row().has_value(); }, kWatchdog) ||
        !run("advance 1\n").empty() || !row()) {
      return "tap #no.such.row\n";
    }
    screen->view()->layoutIfNeeded();
    auto cell =
        std::dynamic_pointer_cast<VQChatViewCell>(screen->tableView()->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRow(static_cast<int>(*row()), 0)));
    if (!cell || !cell->bubbleView()) return "tap #no.such.cell\n";
    const auto& bubble = cell->bubbleView();
    const CGRect frame = bubble->convertRectToView(bubble->bounds(), nullptr);
    return "tap @" + std::to_string(static_cast<int>(frame.midX())) + "," +
           std::to_string(static_cast<int>(frame.midY())) + "\n";
  }

  // The file the device manager plays, when it plays one that is there.
  static std::optional<fs::path> heard() {
    const auto playing = VQCDDeviceManager::sharedInstance()->playingFilePath();
    std::error_code ec;
    if (!playing || !fs::is_regular_file(*playing, ec)) return std::nullopt;
    return playing;
  }

  // A fetch answers from the demo server's thread: waited for, never timed.
  static bool fetchEnded(const IMMessagePtr& message) {
    return platform::RunLoop::main().runUntil(
        [&] { return message->bodies().front()->data().downloadState != im::kDownloadDownloading; },
        kWatchdog);
  }

  static std::string localPathOf(const IMMessagePtr& message) {
    return message->bodies().front()->data().localPath;
  }

  bool shows(std::string_view text) const { return static_cast<bool>(driver.viewWithText(text)); }

  demo::DemoServer nextServer;
};

TEST_F(ChatVoiceScriptTest, ARecordedVoiceIsAnsweredByAVoiceThatPlaysOnATap) {
  ASSERT_EQ(run(demo_login::serviceChatSteps("1") + R"(
tap #chat.toolbar.style
advance 1
press #chat.toolbar.record 2
wait "收到您的语音，小桐给您回一段语音："
advance 2
)"),
            "");
  const auto reply = agentVoice();
  ASSERT_TRUE(reply);
  ASSERT_TRUE(fetchEnded(reply));
  ASSERT_EQ(run("shot chat-voice-reply\n"), "");
  const auto data = reply->bodies().front()->data();
  EXPECT_EQ(data.downloadState, im::kDownloadSucceeded) << "fetched as it arrived";
  EXPECT_TRUE(fs::is_regular_file(data.localPath));
  EXPECT_EQ(data.remotePath.rfind("/demo/", 0), 0u)
      << "kept as a path on the service's file server, not under this run's port";

  ASSERT_EQ(run(tapOnBubbleOf(reply) + "shot chat-voice-playing\n"), "");
  const auto playing = heard();
  ASSERT_TRUE(playing) << "nothing plays";
  EXPECT_EQ(playing->parent_path(), fs::path(data.localPath).parent_path())
      << "the reply plays, not the recording";
  EXPECT_FALSE(shows(chat::text::localized(chat::text::kDownloadingAudio)));
  ASSERT_EQ(run("advance 3\n"), "");
  EXPECT_FALSE(VQCDDeviceManager::sharedInstance()->isPlaying()) << "played to its end";
}

TEST_F(ChatVoiceScriptTest, AVoiceWhoseFetchFailedSaysSoFetchesAgainAndThenPlays) {
  ASSERT_EQ(run(demo_login::serviceChatSteps("2")), "");
  auto screen = chat();
  ASSERT_TRUE(screen);
  // The greeting waited offline; the chat reads its history on its own queue.
  ASSERT_TRUE(
      platform::RunLoop::main().runUntil([&] { return !screen->messages().empty(); }, kWatchdog));
  const auto greeting = screen->messages().front()->bodies().front()->data().text;
  EXPECT_NE(greeting.find("客服小岚"), std::string::npos) << greeting;

  // The file server answers nothing under this address: the first fetch fails.
  auto service = im::IMService::shared();
  const auto files = service->fileServer();
  service->setFileServer(files + "/gone");
  ASSERT_EQ(run(R"(
tap #chat.toolbar.input
type "语音\n"
wait "好的，小岚给您发一段语音："
advance 2
)"),
            "");
  const auto reply = agentVoice();
  ASSERT_TRUE(reply);
  const auto state = [&reply] { return reply->bodies().front()->data().downloadState; };
  ASSERT_TRUE(fetchEnded(reply));
  EXPECT_EQ(state(), im::kDownloadFailed);

  service->setFileServer(files);
  ASSERT_EQ(run(tapOnBubbleOf(reply) + "shot chat-voice-fetching-again\n"), "");
  EXPECT_TRUE(shows(chat::text::localized(chat::text::kDownloadingAudio)));
  EXPECT_FALSE(heard());
  ASSERT_TRUE(fetchEnded(reply));
  EXPECT_EQ(state(), im::kDownloadSucceeded);
  ASSERT_EQ(run(tapOnBubbleOf(reply)), "");
  EXPECT_TRUE(heard());
}

TEST_F(ChatVoiceScriptTest, AfterAStartWithTheSameHomeStoredVoicesStillPlay) {
  // One voice heard in the chat, one that comes while the chat is closed.
  ASSERT_EQ(run(demo_login::serviceChatSteps("3") + R"(
tap #chat.toolbar.input
type "语音\n"
wait "好的，小禾给您发一段语音："
advance 2
)"),
            "");
  const auto heardBefore = agentVoice();
  ASSERT_TRUE(heardBefore);
  const std::string firstId = heardBefore->messageId();
  ASSERT_EQ(run(tapOnBubbleOf(heardBefore) + R"(advance 3
tap #chat.toolbar.input
type "语音\n"
tap #nav.back
advance 4
)"),
            "");
  EXPECT_FALSE(chat()) << "the chat closed before the second reply";

  startAgain();
  ASSERT_EQ(run(R"(
wait "客服"
tap "客服"
advance 2
tap #service.agent.3
advance 3
)"),
            "");
  if (shows("忘记密码")) {
    ASSERT_EQ(run(demo_login::kFormSteps), "");
  }
  ASSERT_EQ(run(R"(
wait "在线客服"
advance 2
shot chat-voice-after-restart
)"),
            "");
  const auto later = agentVoice(0);
  const auto earlier = agentVoice(1);
  ASSERT_TRUE(later && earlier);
  ASSERT_TRUE(fetchEnded(later));
  EXPECT_EQ(earlier->messageId(), firstId);
  EXPECT_EQ(later->bodies().front()->data().downloadState, im::kDownloadSucceeded)
      << "the voice stored unfetched came from the server as it runs now";
  for (const auto& voice : {earlier, later}) {
    SCOPED_TRACE(voice->messageId());
    ASSERT_EQ(run(tapOnBubbleOf(voice)), "");
    const auto playing = heard();
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->parent_path(), fs::path(localPathOf(voice)).parent_path());
    ASSERT_EQ(run("advance 3\n"), "");
  }
}

TEST_F(ChatVoiceScriptTest, AReceivedPictureShowsAndAPlaceOpensItsMapWithoutTheTabBar) {
  ASSERT_EQ(run(demo_login::serviceChatSteps("1") + R"(
tap #chat.toolbar.input
type "照片\n"
wait "给您发一张校园的照片："
advance 2
)"),
            "");
  auto screen = chat();
  ASSERT_TRUE(screen);
  const auto picture = screen->messages().back();
  ASSERT_EQ(picture->bodies().front()->kind(), im::IMBodyData::Image);
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] {
        return picture->bodies().front()->data().thumbnailDownloadState != im::kDownloadDownloading;
      },
      kWatchdog));
  EXPECT_EQ(picture->bodies().front()->data().thumbnailDownloadState, im::kDownloadSucceeded)
      << "the thumbnail came as the picture arrived";
  ASSERT_EQ(run(R"(
advance 1
shot chat-picture
tap #chat.toolbar.input
type "位置\n"
wait "学生服务中心在图书馆一层，位置如下："
advance 2
tap #chat.bubble.location
advance 1
shot chat-location
)"),
            "");
  EXPECT_TRUE(driver.viewWithId("location.back"));
  EXPECT_FALSE(shows("首页")) << "the tab bar shows under the map";
  ASSERT_EQ(run(R"(
tap #location.back
advance 1
tap #nav.back
advance 1
)"),
            "");
  EXPECT_TRUE(shows("首页")) << "the hub has its tab bar again";
}

}  // namespace chat_voice_script_test
