// The campus screens' stage: a launched application whose fake server
// answers queued replies per function id (a plain success otherwise), a
// logged-in user of school 1, a recording web page screen, and a navigation
// stack on the window onto which a test pushes the screen it drives.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "app/base/TLAppDelegate.h"
#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "app/base/TLSubViewController.h"
#include "app/screens/TLWebPageScreen.h"
#include "net/TLNetwork.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "ui/TLTableView.h"

namespace campus_test {

// The web page screen as the bus list opens it, noting what it was given.
class RecordedPage : public TLSubViewController, public TLWebPageScreen {
 public:
  void setWebUrl(const std::string& url) override { given["webUrl"] = url; }
  void setHtmlString(const std::string& html) override { given["htmlString"] = html; }
  void setHtmlStringTilte(const std::string& title) override { given["title"] = title; }
  void setIsBusView(bool bus) override { given["isBusView"] = bus; }
  nlohmann::json given = nlohmann::json::object();
};

class CampusScreenTest : public testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    server.setDispatcher([this](const FakeServer::Request& request) {
      std::lock_guard<std::mutex> lock(mutex);
      auto& queue = replies[request.functionId];
      FakeServer::Reply reply = FakeServer::Reply::json(R"({"code":"0"})");
      if (!queue.empty()) {
        reply = queue.front();
        queue.erase(queue.begin());
      }
      // A fresh connection for every exchange, so a dropped one is a
      // transport failure and not a kept-alive connection tried again.
      reply.headers.emplace_back("Connection", "close");
      return reply;
    });
    TLNetwork::clearSession();
    platform::ReplyCache::shared()->clear();
    talvenor::resetScreens();
    talvenor::registerScreen<RecordedPage>(talvenor::screen::kTLWebViewController, [this] {
      auto page = std::make_shared<RecordedPage>();
      pages.push_back(page);
      return page;
    });
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    logIn();
  }

  void TearDown() override {
    platform::RunLoop::main().advance(3);
    navigation.reset();
    pages.clear();
    platform::endSharedObjects();
    talvenor::resetScreens();
    platform::Settings::setForTesting(json::object());
  }

  static void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setSchoolId(1);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }

  void queue(const std::string& functionId, const json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(FakeServer::Reply::json(reply.dump()));
  }
  void queueDropped(const std::string& functionId) {
    FakeServer::Reply reply;
    reply.fault = FakeServer::Fault::DisconnectAfterRequest;
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(reply);
  }

  // `screen` pushed on a fresh stack in the window, its first load answered.
  void push(const std::shared_ptr<UIViewController>& screen) {
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    platform::RunLoop::main().advance(0.5);
    navigation->pushViewController(screen, false);
    settle();
  }

  std::vector<FakeServer::Request> requestsFor(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.functionId == functionId) found.push_back(r);
    }
    return found;
  }
  // Lets a pull-down engage, every open exchange finish and its reply arrive.
  static void settle() {
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(10));
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce(0.02);
    platform::RunLoop::main().advance(1);
  }
  // Lets open exchanges answer without moving the clock (toasts stay up).
  static void arrive() {
    ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(10));
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce(0.02);
  }
  // The prompt type a list shows; none while it shows none.
  static std::optional<int> shownPrompt(const TLTableView& list) {
    const auto& prompt = list.promptView();
    if (!prompt || prompt->isHidden()) return std::nullopt;
    return prompt->viewType();
  }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  FakeServer server;
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  std::vector<std::shared_ptr<RecordedPage>> pages;
};

}  // namespace campus_test
