// A script watches a stall: the whole start-up against a fake server whose
// login never answers. A wait sees the loading box while the request is in
// flight, a step that settles names the request that kept it waiting, and
// once the request's time-out has passed the failure toast shows in a shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoLogin.h"
#include "account/UserManager.h"
#include "app/home/NewMsgManager.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "net/CheckNetwork.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UIApplication.h"
#include "shell/AppStartup.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"
#include "support/FakeServer.h"

namespace {

namespace fs = std::filesystem;

class StallScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    reset();
    server.setDispatcher([](const FakeServer::Request& request) {
      auto reply = FakeServer::Reply::json(R"({"code":"0"})");
      reply.stall = request.functionId == "login";
      return reply;
    });
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    talvenor::installApplication();
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }
  void TearDown() override {
    reset();
    platform::endSharedObjects();
    server.stop();
    platform::Settings::setForTesting(nlohmann::json::object());
    std::error_code ec;
    fs::remove_all(shots, ec);
  }
  static void reset() {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
  }

  // Runs `source`; the failure, or empty.
  std::string run(const std::string& source) {
    const auto parsed = shell::parseScript(source);
    if (parsed.error) return parsed.error->message;
    shell::HeadlessRunner runner(driver, shots);
    return runner.run(parsed, "stall.script").value_or("");
  }
  std::string shotBytes(const char* name) const {
    std::string bytes;
    EXPECT_TRUE(platform::readFile(shots / (std::string(name) + ".png"), bytes)) << name;
    return bytes;
  }

  FakeServer server;
  platform::UIDriver driver;
  fs::path shots = platform::AppFolders::tmp() / "stall-script-shots";
};

TEST_F(StallScriptTest, AScriptWatchesAStalledLoginUntilItsTimeOutToast) {
  ASSERT_EQ(run(R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::kFormSteps +
                R"(wait "登录中"
shot waiting
)"),
            "");
  EXPECT_FALSE(shotBytes("waiting").empty());
  EXPECT_TRUE(driver.viewWithId("loadingBox")) << "the README names the box for scripts";

  // A step that settles gives up and names the request in flight.
  driver.setSettleTimeout(5);
  const std::string busy = run("tap #nav.back");
  EXPECT_NE(busy.find("the app stayed busy for 5 s"), std::string::npos) << busy;
  EXPECT_NE(busy.find("a request to " + server.baseURL() + "login"), std::string::npos) << busy;
  EXPECT_NE(busy.find("in flight"), std::string::npos) << busy;

  // At the request's 60-s time-out the login fails and says so. The settling
  // above already ran the clock 5 s; the time-out is a timer like any other,
  // so it fires at its moment within the advance or the wait, and the wait
  // catches the toast while it shows.
  ASSERT_EQ(run(R"(
advance 50
wait "登录失败" 15
shot failed
)"),
            "");
  EXPECT_TRUE(driver.viewWithId("loadedBox")) << "the README names the box for scripts";
  ASSERT_EQ(run(R"(
advance 3
shot after
)"),
            "");
  EXPECT_NE(shotBytes("failed"), shotBytes("after")) << "the toast is in the first shot only";
  EXPECT_FALSE(UserManager::sharedUserManager()->checkUserLoginWithNilNotification());
}

}  // namespace
