// The card-loss walks that several script tests share: a fixture whose
// picture folder holds one ID photo for "本地上传", the steps from the home
// page (logged in) to the list, and the steps that file a report with that
// photo from the list.
//
// Header only; a test's thread.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "DemoScriptFixture.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIImagePickerController.h"

namespace card_loss_steps {

// The demo server's settings, with the picture folder beside the shots.
class CardLossPhotoTest : public DemoScriptTest {
 protected:
  explicit CardLossPhotoTest(std::string name) : DemoScriptTest(std::move(name)) {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    pictures = shots.parent_path() / (shots.filename().string() + "-pictures");
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(demo::DemoServer::defaultPicturesDir() / "loss_student_card.png",
                               pictures / "card.png",
                               std::filesystem::copy_options::overwrite_existing);
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, server.baseURL()},
         {UIImagePickerController::kFolderSetting, pictures.string()}});
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(pictures, ec);
  }

  std::filesystem::path pictures;
};

// From the home page, logged in: "洗浴", its loss entry, the list with the
// seeded reports.
inline const std::string kListSteps = R"(tap "洗浴"
wait "洗浴服务"
tap "卡片挂失"
wait "2026-11-28 10:20:15"
)";

// From the list: the bar's report button, the form, the photo from the
// album, `settle` seconds for its upload, then "挂 失".
inline std::string fileReportSteps(const std::string& settle) {
  return R"(tap #cardLoss.add
wait "挂失说明"
advance 2
tap #cardLoss.photo
wait "本地上传"
tap "本地上传"
advance 1
tap #imagePicker.picture.0
advance )" +
         settle + R"(
tap #cardLoss.submit
)";
}

}  // namespace card_loss_steps
