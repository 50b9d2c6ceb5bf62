// The chat screen's stage: a launched application whose window holds a
// navigation stack, a chat account logged in to the in-process service,
// stored history made to measure, and the chat with "kefu1001" pushed.
// The screen's queue is drained with the run loop, never by waiting on time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "chat/MessageModel.h"
#include "chat/screen/ChatViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"

namespace chat_screen_test {

inline constexpr const char* kStudent = "13800138000";
inline constexpr const char* kPeer = "kefu1001";

inline std::shared_ptr<MessageModel> modelAtRow(ChatViewController& chat, std::size_t row) {
  return std::get<std::shared_ptr<MessageModel>>(chat.dataSource().at(row));
}

class ChatScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(platform::AppFolders::library() / "InstantMessaging", ec);
    fs::remove_all(platform::AppFolders::library() / "InstantMessagingService", ec);
    talvenor::resetScreensForTesting();
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
    auto user = UserModel::model();
    user->setUserName(std::string(kStudent));
    user->setRealName(std::string("李明"));
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    auto client = InstantMessagingClient::shared();
    bool registered = false, loggedIn = false;
    client->registerNewAccount(kStudent, "246810", [&](auto&, auto&, auto&) { registered = true; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return registered; }, 5));
    client->asyncLogin(kStudent, "246810", [&](auto&, const IMError& e) { loggedIn = !e; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return loggedIn; }, 5));
    platform::RunLoop::main().advance(0.5);
  }

  void TearDown() override {
    platform::RunLoop::main().advance(3);
    platform::AlertOverlayView::resetForTesting();
    chat.reset();
    navigation.reset();
    platform::endSharedObjects();
    talvenor::resetScreensForTesting();
    platform::Settings::setForTesting(nlohmann::json::object());
  }

  // A message stored in the conversation, `secondsAgo` before now.
  IMMessagePtr store(const std::string& text, double secondsAgo, bool own = false,
                     int kind = im::IMBodyData::Text) {
    return storeAt(text, NSDate::now().timeIntervalSince1970() - secondsAgo, own, kind);
  }

  IMMessagePtr storeAt(const std::string& text, double epochSeconds, bool own = false,
                       int kind = im::IMBodyData::Text) {
    static int next = 0;
    im::IMBodyData body;
    body.kind = kind;
    body.text = text;
    body.duration = 3;
    body.downloadState = im::kDownloadSucceeded;
    body.thumbnailDownloadState = im::kDownloadSucceeded;
    auto message = im::IMMessage::make(kPeer, {im::IMMessageBody::withData(body)});
    const auto when = static_cast<std::int64_t>(epochSeconds * 1000);
    message->setRouting("stored-" + std::to_string(++next), own ? kStudent : kPeer,
                        own ? kPeer : kStudent, kPeer, when);
    message->setDeliveryState(im::kDeliveryDelivered);
    InstantMessagingClient::shared()->insertMessage(message);
    return message;
  }

  // `count` texts, "m0" the oldest, `gap` seconds apart, the newest an hour ago.
  void storeHistory(int count, double gap) {
    for (int i = 0; i < count; ++i) store("m" + std::to_string(i), 3600 + gap * (count - 1 - i));
  }

  void open() {
    chat = std::make_shared<ChatViewController>();
    chat->initWithChatter(kPeer, false);
    navigation->pushViewController(chat, false);
    drain();
  }

  // Runs the screen's queued jobs and their results on the main loop.
  void drain() {
    for (int i = 0; i < 4; ++i) {
      if (chat && chat->isViewLoaded()) chat->messageQueue().waitUntilIdle();
      platform::RunLoop::main().advance(0.05);
    }
    chat->view()->layoutIfNeeded();
  }

  // Lets the service carry what is under way (transport, the peer's script).
  void carry(double seconds = 1) {
    for (double t = 0; t < seconds; t += 0.2) drain();
  }

  // Applies what the screen's queue has done without moving the clock.
  void applyQueued() {
    for (int i = 0; i < 3; ++i) {
      chat->messageQueue().waitUntilIdle();
      platform::RunLoop::main().runOnce(0);
    }
  }

  // The texts of the rows: a time row as "@", a message row as its content.
  std::vector<std::string> rowTexts() const {
    std::vector<std::string> texts;
    for (const auto& row : chat->dataSource()) {
      if (std::holds_alternative<std::string>(row)) {
        texts.emplace_back("@");
      } else {
        texts.push_back(std::get<std::shared_ptr<MessageModel>>(row)->content);
      }
    }
    return texts;
  }

  std::size_t rowOf(const std::string& content) const {
    const auto texts = rowTexts();
    return static_cast<std::size_t>(std::find(texts.begin(), texts.end(), content) - texts.begin());
  }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<ChatViewController> chat;
  platform::UIDriver driver;
};

}  // namespace chat_screen_test
