// Real photos and the drawn keyboard as a user meets them, through the real
// start-up against the demo server: an album of two 640×480 photos and one
// 4000×3000 photo shows three separate thumbnails, and the second one,
// tapped, is the photo the repair form shows; the post's comment pad and the
// chat's input bar with the keyboard up keep their title bars on screen
// above a drawn keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoScriptFixture.h"
#include "ShotPixels.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairSubmitViewController.h"
#include "shell/DemoChat.h"
#include "ui/AddImageView.h"

namespace album_keyboard_script_test {

using AlbumRGB = ShotRGB;

constexpr AlbumRGB kFirst{200, 40, 40};
constexpr AlbumRGB kSecond{40, 60, 210};
constexpr AlbumRGB kLarge{40, 180, 60};
// The drawn keyboard's grey.
constexpr AlbumRGB kKeyboardGrey{209, 212, 217};

std::shared_ptr<UIImage> albumPhoto(int width, int height, AlbumRGB c) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) {
    pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                 static_cast<std::uint8_t>(c.b), 255});
  }
  return std::make_shared<UIImage>(width, height, std::move(pixels));
}

std::shared_ptr<UIImage> albumImageIn(const std::shared_ptr<UIView>& root) {
  if (auto imageView = std::dynamic_pointer_cast<UIImageView>(root)) {
    if (imageView->image() && !imageView->isHidden()) return imageView->image();
  }
  for (const auto& sub : root->subviews()) {
    if (auto found = albumImageIn(sub)) return found;
  }
  return nullptr;
}

class AlbumKeyboardScriptTest : public DemoScriptTest {
 protected:
  AlbumKeyboardScriptTest() : DemoScriptTest("album-keyboard") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    forgetChatAccounts();
    std::filesystem::create_directories(album);
    const struct {
      const char* name;
      int width, height;
      AlbumRGB colour;
    } photos[] = {{"IMG_0001.jpg", 640, 480, kFirst},
                  {"IMG_0002.jpg", 640, 480, kSecond},
                  {"IMG_0003.jpg", 4000, 3000, kLarge}};
    for (const auto& photo : photos) {
      ASSERT_TRUE(platform::writeFileAtomically(
          album / photo.name,
          UIImageJPEGRepresentation(*albumPhoto(photo.width, photo.height, photo.colour), 0.8)));
    }
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {UIImagePickerController::kFolderSetting, album.string()},
                                       {platform::Settings::kChatPassword, "album-chat-test"}});
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(album, ec);
  }

  // Points to the shot's pixels.
  CGFloat shotScale(const UIImage& image) const {
    return image.pixelWidth() / UIScreen::mainScreen()->bounds().width();
  }
  // The keyboard drawn at the screen's bottom, and the title `title` with the
  // back button at the top.
  void expectKeyboardUnderTitle(const std::string& name, const char* title) {
    SCOPED_TRACE(name);
    const auto image = shotImage(name);
    ASSERT_TRUE(image);
    const CGFloat s = shotScale(*image);
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGFloat top = screen.maxY() - platform::Keyboard::kHeight;
    // The keyboard's grey around its keys: the margin at its left edge and
    // between its first two rows.
    EXPECT_TRUE(shotColourNear(*image, 1 * s, (top + 2) * s, kKeyboardGrey));
    EXPECT_TRUE(shotColourNear(*image, screen.midX() * s, (screen.maxY() - 2) * s, kKeyboardGrey));
    // Both stay in the bar at the top (64 points, a point of line below).
    for (const auto& view : {driver.viewWithText(title), driver.viewWithId("nav.back")}) {
      ASSERT_TRUE(view) << title;
      const CGRect shown = view->convertRectToView(view->bounds(), nullptr);
      EXPECT_GE(shown.minY(), 0);
      EXPECT_LE(shown.maxY(), 66);
    }
  }

  std::filesystem::path album = shots.parent_path() / (shots.filename().string() + "-album");
};

TEST_F(AlbumKeyboardScriptTest, TheSecondOfThreePhotosTappedIsThePhotoTheRepairFormShows) {
  ASSERT_EQ(run(demo_login::kRepairFormSteps + R"(
tap #repairs.addPhoto
wait "本地上传"
advance 1
shot album-sheet
tap "本地上传"
advance 1
shot album-thumbnails
tap #imagePicker.picture.1
advance 3
shot album-repair-form
)"),
            "");
  EXPECT_FALSE(driver.viewWithText("图片上传")) << "no camera, none offered";

  // Three thumbnails, each its own photo's colour in its own cell.
  const auto thumbnails = shotImage("album-thumbnails");
  ASSERT_TRUE(thumbnails);
  const CGFloat s = shotScale(*thumbnails);
  const CGFloat cell = (UIScreen::mainScreen()->bounds().width() - 2 * 5) / 4;
  const AlbumRGB colours[] = {kFirst, kSecond, kLarge};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CGFloat left = 2 + i * (cell + 2);
    const CGFloat top = 64 + 2;
    for (const CGPoint p : {CGPoint{left + cell / 2, top + cell / 2}, CGPoint{left + 2, top + 2},
                            CGPoint{left + cell - 3, top + cell - 3}}) {
      EXPECT_TRUE(shotColourNear(*thumbnails, p.x * s, p.y * s, colours[i])) << p.x << "," << p.y;
    }
  }
  // Nothing past the third.
  EXPECT_FALSE(shotColourNear(*thumbnails, (2 + 3 * (cell + 2) + cell / 2) * s, (66 + cell / 2) * s,
                              kLarge));

  const auto form =
      std::dynamic_pointer_cast<FaultPairSubmitViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(form);
  ASSERT_EQ(form->addImageView()->dataArr()->size(), 1u);
  const auto attached = albumImageIn(form->addImageView());
  ASSERT_TRUE(attached) << "the uploaded photo shows in the form";
  EXPECT_TRUE(
      shotColourNear(*attached, attached->pixelWidth() / 2, attached->pixelHeight() / 2, kSecond))
      << "the second photo, the one tapped";
}

TEST_F(AlbumKeyboardScriptTest, TheCommentPadAndTheChatBarSitOnADrawnKeyboardUnderTheirTitles) {
  ASSERT_TRUE(shell::installDemoChat(server));
  ASSERT_EQ(run(R"(
wait "侃吧"
tap "侃吧"
)" + demo_login::kFormSteps +
                R"(wait "食堂二楼新开了麻辣香锅"
advance 2
tap "食堂二楼新开了麻辣香锅"
wait "支持一下[赞][赞]"
advance 2
tap #comment.input
advance 1
shot keyboard-comment-pad
)"),
            "");
  expectKeyboardUnderTitle("keyboard-comment-pad", "侃吧");

  ASSERT_EQ(run(R"(
tap #nav.back
advance 2
tap #nav.back
advance 2
wait "客服"
tap "客服"
advance 2
tap #service.agent.1
wait "在线客服"
advance 2
tap #chat.toolbar.input
advance 1
shot keyboard-chat
)"),
            "");
  expectKeyboardUnderTitle("keyboard-chat", "在线客服");
}

}  // namespace album_keyboard_script_test
