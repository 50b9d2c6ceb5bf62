// DemoScriptTest: the fixture of script tests that walk a road through the
// real start-up against the in-process demo server, as a user starts the app.
//
// SetUp starts the demo server, points the settings at it, installs the
// application and launches it; TearDown ends the shared objects before the
// demo server stops (as the app ends) and removes the shots, after copying
// them into the folder TALVENOR_KEEP_SHOTS names, if any. `run` runs a
// script headless and answers its failure, or empty; `logInFromHome` logs
// the demo account in.
//
//   class PagesScriptTest : public DemoScriptTest {
//    protected:
//     PagesScriptTest() : DemoScriptTest("pages") {}
//   };
//
// Ownership: gtest makes one per test. Thread: main.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoLogin.h"
#include "app/frame/TLRootViewController.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLTabBarController.h"
#include "demo-server/DemoServer.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "shell/AppStartup.h"
#include "shell/DemoPayments.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"
#include "support/DemoPaymentsTestApi.h"

class DemoScriptTest : public testing::Test {
 protected:
  // `name` names the script in messages and the test's shots folder.
  explicit DemoScriptTest(std::string name)
      : name_(std::move(name)),
        shots(std::filesystem::temp_directory_path() /
              ("talvenor-" + name_ + "-script-shots-" + std::to_string(::getpid()))) {}

  void SetUp() override {
    reset();
    const std::string base = server.start();
    ASSERT_FALSE(base.empty());
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, base}});
    delegate = talvenor::installApplication();
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }
  void TearDown() override {
    reset();
    // As the app ends: the shared objects before the demo server.
    platform::endSharedObjects();
    server.stop();
    platform::Settings::setForTesting(nlohmann::json::object());
    std::error_code ec;
    // TALVENOR_KEEP_SHOTS names a folder that keeps the shots for a look.
    if (const char* keep = std::getenv("TALVENOR_KEEP_SHOTS")) {
      std::filesystem::create_directories(keep, ec);
      std::filesystem::copy(shots, keep,
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing,
                            ec);
    }
    std::filesystem::remove_all(shots, ec);
  }

  std::string run(const std::string& source) {
    const auto parsed = shell::parseScript(source);
    if (parsed.error) return parsed.error->message;
    shell::HeadlessRunner runner(driver, shots);
    return runner.run(parsed, name_ + ".script").value_or("");
  }

  // Logs the demo account in as a user would from the home page: "洗浴"
  // asks for a login first, then back to the home page. Answers the failure.
  std::string logInFromHome() {
    return run(R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::kFormSteps +
               R"(wait "洗浴服务"
tap #nav.back
wait "添加更多"
)");
  }

  // The shot `name` the script took, decoded; none when it took none.
  std::shared_ptr<UIImage> shotImage(const std::string& name) const {
    std::string bytes;
    if (!platform::readFile(shots / (name + ".png"), bytes)) return nullptr;
    return UIImage::imageWithData(bytes);
  }

  // A first start of the chat: no account or message of an earlier test.
  static void forgetChatAccounts() {
    std::error_code ec;
    std::filesystem::remove_all(platform::AppFolders::library() / "InstantMessaging", ec);
    std::filesystem::remove_all(platform::AppFolders::library() / "InstantMessagingService", ec);
  }

  // The navigation stack of the tab shown.
  std::shared_ptr<UINavigationController> selectedTab() const {
    auto root = std::static_pointer_cast<TLRootViewController>(delegate->rootVC());
    return std::dynamic_pointer_cast<UINavigationController>(
        root->tabBarVC()->selectedViewController());
  }

 private:
  static void reset() {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
  }

  std::string name_;

 protected:
  demo::DemoServer server;
  std::shared_ptr<TLAppDelegate> delegate;
  platform::UIDriver driver;
  std::filesystem::path shots;
};

// A DemoScriptTest whose demo session also settles payments on the demo
// server through the payment stand-ins, as the app's demo start does.
class DemoPaymentsScriptTest : public DemoScriptTest {
 protected:
  using DemoScriptTest::DemoScriptTest;

  void SetUp() override {
    DemoScriptTest::SetUp();
    const auto root = NSURL::URLWithString("/", *NSURL::URLWithString(server.baseURL()));
    ASSERT_TRUE(root);
    payments = shell::DemoPayments::start(server, root->absoluteString());
    ASSERT_TRUE(payments);
    // As the app's first action would, the payments wait for the session's keys.
    ASSERT_TRUE(shell::DemoPaymentsTestApi(*payments).waitForKeys());
  }
  void TearDown() override {
    payments.reset();
    DemoScriptTest::TearDown();
  }

  std::unique_ptr<shell::DemoPayments> payments;
};
