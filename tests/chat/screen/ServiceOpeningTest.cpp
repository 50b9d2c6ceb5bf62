// The chat opened again and again through the customer-service connect
// flow, as "客服" and a repair's link open it, with the service's greeting
// arriving around the opening: it shows once every time, whether the
// student was logged in first or logs in on the way.
#include <algorithm>

#include "ChatScreenFixture.h"
#include "base/TLSubViewController.h"
#include "chat/ServiceChatConnect.h"
#include "chat/screen/ChatScreens.h"
#include "support/IMServiceTestApi.h"

namespace chat_screen_test {

namespace {

constexpr const char* kGreeting = "您好，这里是校园客服";

class ServiceOpeningTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    platform::Settings::setForTesting({{platform::Settings::kChatPassword, "246810"}});
    im::IMService::shared()->installPeerScript(
        {{"peer", kPeer}, {"greeting", nlohmann::json::array({{{"text", kGreeting}}})}});
    talvenor::registerChatScreens();
    host = std::make_shared<TLSubViewController>();
    navigation->pushViewController(host, false);
    platform::RunLoop::main().advance(1);
  }
  void TearDown() override {
    host.reset();
    ChatScreenTest::TearDown();
  }

  static void signIn(const std::string& name) {
    auto user = UserModel::model();
    user->setUserName(name);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }

  // Runs the flow until the chat is pushed, then lets the greeting and the
  // screen's queue settle.
  std::shared_ptr<ChatViewController> runToTheChat() {
    auto& loop = platform::RunLoop::main();
    std::shared_ptr<ChatViewController> shown;
    for (int i = 0; i < 200 && !shown; ++i) {
      loop.runOnce(0);
      // A login's check, on the service's own thread, answers in real time.
      im::IMServiceTestApi::awaitLoginChecks(*im::IMService::shared());
      loop.advance(0.05);
      shown = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    }
    if (!shown) return nullptr;
    chat = shown;
    carry(2);
    return shown;
  }

  int greetingRows() const {
    const auto rows = rowTexts();
    return static_cast<int>(std::count(rows.begin(), rows.end(), kGreeting));
  }

  void backToTheHost() {
    navigation->popToViewController(host, false);
    chat.reset();
    platform::RunLoop::main().advance(1);
  }

  std::shared_ptr<TLSubViewController> host;
};

}  // namespace

TEST_F(ServiceOpeningTest, TheGreetingShowsOnceInEveryOpening) {
  // Each student opens the chat twice: once with a new chat account whose
  // greeting is on its way, once with it in the history. The chat account
  // of the one before is still logged in when the next flow starts.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("logged in first, opening " + std::to_string(i));
    signIn("1391000000" + std::to_string(i / 2));
    ServiceChatConnect::start(*host, i % 4 < 2 ? ServiceChatConnect::Start::Registration
                                               : ServiceChatConnect::Start::Login);
    ASSERT_TRUE(runToTheChat());
    EXPECT_EQ(greetingRows(), 1);
    backToTheHost();
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("logging in on the way, opening " + std::to_string(i));
    UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
    ServiceChatConnect::start(*host, ServiceChatConnect::Start::Registration);
    platform::RunLoop::main().advance(1);
    ASSERT_EQ(navigation->topViewController(), host) << "waits for the login";
    signIn("1392000000" + std::to_string(i / 2));
    UserManager::sharedUserManager()->undoUserManager();
    ASSERT_TRUE(runToTheChat());
    EXPECT_EQ(greetingRows(), 1);
    backToTheHost();
  }
}

}  // namespace chat_screen_test
