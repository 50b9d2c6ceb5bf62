// The desktop's reply to the app's registration for remote notifications:
// the demo session's device token, the same in every session of one
// installation, and a failure against any other server; no reply to an app
// that never asked.
#include "shell/DesktopPush.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Keychain.h"
#include "platform/ui/UIApplication.h"

namespace desktop_push_test {
namespace {

struct PushReplies : UIApplicationDelegate {
  void didRegisterForRemoteNotificationsWithDeviceToken(
      UIApplication&, const std::vector<std::uint8_t>& token) override {
    tokens.push_back(token);
  }
  void didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                        const std::string& error) override {
    errors.push_back(error);
  }
  std::vector<std::vector<std::uint8_t>> tokens;
  std::vector<std::string> errors;
};

class DesktopPushTest : public testing::Test {
 protected:
  void SetUp() override { UIApplication::sharedApplication()->setDelegate(replies); }
  std::shared_ptr<PushReplies> replies = std::make_shared<PushReplies>();
};

}  // namespace

TEST_F(DesktopPushTest, TheDemoSessionGetsTheInstallationsOwnTokenEverySession) {
  shell::answerPushRegistration(true);
  EXPECT_TRUE(replies->tokens.empty()) << "the app has not asked";

  UIApplication::sharedApplication()->registerForRemoteNotifications();
  shell::answerPushRegistration(true);
  shell::answerPushRegistration(true);  // the next session
  ASSERT_EQ(replies->tokens.size(), 2u);
  EXPECT_EQ(replies->tokens[0].size(), 32u);
  EXPECT_EQ(replies->tokens[1], replies->tokens[0]);
  EXPECT_EQ(
      platform::Keychain::read(shell::kDemoPushKeychainService, shell::kDemoPushKeychainAccount),
      platform::crypto::hexString(replies->tokens[0]));
  EXPECT_TRUE(replies->errors.empty());

  // Another installation has a token of its own.
  platform::Keychain::resetForTesting();
  shell::answerPushRegistration(true);
  ASSERT_EQ(replies->tokens.size(), 3u);
  EXPECT_NE(replies->tokens[2], replies->tokens[0]);

  // A token the keychain cannot keep still reaches the app.
  platform::Keychain::setFailureForTesting(true);
  shell::answerPushRegistration(true);
  platform::Keychain::setFailureForTesting(false);
  ASSERT_EQ(replies->tokens.size(), 4u);
  EXPECT_EQ(replies->tokens[3].size(), 32u);
}

TEST_F(DesktopPushTest, AnyOtherServerHearsTheRegistrationFail) {
  UIApplication::sharedApplication()->registerForRemoteNotifications();
  shell::answerPushRegistration(false);
  EXPECT_TRUE(replies->tokens.empty());
  EXPECT_EQ(replies->errors, std::vector<std::string>{shell::kNoPushServiceError});
}

}  // namespace desktop_push_test
