// The repair screens' stage: a launched application whose fake server
// answers queued replies per function id (AppServerTest), a logged-in user,
// and a screen pushed on the window's stack.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/driver/UIDriver.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UINavigationController.h"
#include "support/AppServerTest.h"

namespace repairs_test {

class RepairScreenTest : public AppServerTest {
 protected:
  using json = nlohmann::json;
  static constexpr const char* kMe = "13800138000";

  void SetUp() override {
    AppServerTest::SetUp();
    user = UserModel::model();
    user->setUserName(kMe);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
    navigation = freshStack();
    app->setRootVC(navigation);
  }
  void dropScreens() override {
    platform::AlertOverlayView::resetForTesting();
    navigation.reset();
  }

  void push(const std::shared_ptr<UIViewController>& screen) {
    navigation->pushViewController(screen, false);
    settle();
  }
  bool shows(const std::string& text) { return driver.viewWithText(text) != nullptr; }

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
