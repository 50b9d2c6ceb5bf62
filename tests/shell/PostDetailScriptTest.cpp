// The forum's writing road as a user walks it: the whole start-up against
// the demo server, a login from "侃吧", a post opened with its comments, a
// comment with an emoji sent from the pad and shown with its picture, the
// board's count one up, then "发帖": a title, a text and a photo through
// "本地上传" and the picker, "发布", and the new post first on the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "forum/PostListViewController.h"
#include "forum/PostsDAO.h"
#include "forum/PostsModel.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationController.h"

namespace post_detail_script_test {
namespace {

// A picture for the picker's folder: a sky over a green field.
std::string fieldPicture() {
  const int width = 600, height = 450;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      const bool sky = y < height * 3 / 5;
      p[0] = sky ? 120 : 70;
      p[1] = sky ? 180 : 160;
      p[2] = sky ? 235 : 80;
      p[3] = 255;
    }
  }
  return platform::fastPNGBytes(UIImage(width, height, std::move(pixels)));
}

class PostDetailScriptTest : public DemoScriptTest {
 protected:
  PostDetailScriptTest() : DemoScriptTest("post-detail") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    std::filesystem::create_directories(pictures);
    std::ofstream(pictures / "field.png", std::ios::binary) << fieldPicture();
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, server.baseURL()},
         {platform::Settings::kCameraAvailable, true},
         {UIImagePickerController::kFolderSetting, pictures.string()}});
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(pictures, ec);
  }

  std::filesystem::path pictures = shots.parent_path() / (shots.filename().string() + "-album");
};

TEST_F(PostDetailScriptTest, ACommentAndANewPostAsAUserWritesThem) {
  ASSERT_EQ(run(demo_login::kForumBoardSteps + R"(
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
advance 2
shot post-detail-board
tap #posts.write
wait "发布帖子"
tap #editor.title
type "周末一起去爬山"
tap #editor.content
type "周六早上八点校门口集合，欢迎大家报名。"
tap #editor.photo
wait "本地上传"
tap "本地上传"
advance 1
shot post-editor-picker
tap #imagePicker.picture.0
advance 3
shot post-editor
tap #editor.submit
wait "发布成功"
shot post-editor-sent
advance 3
wait "周末一起去爬山"
advance 2
shot post-editor-board
)"),
            "");
  EXPECT_EQ(talvenor::isScreen(*selectedTab()->topViewController(),
                               talvenor::screen::kEmploymentViewController),
            true);
  const auto board =
      std::dynamic_pointer_cast<PostListViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(board);
  const auto post = board->postsDAO()->postAt(2);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->title(), "食堂二楼新开了麻辣香锅");
  EXPECT_EQ(post->commentNum(), 2) << "the row's count, one up";
  const auto written = board->postsDAO()->postAt(0);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->title(), "周末一起去爬山") << "the new post heads the board";
  EXPECT_EQ(written->imageItems().size(), 1u);
  for (const char* shot : {"post-detail", "post-detail-keyboard", "post-detail-sent",
                           "post-detail-comment", "post-detail-board", "post-editor-picker",
                           "post-editor", "post-editor-sent", "post-editor-board"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace
}  // namespace post_detail_script_test
