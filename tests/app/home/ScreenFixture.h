// A launched application for the tests of the discovery page, the notice
// list, the web page screen and the agreement: the fake server answers
// queued replies per function id (a plain success otherwise) and the
// pages under /pages/, and screens are shown on the window's navigation
// stack and driven through the UI driver.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "net/TLNetwork.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/Reachability.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"

class ScreenTest : public testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    server.setDispatcher([this](const FakeServer::Request& request) {
      auto reply = answer(request);
      // A fresh connection for every exchange: a dropped one is then a
      // transport failure, not a kept-alive connection the client tries again.
      reply.headers.emplace_back("Connection", "close");
      return reply;
    });
    Reachability::setSourceForTesting(reachability);
    TLNetwork::clearSession();
    // The notices are cached: a test starts with none stored.
    platform::ReplyCache::shared()->clear();
    talvenor::resetScreensForTesting();
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
  }

  void TearDown() override {
    platform::RunLoop::main().advance(1);
    navigation.reset();
    // As the app ends: the shared objects (the HTTP client with its
    // connections) before the server stops.
    platform::endSharedObjects();
    server.stop();
    Reachability::resetForTesting();
    talvenor::resetScreensForTesting();
    platform::Settings::setForTesting(json::object());
  }

  FakeServer::Reply answer(const FakeServer::Request& request) {
    std::lock_guard<std::mutex> lock(mutex);
    if (request.path.starts_with("/pages/")) {
      auto page = pages.find(request.path.substr(7));
      return page == pages.end() ? FakeServer::Reply::withStatus(404) : page->second;
    }
    auto& queue = replies[request.functionId];
    if (queue.empty()) return FakeServer::Reply::json(R"({"code":"0"})");
    auto reply = queue.front();
    queue.erase(queue.begin());
    return reply;
  }

  // `screen` as the root of the window's stack, shown.
  void showRoot(const std::shared_ptr<UIViewController>& screen) {
    navigation = UINavigationController::initWithRootViewController(screen);
    app->window()->setRootViewController(navigation);
    platform::RunLoop::main().advance(0.5);
  }
  // `screen` pushed over a plain root.
  void push(const std::shared_ptr<UIViewController>& screen) {
    if (!navigation) showRoot(std::make_shared<UIViewController>());
    navigation->pushViewController(screen, true);
    platform::RunLoop::main().advance(0.5);
  }
  // A screen pushed over the top one and popped again: its next appearance.
  void appearAgain() {
    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    navigation->popViewControllerAnimated(false);
    platform::RunLoop::main().advance(0.5);
  }
  std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
  std::size_t depth() const { return navigation->viewControllers().size(); }

  void queue(const std::string& functionId, const json& reply) {
    queueReply(functionId, FakeServer::Reply::json(reply.dump()));
  }
  void queueReply(const std::string& functionId, FakeServer::Reply reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(std::move(reply));
  }
  void queueDrop(const std::string& functionId) {
    FakeServer::Reply reply;
    reply.fault = FakeServer::Fault::DisconnectAfterRequest;
    queueReply(functionId, reply);
  }
  // Served at /pages/NAME; `held` until releaseStalled().
  void page(const std::string& name, std::string html, bool held = false) {
    auto reply = FakeServer::Reply::json(std::move(html));
    reply.contentType = "text/html; charset=utf-8";
    reply.stall = held;
    std::lock_guard<std::mutex> lock(mutex);
    pages[name] = reply;
  }
  std::vector<FakeServer::Request> requestsFor(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.functionId == functionId) found.push_back(r);
    }
    return found;
  }
  // Lets every open exchange finish and its reply arrive, and those the
  // replies start.
  void settle() {
    awaitExchanges();
    platform::RunLoop::main().advance(1);
  }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  std::map<std::string, FakeServer::Reply> pages;
  // Declared after what its dispatcher reads, so it stops (joining its
  // threads) before the queues go away.
  FakeServer server;
  std::shared_ptr<FakeReachabilitySource> reachability =
      std::make_shared<FakeReachabilitySource>(ReachabilityReading{ReachableViaWiFi, false});
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  platform::UIDriver driver;
};
