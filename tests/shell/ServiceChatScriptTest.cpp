// Customer service as a student walks it, logged out, through the real
// start-up against the demo server and its chat peer: the "客服" tab, an
// agent, the login, the chat signed in as that student, a text and the
// peer's reply, a text that fails once and its resend, a picture from the
// album, a text copied by a long press, a picture deleted by one (its menu
// offers only "删除"), and a swipe back to the hub. After a switch of agent
// and after a restart, each message still shows the face of the agent it
// names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "DemoScriptFixture.h"
#include "chat/MessageModel.h"
#include "chat/cells/VQChatViewCell.h"
#include "chat/screen/ChatViewController.h"
#include "chat/service/ServinceViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/AudioDevices.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIWindow.h"
#include "shell/DemoChat.h"

namespace service_chat_script_test {

class ServiceChatScriptTest : public DemoScriptTest {
 protected:
  ServiceChatScriptTest() : DemoScriptTest("service-chat") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    forgetChatAccounts();
    pictures = shots.parent_path() / (shots.filename().string() + "-pictures");
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(demo::DemoServer::defaultPicturesDir() / "chat_campus.png",
                               pictures / "campus.png",
                               std::filesystem::copy_options::overwrite_existing);
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {UIImagePickerController::kFolderSetting, pictures.string()},
                                       {platform::Settings::kChatPassword, "service-chat-test"}});
    ASSERT_TRUE(shell::installDemoChat(server));
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(pictures, ec);
  }

  std::shared_ptr<ChatViewController> chat() const {
    return std::dynamic_pointer_cast<ChatViewController>(selectedTab()->topViewController());
  }

  // The face drawn beside the shown received message whose text holds
  // `words`; none when no such row shows.
  static std::shared_ptr<UIImage> faceBeside(const std::string& words) {
    std::shared_ptr<UIImage> face;
    std::function<void(const std::shared_ptr<UIView>&)> walk =
        [&](const std::shared_ptr<UIView>& view) {
          if (auto cell = std::dynamic_pointer_cast<VQChatViewBaseCell>(view)) {
            const auto& model = cell->messageModel();
            if (model && !model->isSender && model->content.find(words) != std::string::npos &&
                cell->window()) {
              face = cell->headImageView()->image();
            }
          }
          for (const auto& sub : view->subviews()) walk(sub);
        };
    walk(UIApplication::sharedApplication()->keyWindow());
    return face;
  }

  // 小禾's greeting under 小禾's face, 小桐's answer under 小桐's.
  static void expectEachFaceItsAgents() {
    const auto xiaohe = UIImage::imageNamed(ServinceViewController::kAgents[2].chatImage);
    const auto xiaotong = UIImage::imageNamed(ServinceViewController::kAgents[0].chatImage);
    ASSERT_TRUE(xiaohe && xiaotong && xiaohe != xiaotong);
    EXPECT_EQ(faceBeside("校园客服小禾"), xiaohe);
    EXPECT_EQ(faceBeside("小桐会尽快回复您"), xiaotong);
  }

  // The app ends and starts again with the same home and demo server.
  void startAgain() {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
    platform::endSharedObjects();
    ASSERT_TRUE(shell::installDemoChat(server));
    delegate = talvenor::installApplication();
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }

  std::filesystem::path pictures;
};

