// The discovery page, the notice list and an in-app web page through the
// real start-up against the in-process demo server, driven by a headless
// script: a group added on "发现" shows on the home grid and a swipe takes
// another off; the push key "note" opens the notices, a notice opens its
// page, its link opens a second page, and back walks back out.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "account/TLHomePageItemModel.h"
#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "app/home/TLWebViewController.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "demo-server/DemoServer.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "shell/AppStartup.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"

namespace {

class PagesScriptTest : public DemoScriptTest {
 protected:
  PagesScriptTest() : DemoScriptTest("pages") {}

  std::vector<std::string> grid() const {
    std::vector<std::string> names;
    for (const auto& item : readHomePageItemList(*UserManager::sharedUserManager())) {
      names.push_back(item->itemName().value_or(""));
    }
    return names;
  }
  std::shared_ptr<UIViewController> topOfWindow() const {
    auto stack =
        std::dynamic_pointer_cast<UINavigationController>(delegate->window()->rootViewController());
    return stack ? stack->topViewController() : nullptr;
  }
};

TEST_F(PagesScriptTest, TheDiscoveryTabAddsAGroupToTheHomeGridAndASwipeTakesOneOff) {
  ASSERT_EQ(run(R"(
wait "洗浴"
tap "发现"
wait "充值更随意、洗浴更便利"
shot discovery
swipe up
tap #found.add.课程表
wait "已添加到首页啦"
advance 3
tap "首页"
wait "课程表"
shot home_with_schedule
tap "发现"
swipe down
swipe left #found.row.洗浴
tap "从首页删除"
wait "确定要从首页移除吗？"
shot discovery_remove
tap "移除"
advance 1
)"),
            "");
  const auto names = grid();
  EXPECT_EQ(std::count(names.begin(), names.end(), "洗浴"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "课程表"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "宿舍报修"), 1);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "课程表");
  for (const char* shot : {"discovery", "home_with_schedule", "discovery_remove"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

TEST_F(PagesScriptTest, ANoteOpensTheNoticesAndANoticeOpensItsPageAndItsLink) {
  ASSERT_EQ(run(R"(
wait "洗浴"
push {"key": "note"}
wait "关于2024年秋季学期期末考试安排的通知"
shot notices
tap #notice.row.0
wait "公告详情"
shot notice_page
tap #web.page
shot notice_link
tap #nav.back
tap #nav.back
wait "宿舍区热水系统检修停水通知"
)"),
            "");
  for (const char* shot : {"notices", "notice_page", "notice_link"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
  auto top = topOfWindow();
  ASSERT_TRUE(top);
  EXPECT_TRUE(talvenor::isScreen(*top, talvenor::screen::kNoticeViewController))
      << "back walked to the first page, then left it";
}

}  // namespace
