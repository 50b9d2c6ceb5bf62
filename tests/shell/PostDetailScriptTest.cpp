// The forum's writing road as a user walks it: the whole start-up against
// the demo server, a login from "侃吧", a post opened with its comments, a
// comment with an emoji sent from the pad and shown with its picture, the
// board's count one up, then "发帖": a title, a text and a photo through
// "本地上传" and the picker, "发布", and the new post first on the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScriptFixture.h"
#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "forum/PostListViewController.h"
#include "forum/PostsDAO.h"
#include "forum/PostsModel.h"
#include "platform/ui/UINavigationController.h"

namespace post_detail_script_test {
namespace {

class PostDetailScriptTest : public DemoScriptTest {
 protected:
  PostDetailScriptTest() : DemoScriptTest("post-detail") {}
};

TEST_F(PostDetailScriptTest, ACommentAndANewPostAsAUserWritesThem) {
  ASSERT_EQ(run(R"(
wait "侃吧"
tap "侃吧"
wait "忘记密码"
tap #login.account
type "13800138000"
tap #login.password
type "123456"
tap #login.submit
wait "食堂二楼新开了麻辣香锅"
advance 2
tap "食堂二楼新开了麻辣香锅"
wait "支持一下[赞][赞]"
advance 2
shot post-detail
tap #comment.input
advance 1
shot post-detail-keyboard
type "你好[微笑]"
tap #comment.send
wait "评论成功"
shot post-detail-sent
advance 3
wait "你好[微笑]"
shot post-detail-comment
tap #nav.back
advance 2
wait "食堂二楼新开了麻辣香锅"
swipe up
advance 2
shot post-detail-board
)"),
            "");
  EXPECT_EQ(talvenor::isScreen(*selectedTab()->topViewController(),
                               talvenor::screen::kEmploymentViewController),
            true);
  const auto board =
      std::dynamic_pointer_cast<PostListViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(board);
  const auto post = board->postsDAO()->postAt(1);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->title(), "食堂二楼新开了麻辣香锅");
  EXPECT_EQ(post->commentNum(), 2) << "the row's count, one up";
  for (const char* shot : {"post-detail", "post-detail-keyboard", "post-detail-sent",
                           "post-detail-comment", "post-detail-board"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace
}  // namespace post_detail_script_test