TEST_F(ServiceChatScriptTest, AnAgentLeadsThroughTheLoginToASignedInChatWithEveryAction) {
  ASSERT_EQ(run(R"(
wait "客服"
tap "客服"
advance 2
shot service-hub
tap #service.agent.1
)" + demo_login::kFormSteps +
                R"(wait "在线客服"
advance 2
shot service-chat
tap #chat.toolbar.input
type "你好\n"
wait "您好！请问有什么可以帮您？"
advance 2
shot service-chat-reply
tap #chat.toolbar.input
type "测试失败\n"
advance 2
)"),
            "");
  auto screen = chat();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->chatter(), "kefu1001");
  EXPECT_EQ(InstantMessagingClient::shared()->loginInfo().value("username", ""), "13800138000")
      << "the chat opened signed in as the student who logged in";

  ASSERT_EQ(run(R"(
tap #chat.resend
wait "这条消息重发成功啦，小桐已收到。"
advance 2
shot service-chat-resent
tap #chat.toolbar.more
advance 1
tap #chat.album
advance 1
tap #imagePicker.picture.0
advance 3
shot service-chat-picture
press "你好"
advance 1
tap "复制"
advance 1
)"),
            "");
  EXPECT_EQ(UIPasteboard::generalPasteboard()->string().value_or(""), "你好");

  ASSERT_EQ(run(R"(
press #chat.bubble.image
advance 1
)"),
            "");
  EXPECT_TRUE(driver.viewWithText("删除"));
  EXPECT_FALSE(driver.viewWithText("复制")) << "a picture cannot be copied";
  const auto before = screen->messages().size();
  ASSERT_EQ(run(R"(
tap "删除"
advance 1
shot service-chat-deleted
swipe right
advance 2
shot service-hub-again
)"),
            "");
  EXPECT_EQ(screen->messages().size(), before - 1);
  EXPECT_EQ(selectedTab()->topViewController(), selectedTab()->viewControllers().front());
  for (const char* shot :
       {"service-hub", "service-chat", "service-chat-reply", "service-chat-resent",
        "service-chat-picture", "service-chat-deleted", "service-hub-again"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

// Without a microphone the press-to-talk says the recording could not start
// and sends nothing; the greeting of the new chat account shows once.
TEST_F(ServiceChatScriptTest, WithoutAMicrophoneTheRecordButtonSaysSoAndSendsNothing) {
  platform::media::AudioDevices::shared()->setInput(
      std::make_shared<platform::media::MissingInput>());
  ASSERT_EQ(run(R"(
wait "客服"
tap "客服"
advance 2
tap #service.agent.2
)" + demo_login::kFormSteps +
                R"(wait "在线客服"
advance 2
tap #chat.toolbar.style
advance 1
)"),
            "");
  auto screen = chat();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->messages().size(), 1u) << "the greeting, once";
  ASSERT_EQ(run(R"(
press #chat.toolbar.record 0.5
shot service-chat-no-microphone
advance 3
)"),
            "");
  EXPECT_EQ(screen->messages().size(), 1u) << "nothing sent";
  EXPECT_FALSE(driver.viewWithText("录音时间太短"));
  EXPECT_TRUE(std::filesystem::exists(shots / "service-chat-no-microphone.png"));
}

// 小禾 greets the new account; the student goes back and chooses 小桐, who
// answers the next text. The greeting keeps 小禾's face, and after a restart
// both messages, read back from the store, keep theirs.
TEST_F(ServiceChatScriptTest, EachMessageKeepsTheFaceOfTheAgentItNamesAcrossASwitchAndARestart) {
  ASSERT_EQ(run(demo_login::serviceChatSteps("3") + R"(wait "校园客服小禾"
shot service-chat-xiaohe
tap #nav.back
advance 2
tap #service.agent.1
wait "在线客服"
advance 2
tap #chat.toolbar.input
type "谢谢\n"
wait "小桐会尽快回复您"
advance 2
shot service-chat-switched
)"),
            "");
  {
    SCOPED_TRACE("after the switch");
    expectEachFaceItsAgents();
  }

  startAgain();
  ASSERT_EQ(run(R"(
wait "客服"
tap "客服"
advance 2
tap #service.agent.2
advance 3
)"),
            "");
  if (driver.viewWithText("忘记密码")) {
    ASSERT_EQ(run(demo_login::kFormSteps), "");
  }
  ASSERT_EQ(run(R"(
wait "在线客服"
advance 2
shot service-chat-restarted
)"),
            "");
  {
    SCOPED_TRACE("after a restart, 小岚 chosen");
    expectEachFaceItsAgents();
  }
  for (const char* shot :
       {"service-chat-xiaohe", "service-chat-switched", "service-chat-restarted"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace service_chat_script_test
