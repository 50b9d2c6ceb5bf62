// The post lists' stage: a launched application whose fake server answers
// queued or standing replies per function id (AppServerTest), a logged-in
// demo user, and a list pushed on the window's stack and driven through the
// UI driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "forum/PostListViewController.h"
#include "forum/PostsDAO.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UINavigationController.h"
#include "support/AppServerTest.h"

namespace forum_test {

class ListTest : public AppServerTest {
 protected:
  using json = nlohmann::json;
  static constexpr const char* kMe = "13800138000";

  void SetUp() override {
    NSUserDefaults::standardUserDefaults().removeObjectForKey(kZanIdSaveKey);
    AppServerTest::SetUp();
    auto user = UserModel::model();
    user->setUserName(kMe);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }
  void dropScreens() override { navigation.reset(); }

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
    navigation = freshStack();
    navigation->pushViewController(list, false);
    settle();
    return list;
  }

  // The row of `list` at `row`, scrolled into view.
  static std::shared_ptr<PostsCell> rowAt(PostListViewController& list, int row) {
    const NSIndexPath path(0, row);
    list.tableView()->scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
    list.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<PostsCell>(list.tableView()->cellForRowAtIndexPath(path));
  }

  std::shared_ptr<UINavigationController> navigation;
  platform::UIDriver driver;
};

}  // namespace forum_test
