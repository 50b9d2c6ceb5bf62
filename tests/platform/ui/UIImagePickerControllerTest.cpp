#include "platform/ui/UIImagePickerController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

namespace {

class RecordingPickerDelegate : public UIImagePickerControllerDelegate {
 public:
  void didFinishPickingMediaWithInfo(UIImagePickerController&,
                                     const UIImagePickerMediaInfo& info) override {
    picked.push_back(info);
  }
  void imagePickerControllerDidCancel(UIImagePickerController&) override { ++cancels; }
  std::vector<UIImagePickerMediaInfo> picked;
  int cancels = 0;
};

// Each pixel's red channel is its column, so a crop shows where it was cut.
std::shared_ptr<UIImage> columnImage(int width, int height) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.insert(pixels.end(),
                    {static_cast<std::uint8_t>(x), 0, static_cast<std::uint8_t>(y), 255});
    }
  }
  return std::make_shared<UIImage>(width, height, std::move(pixels));
}

class UIImagePickerControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(delegate);
  }
  void TearDown() override { platform::Settings::setForTesting(nlohmann::json::object()); }

  std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
  std::shared_ptr<UIImagePickerController> picker;
};

}  // namespace

TEST_F(UIImagePickerControllerTest, TheCameraIsThereOnlyWhenTheSettingsSaySo) {
  using Source = UIImagePickerControllerSourceType;
  struct Case {
    nlohmann::json settings;
    bool camera;
  };
  for (const Case& c :
       {Case{nlohmann::json::object(), false}, Case{{{"cameraAvailable", false}}, false},
        Case{{{"cameraAvailable", true}}, true}}) {
    SCOPED_TRACE(c.settings.dump());
    platform::Settings::setForTesting(c.settings);
    EXPECT_EQ(UIImagePickerController::isSourceTypeAvailable(Source::Camera), c.camera);
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
  }
}

TEST_F(UIImagePickerControllerTest, AnInjectedPictureIsReportedWithACentredSquareWhenEditing) {
  const auto image = columnImage(6, 2);
  picker->pickImageForTesting(image);
  picker->setAllowsEditing(true);
  picker->pickImageForTesting(image);

  ASSERT_EQ(delegate->picked.size(), 2u);
  EXPECT_EQ(delegate->picked[0].size(), 1u);
  EXPECT_EQ(delegate->picked[0].at(UIImagePickerControllerOriginalImage), image);
  EXPECT_EQ(delegate->picked[1].at(UIImagePickerControllerOriginalImage), image);
  const auto edited = delegate->picked[1].at(UIImagePickerControllerEditedImage);
  ASSERT_EQ(edited->pixelWidth(), 2);
  ASSERT_EQ(edited->pixelHeight(), 2);
  // Columns 2 and 3 of six, both rows.
  EXPECT_EQ(edited->pixels()[0], 2);
  EXPECT_EQ(edited->pixels()[4], 3);
  EXPECT_EQ(edited->pixels()[8 + 2], 1);

  picker->cancelForTesting();
  EXPECT_EQ(delegate->cancels, 1);
}

TEST_F(UIImagePickerControllerTest, TheGridOffersTheFoldersPicturesAndATapPicksOne) {
  const auto folder = platform::AppFolders::ensure(platform::AppFolders::tmp() / "picker");
  ASSERT_TRUE(platform::writePNG(*columnImage(3, 3), folder / "b.png"));
  ASSERT_TRUE(platform::writePNG(*columnImage(5, 4), folder / "a.PNG"));
  ASSERT_TRUE(platform::writeFileAtomically(folder / "notes.txt", "not a picture"));
  platform::Settings::setForTesting({{"imagePickerFolder", folder.string()}});

  std::vector<std::string> names;
  for (const auto& f : picker->pictureFiles()) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.PNG", "b.png"}));

  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  window->addSubview(picker->view());
  window->layoutIfNeeded();

  auto tap = [&](const std::string& identifier) {
    std::shared_ptr<UIView> found;
    std::vector<std::shared_ptr<UIView>> stack{window};
    while (!stack.empty() && !found) {
      auto v = stack.back();
      stack.pop_back();
      if (v->accessibilityIdentifier() == identifier) found = v;
      for (const auto& s : v->subviews()) stack.push_back(s);
    }
    ASSERT_TRUE(found) << identifier;
    const CGRect r = found->convertRectToView(found->bounds(), nullptr);
    const CGPoint p{r.midX(), r.midY()};
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
    platform::RunLoop::main().advance(1);
  };

  tap("imagePicker.picture.1");
  ASSERT_EQ(delegate->picked.size(), 1u);
  EXPECT_EQ(delegate->picked[0].at(UIImagePickerControllerOriginalImage)->pixelWidth(), 3);
  tap("imagePicker.cancel");
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_FALSE(picker->pickPictureAtIndex(2));
}
