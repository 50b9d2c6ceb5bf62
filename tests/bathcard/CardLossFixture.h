// The stage of the card-loss screen tests: a launched application whose
// window holds a navigation stack (the root screen presents pictures), a
// fake server answering queued replies per function and a plain success
// otherwise, a logged-in user with a name, a student number and a school,
// and helpers to build reports and pages and to read what the screens show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLViewController.h"
#include "net/UploadManager.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/RequestFixture.h"
#include "support/ViewTexts.h"

namespace card_loss_test {

using json = nlohmann::json;

class CardLossTest : public RequestTest {
 protected:
  static constexpr const char* kMe = "13800138000";

  void SetUp() override {
    RequestTest::SetUp();
    useSettings({{"cameraAvailable", false}});
    server.setDispatcher(
        [](const FakeServer::Request&) { return FakeServer::Reply::json(R"({"code":"0"})"); });
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    navigation = UINavigationController::initWithRootViewController(base);
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    user = logIn(kMe);
    platform::RunLoop::main().advance(0.5);
  }
  void TearDown() override {
    platform::RunLoop::main().advance(3);
    platform::AlertOverlayView::resetForTesting();
    UploadManager::sharedUploadManager()->cancel();
    navigation.reset();
    RequestTest::TearDown();
  }

  static std::shared_ptr<UserModel> logIn(const std::string& name) {
    auto made = UserModel::model();
    made->setUserName(name);
    made->setRealName("李明轩");
    made->setStudentId("2015011234");
    made->setSchoolName("北华理工大学");
    auto manager = UserManager::sharedUserManager();
    manager->setRememberedUserName(name);
    manager->setCurrentLoginUser(made);
    return made;
  }

  void queue(const std::string& functionId, const json& reply) {
    server.reply(functionId, reply.dump());
  }
  std::vector<FakeServer::Request> sent(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& request : server.requests()) {
      if (request.functionId == functionId) found.push_back(request);
    }
    return found;
  }
  // Lets transitions end and every exchange, with what its reply starts, finish.
  static void settleAll() {
    platform::RunLoop::main().advance(1);
    settle();
    platform::RunLoop::main().advance(1);
    settle();
  }
  void push(const std::shared_ptr<UIViewController>& screen) {
    navigation->pushViewController(screen, false);
    settleAll();
  }
  // Another screen over the top one and back: the top one appears again.
  void coverAndReturn() {
    push(std::make_shared<TLViewController>());
    navigation->popViewControllerAnimated(false);
    settleAll();
  }
  std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
  bool shows(const std::string& text) const { return driver.viewWithText(text) != nullptr; }
  std::string lastBox() const {
    const auto texts = test_support::boxTexts(*top()->view());
    return texts.empty() ? std::string() : texts.back();
  }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<TLViewController> base = std::make_shared<TLViewController>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UserModel> user;
  platform::UIDriver driver;
};

// A report with its steps, newest first: {status, status_key}.
inline json lossRecord(int id, const std::string& time,
                       const std::vector<std::pair<std::string, std::string>>& steps,
                       const std::string& photo = "") {
  json items = json::array();
  for (const auto& [status, key] : steps) {
    items.push_back(
        {{"status", status}, {"status_key", key}, {"message", status + "了"}, {"time", time}});
  }
  return {{"id", id},
          {"loss_name", "李明轩"},
          {"loss_stId", "2015011234"},
          {"phone", "13800138000"},
          {"school", "北华理工大学"},
          {"imgurl", photo},
          {"time1", time},
          {"star", "0"},
          {"statusItems", items}};
}

inline json lossPage(const std::vector<json>& records, int count) {
  return {{"code", "0"}, {"cardItems", records}, {"count", count}};
}

}  // namespace card_loss_test
