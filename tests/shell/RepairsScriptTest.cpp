// Dormitory repairs as a user walks them: the whole start-up against the
// demo server and a picture folder, a login from the home grid's "宿舍报修",
// a repair filed with a type, a description and a photo from "本地上传",
// the new repair first at "已提交", its detail, and the customer-service
// link of the repair being handled opening the chat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScriptFixture.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationController.h"
#include "repairs/FaultPairDAO.h"
#include "repairs/FaultPairModel.h"
#include "repairs/FaultPairViewController.h"

namespace repairs_script_test {

// Gives the demo server's app a picture folder of its own, so that the photo step of the script
// has a known picture to choose.
class RepairsScriptTest : public DemoScriptTest {
 protected:
  RepairsScriptTest() : DemoScriptTest("repairs") {}

  // The base set-up runs first, because the lines after it read its shots folder and its server's
  // address.
  void SetUp() override {
    DemoScriptTest::SetUp();
    // A sibling of the shots folder: shots at "run/a" gives "run/a-pictures".
    pictures = shots.parent_path() / (shots.filename().string() + "-pictures");
    std::filesystem::create_directories(pictures);
    // This is the one picture put in the folder, which the script then taps as
    // #imagePicker.picture.0. Overwriting keeps a copy left by an earlier run from making
    // copy_file throw.
    std::filesystem::copy_file(demo::DemoServer::defaultPicturesDir() / "repair_pipe.png",
                               pictures / "photo.png",
                               std::filesystem::copy_options::overwrite_existing);
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {UIImagePickerController::kFolderSetting, pictures.string()},
                                       {platform::Settings::kChatPassword, "repairs-chat-test"}});
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    // With an error code, a folder that cannot be removed does not throw out of the tear-down.
    std::error_code ec;
    std::filesystem::remove_all(pictures, ec);
  }

  std::filesystem::path pictures;
};

TEST_F(RepairsScriptTest, ARepairFiledWithAPhotoHeadsTheListAndTheLinkOpensTheChat) {
  // An empty result means that the steps passed. The login steps are joined straight to the next
  // "wait", so they must end with a line break.
  ASSERT_EQ(run(R"(
wait "宿舍报修"
tap "宿舍报修"
)" + demo_login::kFormSteps +
                R"(wait "卫生间地漏堵住了，洗澡时积水很深，漫到了门口。"
advance 2
shot repairs-list
tap #repairs.add
advance 1
shot repairs-form-empty
tap #repairs.type
wait "门窗锁具"
advance 1
shot repairs-type-sheet
tap #pickerInfoMask
advance 1
tap #repairs.description
type "洗手池下面的水管在滴水"
swipe up
tap #repairs.addPhoto
wait "本地上传"
tap "本地上传"
advance 1
shot repairs-picker
tap #imagePicker.picture.0
advance 2
shot repairs-form
swipe up
advance 1
tap #repairs.submit
wait "报修描述：洗手池下面的水管在滴水"
advance 2
shot repairs-list-new
)"),
            "");
  // The cast gives null when another screen is on top, so this also checks that submitting led
  // back to the list.
  auto list =
      std::dynamic_pointer_cast<FaultPairViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(list);
  const auto first = list->faultPairDAO()->recordAt(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->content(), "洗手池下面的水管在滴水");
  // Asserted, not expected, since the next line indexes the first status. A repair just filed has
  // that one status and no later ones.
  ASSERT_EQ(first->statusCount(), 1u);
  EXPECT_EQ(first->statusItems()[0]["status"], "已提交");
  ASSERT_TRUE(first->imgUrls());
  EXPECT_EQ(first->imgUrls()->size(), 1u);

  // Goes on from the list where the first run stopped. It opens the new repair, goes back, then
  // opens the older one whose detail carries the service link.
  ASSERT_EQ(run(R"(
tap "报修描述：洗手池下面的水管在滴水"
wait "取消报修"
advance 2
shot repairs-detail-new
tap #nav.back
advance 1
tap "宿舍顶灯不亮了，换了灯管也没用，晚上看书很不方便。"
wait "如有疑问，请联系客服"
advance 2
shot repairs-detail-handling
tap #repairs.serviceLink
wait "在线客服"
advance 1
shot repairs-chat
)"),
            "");
  for (const char* shot : {"repairs-list", "repairs-form-empty", "repairs-type-sheet",
                           "repairs-picker", "repairs-form", "repairs-list-new",
                           "repairs-detail-new", "repairs-detail-handling", "repairs-chat"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace repairs_script_test
