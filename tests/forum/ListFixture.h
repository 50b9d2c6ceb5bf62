// The post lists' stage: a launched application whose fake server answers
// queued replies per function id (a plain success otherwise), a logged-in
// demo user, and a list pushed on the window's stack and driven through the
// UI driver.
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
#include "forum/PostListViewController.h"
#include "forum/PostsDAO.h"
#include "net/TLNetwork.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"

namespace forum_test {

class ListTest : public testing::Test {
 protected:
  using json = nlohmann::json;
  static constexpr const char* kMe = "13800138000";

  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()}});
    server.setDispatcher([this](const FakeServer::Request& request) {
      auto reply = answer(request);
      // A fresh connection for every exchange, so a dropped one is a
      // transport failure and not a kept-alive connection tried again.
      reply.headers.emplace_back("Connection", "close");
      return reply;
    });
    TLNetwork::clearSession();
    platform::ReplyCache::shared()->clear();
    NSUserDefaults::standardUserDefaults().removeObjectForKey(kZanIdSaveKey);
    talvenor::resetScreens();
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    auto user = UserModel::model();
    user->setUserName(kMe);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }

  void TearDown() override {
    platform::RunLoop::main().advance(3);
    navigation.reset();
    platform::endSharedObjects();
    talvenor::resetScreens();
    platform::Settings::setForTesting(json::object());
  }

  FakeServer::Reply answer(const FakeServer::Request& request) {
    std::lock_guard<std::mutex> lock(mutex);
    auto& queue = replies[request.functionId];
    if (queue.empty()) {
      const auto standing = always.find(request.functionId);
      return FakeServer::Reply::json(standing == always.end() ? R"({"code":"0"})"
                                                              : standing->second.dump());
    }
    auto reply = queue.front();
    queue.erase(queue.begin());
    return reply;
  }
  void queue(const std::string& functionId, const json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(FakeServer::Reply::json(reply.dump()));
  }

  // The reply to every call of `functionId` that has none queued.
  void answerAlways(const std::string& functionId, const json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    always[functionId] = reply;
  }

  // A post as the server sends it.
  static json post(int id, const char* author = "20150101", const char* supportNum = "4") {
    return {{"id", id},          {"type", "1"},
            {"author", author},  {"title", "帖子" + std::to_string(id)},
            {"content", "内容"}, {"supportNum", supportNum},
            {"reportNum", "2"},  {"commentNum", 3}};
  }
  static json page(const json& posts) {
    return {{"code", "0"}, {"postItems", posts}, {"count", posts.size()}};
  }

  // The list of `kind` opened and its first page loaded from `firstPage`.
  std::shared_ptr<PostListViewController> open(PostListViewController::Kind kind,
                                               const json& firstPage) {
    std::shared_ptr<PostListViewController> list;
    switch (kind) {
      case PostListViewController::Kind::Talk:
        list = std::make_shared<EmploymentViewController>();
        list->setPostType(1);
        break;
      case PostListViewController::Kind::Job:
        list = std::make_shared<EmploymentOtherViewController>();
        list->setPostType(2);
        break;
      case PostListViewController::Kind::Mine:
        list = std::make_shared<MypostsViewController>();
        list->setPostType(3);
        break;
    }
    list->setCusTitle("列表");
    queue("getPostsList", firstPage);
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    platform::RunLoop::main().advance(0.5);
    navigation->pushViewController(list, false);
    settle();
    return list;
  }

  std::vector<FakeServer::Request> requestsFor(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.functionId == functionId) found.push_back(r);
    }
    return found;
  }
  // Lets a pull-down engage, every open exchange finish and its reply arrive.
  void settle() {
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(10));
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce(0.02);
    platform::RunLoop::main().advance(1);
  }
  // Lets the replies of open exchanges arrive without moving the clock, so
  // a toast they show is still up.
  void arrive() {
    ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(10));
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce(0.02);
  }
  // The row of `list` at `row`, scrolled into view.
  static std::shared_ptr<PostsCell> rowAt(PostListViewController& list, int row) {
    const NSIndexPath path(0, row);
    list.tableView()->scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
    list.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<PostsCell>(list.tableView()->cellForRowAtIndexPath(path));
  }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  std::map<std::string, json> always;
  FakeServer server;
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  platform::UIDriver driver;
};

}  // namespace forum_test
