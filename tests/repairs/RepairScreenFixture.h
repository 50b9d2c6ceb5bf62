// The repair screens' stage: a launched application whose fake server
// answers queued replies per function id (a plain success otherwise), a
// logged-in user, and a screen pushed on the window's stack.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "app/base/TLAppDelegate.h"
#include "app/base/TLScreenFactory.h"
#include "net/TLNetwork.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"

namespace repairs_test {

class RepairScreenTest : public testing::Test {
 protected:
  using json = nlohmann::json;
  static constexpr const char* kMe = "13800138000";

  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    server.setDispatcher([this](const FakeServer::Request& request) {
      auto reply = answer(request);
      reply.headers.emplace_back("Connection", "close");
      return reply;
    });
    TLNetwork::clearSession();
    talvenor::resetScreens();
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    user = UserModel::model();
    user->setUserName(kMe);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    platform::RunLoop::main().advance(0.5);
  }
  void TearDown() override {
    platform::RunLoop::main().advance(3);
    platform::AlertOverlayView::resetForTesting();
    navigation.reset();
    platform::endSharedObjects();
    talvenor::resetScreens();
    platform::Settings::setForTesting(json::object());
  }

  FakeServer::Reply answer(const FakeServer::Request& request) {
    std::lock_guard<std::mutex> lock(mutex);
    auto& queue = replies[request.functionId];
    if (queue.empty()) return FakeServer::Reply::json(R"({"code":"0"})");
    auto reply = queue.front();
    queue.erase(queue.begin());
    return reply;
  }
  void queue(const std::string& functionId, const json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(FakeServer::Reply::json(reply.dump()));
  }
  std::vector<FakeServer::Request> requestsFor(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.functionId == functionId) found.push_back(r);
    }
    return found;
  }
  void push(const std::shared_ptr<UIViewController>& screen) {
    navigation->pushViewController(screen, false);
    settle();
  }
  // Lets every open exchange finish and its reply arrive.
  void settle() {
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(10));
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce(0.02);
    platform::RunLoop::main().advance(1);
  }
  bool shows(const std::string& text) { return driver.viewWithText(text) != nullptr; }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  FakeServer server;
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UserModel> user;
  platform::UIDriver driver;
};

// A repair with `steps` steps, the newest first.
inline nlohmann::json repairRecord(int id, const std::vector<const char*>& steps,
                                   const char* imgs = "") {
  nlohmann::json items = nlohmann::json::array();
  for (const char* status : steps) {
    items.push_back({{"status", status},
                     {"time", "2026-12-15 09:12"},
                     {"message", std::string(status) + "中"}});
  }
  return {{"id", id},          {"name", "李明轩"},      {"phone", "13800138000"},
          {"content", "漏水"}, {"time1", "2026-12-14"}, {"statusItems", items},
          {"imgs", imgs}};
}

}  // namespace repairs_test
