// ShopListServerTest: the fixture of the shop lists' screen tests (the goods
// shop and the canteen): a fake server that answers each function id with
// the replies queued for it (else {"code":"0"}), the application launched
// with the stand-in screens, and a way to let every open exchange arrive.
// A subclass drops its screens in dropScreens(), which TearDown runs before
// the shared objects end.
//
// Ownership: gtest makes one per test. Thread: main.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/base/TLAppDelegate.h"
#include "app/base/TLScreenFactory.h"
#include "app/screens/StandInScreens.h"
#include "net/TLNetwork.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/UIApplication.h"
#include "support/FakeServer.h"

class ShopListServerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    server.setDispatcher([this](const FakeServer::Request& request) {
      std::lock_guard<std::mutex> lock(mutex);
      auto& queued = replies[request.functionId];
      FakeServer::Reply reply = FakeServer::Reply::json(R"({"code":"0"})");
      if (!queued.empty()) {
        reply = queued.front();
        queued.erase(queued.begin());
      }
      reply.headers.emplace_back("Connection", "close");
      return reply;
    });
    TLNetwork::clearSession();
    platform::ReplyCache::shared()->clear();
    talvenor::resetScreens();
    talvenor::registerStandInScreens();
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }

  void TearDown() override {
    platform::RunLoop::main().advance(3);
    dropScreens();
    platform::endSharedObjects();
    talvenor::resetScreens();
    platform::Settings::setForTesting(nlohmann::json::object());
  }

  virtual void dropScreens() {}

  void queue(const std::string& functionId, const nlohmann::json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(FakeServer::Reply::json(reply.dump()));
  }
  void queueDropped(const std::string& functionId) {
    FakeServer::Reply reply;
    reply.fault = FakeServer::Fault::DisconnectAfterRequest;
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(reply);
  }

  // Every open exchange answered and its report run, the clock still.
  static void arrive() {
    for (int round = 0; round < 4; ++round) {
      ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(10));
      for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce(0.02);
    }
  }

  // The parameters of every request of `functionId` so far, in order.
  std::vector<nlohmann::json> asked(const char* functionId) const {
    std::vector<nlohmann::json> bodies;
    for (const auto& r : server.requests())
      if (r.functionId == functionId) bodies.push_back(r.bodyJSON());
    return bodies;
  }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  FakeServer server;
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
};
