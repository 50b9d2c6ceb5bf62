// The campus screens' stage: a launched application whose fake server
// answers queued replies per function id (AppServerTest), a logged-in user
// of school 1, a recording web page screen, and a navigation stack on the
// window onto which a test pushes the screen it drives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLWebPageScreen.h"
#include "platform/ui/UINavigationController.h"
#include "support/AppServerTest.h"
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

class CampusScreenTest : public AppServerTest {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    AppServerTest::SetUp();
    logIn();
  }
  void registerScreens() override {
    talvenor::registerScreen<RecordedPage>(talvenor::screen::kTLWebViewController, [this] {
      auto page = std::make_shared<RecordedPage>();
      pages.push_back(page);
      return page;
    });
  }
  void dropScreens() override {
    navigation.reset();
    pages.clear();
  }

  static void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setSchoolId(1);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }

  // `screen` pushed on a fresh stack in the window, its first load answered.
  void push(const std::shared_ptr<UIViewController>& screen) {
    navigation = freshStack();
    navigation->pushViewController(screen, false);
    settle();
  }

  // The prompt type a list shows; none while it shows none.
  static std::optional<int> shownPrompt(const TLTableView& list) {
    const auto& prompt = list.promptView();
    if (!prompt || prompt->isHidden()) return std::nullopt;
    return prompt->viewType();
  }

  std::shared_ptr<UINavigationController> navigation;
  std::vector<std::shared_ptr<RecordedPage>> pages;
};

}  // namespace campus_test
