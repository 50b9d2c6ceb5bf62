// The security screens' stage: the account tests' launched application and
// fake server, the security screens registered (and recording stand-ins for
// the payment screens they open), helpers to push a screen, tap a button,
// read the boxes and alerts, log in against the demo server, and a capture
// of every log line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "account/AccountFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "security/SecurityScreens.h"
#include "support/VisibleOverlays.h"

namespace security_test {

using platform::RunLoop;

// The payment password's change screen, opened by class name.
struct PaymentChangeStandIn : TLSubViewController {};

class SecurityTest : public account_test::AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    talvenor::resetScreensForTesting();
    talvenor::registerSecurityScreens();
    talvenor::registerScreen<PaymentChangeStandIn>(
        talvenor::screen::kChangePaymentPassWordViewController,
        [] { return std::make_shared<PaymentChangeStandIn>(); });
    {
      std::lock_guard lock(logMutex());
      logLines().clear();
    }
    platform::setLogSinkForTesting([](std::string_view line) {
      std::lock_guard lock(logMutex());
      logLines().emplace_back(line);
    });
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    talvenor::resetScreensForTesting();
    AccountTest::TearDown();
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation->pushViewController(screen, false);
    RunLoop::main().advance(1);
    return screen;
  }
  static void tap(const std::shared_ptr<UIButton>& button) {
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  static std::string lastBox(UIView& view) {
    const auto texts = account_test::boxTexts(view);
    return texts.empty() ? std::string() : texts.back();
  }
  // Waits for a box on `view` after the earlier ones have gone.
  std::string nextBox(UIView& view, const std::function<void()>& action) {
    RunLoop::main().advance(3);
    action();
    if (!waitFor([&] { return !lastBox(view).empty(); })) return "no box";
    return lastBox(view);
  }
  // The messages of the alerts showing, oldest first.
  static std::vector<std::string> alertMessages() {
    std::vector<std::string> messages;
    for (const auto& alert : visibleOverlaysOfType<UIAlertView>()) {
      messages.push_back(alert->message());
    }
    return messages;
  }

  void startDemo(demo::DemoServer& demoServer) {
    const auto base = demoServer.start();
    ASSERT_FALSE(base.empty());
    useServer(base);
  }
  // Logs in by hand: true on success, else the failure's message is in
  // `failure`.
  bool logIn(const std::string& name, const std::string& password, std::string* failure = nullptr) {
    const auto before = listener->heard.size();
    manager->loginWithUser(typedUser(name, platform::crypto::md5HexUpper(password)));
    if (!waitFor([&] {
          for (auto i = before; i < listener->heard.size(); ++i) {
            if (listener->heard[i] == kUserLoginSuccessNotification ||
                listener->heard[i] == kUserLoginFailedNotification) {
              return true;
            }
          }
          return false;
        })) {
      return false;
    }
    for (auto i = before; i < listener->heard.size(); ++i) {
      if (listener->heard[i] == kUserLoginSuccessNotification) return true;
      if (listener->heard[i] == kUserLoginFailedNotification && failure) {
        *failure = listener->infos[i].dump();
      }
    }
    return false;
  }

  // No log line holds any of `secrets`.
  static void expectNoneLogged(const std::vector<std::string>& secrets) {
    std::lock_guard lock(logMutex());
    for (const auto& line : logLines()) {
      for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }

 private:
  static std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
  }
};

}  // namespace security_test
