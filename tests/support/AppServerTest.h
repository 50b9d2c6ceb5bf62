// AppServerTest: the stage of screen tests against the fake server. SetUp
// points the settings at the server, empties the session and the reply
// cache, resets the screen table (a subclass registers its own in
// registerScreens()) and launches the application with a TLAppDelegate.
// The server answers each function id with the replies queued for it, in
// order, else with its standing reply, else with a plain success
// {"code":"0"}; every exchange is on a fresh connection, so a dropped one
// is a transport failure and not a kept-alive connection tried again.
// TearDown lets the clock run 3 s, drops the subclass's screens
// (dropScreens()), ends the shared objects while the server still runs, as
// the app ends them before its demo server stops, stops the server before
// anything a subclass's dispatcher reads goes, and forgets the screens and
// the settings.
//
//   class BusTest : public AppServerTest {
//     void dropScreens() override { navigation.reset(); }
//     std::shared_ptr<UINavigationController> navigation;
//   };
//   TEST_F(BusTest, X) {
//     queue("getBusList", {{"code", "0"}});
//     navigation = freshStack();
//     ...
//   }
//
// Ownership: gtest makes one per test. Thread: main.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "net/TLNetwork.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"

class AppServerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    server.setDispatcher([this](const FakeServer::Request& request) {
      auto reply = answer(request);
      reply.headers.emplace_back("Connection", "close");
      return reply;
    });
    TLNetwork::clearSession();
    platform::ReplyCache::shared()->clear();
    talvenor::resetScreensForTesting();
    registerScreens();
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }

  void TearDown() override {
    platform::RunLoop::main().advance(3);
    dropScreens();
    platform::endSharedObjects();
    server.stop();
    talvenor::resetScreensForTesting();
    platform::Settings::setForTesting(nlohmann::json::object());
  }

  // Registers the screens the test's screens open, before the launch.
  virtual void registerScreens() {}
  // Lets go of the test's screens before the shared objects end.
  virtual void dropScreens() {}

  void queue(const std::string& functionId, const nlohmann::json& reply) {
    queueReply(functionId, FakeServer::Reply::json(reply.dump()));
  }
  // Held until the server's releaseStalled().
  void queueStalled(const std::string& functionId, const nlohmann::json& reply) {
    auto held = FakeServer::Reply::json(reply.dump());
    held.stall = true;
    queueReply(functionId, std::move(held));
  }
  // The connection closes after the request, with no reply.
  void queueDropped(const std::string& functionId) {
    FakeServer::Reply reply;
    reply.fault = FakeServer::Fault::DisconnectAfterRequest;
    queueReply(functionId, std::move(reply));
  }
  void queueReply(const std::string& functionId, FakeServer::Reply reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(std::move(reply));
  }
  // The reply to every call of `functionId` that has none queued.
  void answerAlways(const std::string& functionId, const nlohmann::json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    always[functionId] = reply;
  }

  // The requests of `functionId` so far, in order, and their parameters.
  std::vector<FakeServer::Request> requestsFor(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.functionId == functionId) found.push_back(r);
    }
    return found;
  }
  std::vector<nlohmann::json> asked(const std::string& functionId) const {
    std::vector<nlohmann::json> bodies;
    for (const auto& r : requestsFor(functionId)) bodies.push_back(r.bodyJSON());
    return bodies;
  }

  // A new navigation stack over a plain root screen, the window's root and
  // shown.
  std::shared_ptr<UINavigationController> freshStack() {
    auto stack =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(stack);
    platform::RunLoop::main().advance(0.5);
    return stack;
  }

  // Every open exchange answered and its report run, and so on for the
  // exchanges those reports start, `rounds` times over, the clock still: a
  // toast they show is still up.
  static void arrive(int rounds = 1) {
    for (int round = 0; round < rounds; ++round) awaitExchanges();
  }
  // `pause` s for transitions and a pull-down's delay, every open exchange
  // finished and its reply arrived, and `pause` s more.
  static void settle(double pause = 1) {
    platform::RunLoop::main().advance(pause);
    arrive();
    platform::RunLoop::main().advance(pause);
  }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  std::map<std::string, nlohmann::json> always;
  // Declared after what its dispatcher reads, so it stops (joining its
  // threads) before the queues go away.
  FakeServer server;
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();

 private:
  FakeServer::Reply answer(const FakeServer::Request& request) {
    std::lock_guard<std::mutex> lock(mutex);
    auto& queued = replies[request.functionId];
    if (!queued.empty()) {
      auto reply = queued.front();
      queued.erase(queued.begin());
      return reply;
    }
    const auto standing = always.find(request.functionId);
    return FakeServer::Reply::json(standing == always.end() ? R"({"code":"0"})"
                                                            : standing->second.dump());
  }
};
