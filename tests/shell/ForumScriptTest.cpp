// The talk board and the job board as a user walks them: the whole start-up
// against the demo server, a login from the home grid's "侃吧", a like that
// counts up, the second page at the end of the list, a picture full screen,
// the pushed job board with its report sheet, and a post opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "platform/ui/UINavigationController.h"

namespace {

class ForumScriptTest : public DemoScriptTest {
 protected:
  ForumScriptTest() : DemoScriptTest("forum") {}
};

TEST_F(ForumScriptTest, TheBoardsAsAUserWalksThem) {
  ASSERT_EQ(run(R"(
wait "侃吧"
tap "侃吧"
)" + demo_login::kFormSteps +
                R"(wait "今晚图书馆几点关门？"
advance 2
shot forum-talk-board
tap #post.more.0
wait "赞 1"
advance 3
shot forum-liked
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
wait "考试周加油"
swipe up
swipe up
advance 2
shot forum-list-end
)"),
            "");
  EXPECT_EQ(talvenor::isScreen(*selectedTab()->topViewController(),
                               talvenor::screen::kEmploymentViewController),
            true);

  ASSERT_EQ(run(R"(
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
swipe down
wait "今晚图书馆几点关门？"
tap #post.picture.0
advance 2
shot forum-picture
tap @187,333
advance 1
push {"key": "getPostsList2"}
wait "暑期实习：软件测试工程师"
advance 2
shot forum-job-board
tap #post.more.0
wait "举报"
shot forum-report-sheet
tap "举报"
wait "举报成功"
shot forum-reported
advance 3
tap "暑期实习：软件测试工程师"
advance 1
shot forum-detail
)"),
            "");
  for (const char* shot :
       {"forum-talk-board", "forum-liked", "forum-list-end", "forum-picture", "forum-job-board",
        "forum-report-sheet", "forum-reported", "forum-detail"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace
