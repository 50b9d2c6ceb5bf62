// Awkward pictures from the album as a student meets them, through the real
// start-up against the demo server: a PNG that is half see-through, a
// 4000×3000 photo, a portrait photo stored on its side with its EXIF
// orientation, a picture of one pixel and a damaged file named .jpg. In the
// repair form three of them stand as whole tiles with their ✕ on a
// 375-point screen, nothing is black where the PNG lets the page through,
// the portrait stands upright and the pixel stays a pixel; in the chat each
// goes out the same way. The damaged file says so in the album, and a tap on
// it only shows "图片无法读取".
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoScriptFixture.h"
#include "ShotPixels.h"
#include "chat/MessageModel.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/screen/ChatViewController.h"
#include "forum/EmploymentReportViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "repairs/FaultPairSubmitViewController.h"
#include "shell/DemoChat.h"
#include "support/ExifOrientation.h"
#include "ui/AddImageView.h"
#include "ui/AddItemView.h"

namespace album_pictures_script_test {

using PictureRGB = ShotRGB;

constexpr PictureRGB kWhite{255, 255, 255};
constexpr PictureRGB kRed{220, 30, 30};
// kRed at half strength over white.
constexpr PictureRGB kRedOverWhite{238, 143, 143};
constexpr PictureRGB kGreen{40, 180, 60};
constexpr PictureRGB kYellow{230, 200, 40};
constexpr PictureRGB kBlue{40, 60, 210};
constexpr PictureRGB kMagenta{220, 40, 200};

// The album, in the order its grid shows it.
enum AlbumIndex { kClear = 0, kLarge = 1, kPortrait = 2, kTiny = 3, kDamaged = 4 };

using Paint = std::function<std::array<int, 4>(int x, int y)>;

std::shared_ptr<UIImage> paintedPicture(int width, int height, const Paint& paint) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int v : paint(x, y)) pixels.push_back(static_cast<std::uint8_t>(v));
    }
  }
  return std::make_shared<UIImage>(width, height, std::move(pixels));
}

std::array<int, 4> opaque(PictureRGB c) {
  return {c.r, c.g, c.b, 255};
}

// Whether any pixel of `rect` (in the shot's pixels) is near black: a
// picture's see-through parts drawn over black.
bool anyBlackIn(const UIImage& image, const CGRect& rect) {
  for (CGFloat y = rect.minY() + 2; y < rect.maxY() - 2; y += 3) {
    for (CGFloat x = rect.minX() + 2; x < rect.maxX() - 2; x += 3) {
      if (shotColourNear(image, x, y, {0, 0, 0}, 70)) return true;
    }
  }
  return false;
}

bool anyColourIn(const UIImage& image, const CGRect& rect, PictureRGB c) {
  for (CGFloat y = rect.minY(); y < rect.maxY(); y += 1) {
    for (CGFloat x = rect.minX(); x < rect.maxX(); x += 1) {
      if (shotColourNear(image, x, y, c)) return true;
    }
  }
  return false;
}

void collectBubbles(const std::shared_ptr<UIView>& root,
                    std::vector<std::shared_ptr<VQChatImageBubbleView>>& found) {
  if (auto bubble = std::dynamic_pointer_cast<VQChatImageBubbleView>(root)) {
    if (!bubble->isHidden()) found.push_back(bubble);
  }
  for (const auto& sub : root->subviews()) collectBubbles(sub, found);
}

class AlbumPicturesScriptTest : public DemoScriptTest {
 protected:
  AlbumPicturesScriptTest() : DemoScriptTest("album-pictures") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    // No chat account or message of another test, before or after: each
    // test's chat has its own password.
    forgetChatAccounts();
    std::filesystem::create_directories(album);
    // Top half nothing at all, bottom half red at half strength.
    const auto clear = paintedPicture(200, 200, [](int, int y) {
      return y < 100 ? std::array<int, 4>{0, 0, 0, 0}
                     : std::array<int, 4>{kRed.r / 2, kRed.g / 2, kRed.b / 2, 128};
    });
    ASSERT_TRUE(platform::writePNG(*clear, album / "a-clear.png"));
    ASSERT_TRUE(platform::writeFileAtomically(
        album / "b-large.jpg",
        UIImageJPEGRepresentation(
            *paintedPicture(4000, 3000, [](int, int) { return opaque(kGreen); }), 0.8)));
    // Stored on its side: the left half yellow, the right half blue. Stood
    // up (EXIF 6, a quarter turn clockwise), yellow is on top.
    const auto sideways =
        paintedPicture(400, 300, [](int x, int) { return opaque(x < 200 ? kYellow : kBlue); });
    ASSERT_TRUE(platform::writeFileAtomically(
        album / "c-portrait.jpg",
        withExifOrientation(UIImageJPEGRepresentation(*sideways, 0.9), 6)));
    ASSERT_TRUE(platform::writePNG(*paintedPicture(1, 1, [](int, int) { return opaque(kMagenta); }),
                                   album / "d-tiny.png"));
    ASSERT_TRUE(platform::writeFileAtomically(
        album / "e-damaged.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "这不是一张照片"));
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {UIImagePickerController::kFolderSetting, album.string()},
                                       {platform::Settings::kChatPassword, "album-pictures-test"}});
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    forgetChatAccounts();
    std::error_code ec;
    std::filesystem::remove_all(album, ec);
  }

  // `view`'s bounds in the shot's pixels.
  static CGRect inShot(const UIView& view, const UIImage& image) {
    const CGFloat s = image.pixelWidth() / UIScreen::mainScreen()->bounds().width();
    const CGRect r = view.convertRectToView(view.bounds(), nullptr);
    return {{r.minX() * s, r.minY() * s}, {r.width() * s, r.height() * s}};
  }
  static CGPoint at(const CGRect& r, CGFloat fx, CGFloat fy) {
    return {r.minX() + r.width() * fx, r.minY() + r.height() * fy};
  }

  // What each kind of picture must look like where it is shown in `rect`.
  void expectShown(const UIImage& image, const CGRect& rect, AlbumIndex picture) {
    EXPECT_FALSE(anyBlackIn(image, rect)) << "nothing shows black";
    const auto near = [&](CGFloat fx, CGFloat fy, PictureRGB c) {
      const CGPoint p = at(rect, fx, fy);
      EXPECT_TRUE(shotColourNear(image, p.x, p.y, c)) << fx << "," << fy;
    };
    switch (picture) {
      case kClear:
        near(0.5, 0.2, kWhite);
        near(0.5, 0.8, kRedOverWhite);
        break;
      case kLarge:
        for (const CGFloat f : {0.15, 0.5, 0.85}) near(f, f, kGreen);
        break;
      case kPortrait:
        near(0.5, 0.2, kYellow);
        near(0.5, 0.8, kBlue);
        break;
      case kTiny: {
        // One point at the centre, nothing of it a few points away.
        const CGFloat s = image.pixelWidth() / UIScreen::mainScreen()->bounds().width();
        const CGPoint c = at(rect, 0.5, 0.5);
        EXPECT_TRUE(anyColourIn(image, {{c.x - 2 * s, c.y - 2 * s}, {4 * s, 4 * s}}, kMagenta));
        for (const CGFloat f : {0.2, 0.8}) {
          const CGPoint p = at(rect, f, f);
          EXPECT_FALSE(shotColourNear(image, p.x, p.y, kMagenta)) << "not a flat square";
        }
        break;
      }
      case kDamaged:
        ADD_FAILURE() << "a damaged file is never shown";
        break;
    }
  }

  // The photo strip `grid` in the shot `name`: one whole tile with its ✕ per
  // picture, each shown as it must be, and the add button on the screen.
  void expectTiles(const AddImageView& grid, const std::string& name,
                   const std::vector<AlbumIndex>& pictures) {
    SCOPED_TRACE(name);
    const auto image = shotImage(name);
    ASSERT_TRUE(image);
    const CGFloat screenWidth = UIScreen::mainScreen()->bounds().width();
    std::vector<std::shared_ptr<AddItemView>> tiles;
    for (const auto& sub : grid.subviews()) {
      if (auto tile = std::dynamic_pointer_cast<AddItemView>(sub)) tiles.push_back(tile);
    }
    ASSERT_EQ(tiles.size(), pictures.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(tiles[i]->iconView()->image()) << "the uploaded picture arrived";
      // Whole on the screen, its ✕ too.
      for (const UIView* part : {static_cast<UIView*>(tiles[i].get()),
                                 static_cast<UIView*>(tiles[i]->deleteBtn().get())}) {
        const CGRect r = part->convertRectToView(part->bounds(), nullptr);
        EXPECT_GE(r.minX(), 0);
        EXPECT_LE(r.maxX(), screenWidth);
      }
      expectShown(*image, inShot(*tiles[i], *image), pictures[i]);
    }
    const auto& add = grid.addImageBtn();
    EXPECT_LE(add->convertRectToView(add->bounds(), nullptr).maxX(), screenWidth);
  }

  std::filesystem::path album = shots.parent_path() / (shots.filename().string() + "-album");
};

// The steps that open the album from the form's add tile.
const std::string kOpenFormAlbum = R"(tap #repairs.addPhoto
wait "本地上传"
advance 1
tap "本地上传"
advance 1
)";

std::string pickInForm(AlbumIndex index) {
  return kOpenFormAlbum + "tap #imagePicker.picture." + std::to_string(index) + "\nadvance 3\n";
}

TEST_F(AlbumPicturesScriptTest, TheRepairFormTakesAwkwardPicturesAndRefusesADamagedOne) {
  ASSERT_EQ(run(demo_login::kRepairFormSteps + kOpenFormAlbum +
                R"(shot pictures-album
tap #imagePicker.picture.4
wait "图片无法读取"
shot pictures-album-refused
)"),
            "");
  const auto form =
      std::dynamic_pointer_cast<FaultPairSubmitViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(form);
  // The damaged file: its tile says so, and the tap attached nothing.
  EXPECT_TRUE(driver.viewWithText(UIImagePickerController::kUnreadableTileText));
  EXPECT_TRUE(!form->addImageView()->dataArr() || form->addImageView()->dataArr()->empty());
  for (const char* name : {"pictures-album", "pictures-album-refused"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(name) + ".png"))) << name;
  }

  ASSERT_EQ(run(R"(advance 2
tap #imagePicker.picture.0
advance 3
)" + pickInForm(kLarge) +
                pickInForm(kPortrait) + "shot pictures-repair-three\n"),
            "");

  expectTiles(*form->addImageView(), "pictures-repair-three", {kClear, kLarge, kPortrait});

  // The limit holds; one ✕ makes room for the one-pixel picture.
  ASSERT_EQ(run(R"(tap #repairs.addPhoto
wait "您最多只能上传3张照片哦"
advance 3
tap #photos.delete.1
advance 1
)" + pickInForm(kTiny) +
                "shot pictures-repair-tiny\n"),
            "");
  expectTiles(*form->addImageView(), "pictures-repair-tiny", {kClear, kPortrait, kTiny});
}

TEST_F(AlbumPicturesScriptTest, TheChatSendsAwkwardPicturesAndRefusesADamagedOne) {
  ASSERT_TRUE(shell::installDemoChat(server));
  ASSERT_EQ(run(demo_login::serviceChatSteps("1")), "");
  auto screen = std::dynamic_pointer_cast<ChatViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(screen);
  const auto openAlbum = std::string(R"(tap #chat.toolbar.more
advance 1
tap #chat.album
advance 1
)");
  // Each picture, sent, shows in the newest picture bubble as it should.
  const struct {
    AlbumIndex index;
    CGSize size;  // the picture as it stands, in points
  } sent[] = {
      {kClear, {200, 200}}, {kLarge, {4000, 3000}}, {kPortrait, {300, 400}}, {kTiny, {1, 1}}};
  for (const auto& picture : sent) {
    const std::string name = "pictures-chat-" + std::to_string(picture.index);
    SCOPED_TRACE(name);
    ASSERT_EQ(run(openAlbum + "tap #imagePicker.picture." + std::to_string(picture.index) +
                  "\nadvance 3\nshot " + name + "\n"),
              "");
    const auto image = shotImage(name);
    ASSERT_TRUE(image);
    std::vector<std::shared_ptr<VQChatImageBubbleView>> bubbles;
    collectBubbles(UIApplication::sharedApplication()->keyWindow(), bubbles);
    std::shared_ptr<VQChatImageBubbleView> newest;
    for (const auto& bubble : bubbles) {
      if (bubble->model() && bubble->model()->isSender && bubble->model()->size == picture.size)
        newest = bubble;
    }
    ASSERT_TRUE(newest) << "a bubble for the picture as it stands";
    const CGRect content = inShot(*newest->imageView(), *image);
    expectShown(*image, content, picture.index);
    // The stored picture, the one the chat sends, is as the student saw it.
    std::string bytes;
    ASSERT_TRUE(platform::readFile(newest->model()->localPath, bytes));
    const auto stored = UIImage::imageWithData(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->imageOrientation(), UIImageOrientation::Up);
    EXPECT_EQ(stored->size(), picture.size);
    const CGRect whole{
        {0, 0},
        {static_cast<CGFloat>(stored->pixelWidth()), static_cast<CGFloat>(stored->pixelHeight())}};
    if (picture.index != kTiny) expectShown(*stored, whole, picture.index);
  }

  const auto before = screen->messages().size();
  ASSERT_EQ(run(openAlbum + R"(tap #imagePicker.picture.4
wait "图片无法读取"
shot pictures-chat-refused
tap #imagePicker.cancel
advance 2
)"),
            "");
  EXPECT_EQ(screen->messages().size(), before) << "nothing sent";
}

TEST_F(AlbumPicturesScriptTest, ThePostEditorHoldsThreePicturesWholeOnTheScreen) {
  const std::string pick = R"(tap #editor.photo
wait "本地上传"
advance 1
tap "本地上传"
advance 1
tap #imagePicker.picture.)";
  ASSERT_EQ(run(R"(
wait "侃吧"
tap "侃吧"
)" + demo_login::kFormSteps +
                R"(wait "今晚图书馆几点关门？"
advance 2
tap #posts.write
wait "发布帖子"
)" + pick + "0\nadvance 3\n" +
                pick + "1\nadvance 3\n" + pick + "2\nadvance 3\nshot pictures-post-editor\n"),
            "");
  const auto editor =
      std::dynamic_pointer_cast<EmploymentReportViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(editor);
  expectTiles(*editor->imageGrid(), "pictures-post-editor", {kClear, kLarge, kPortrait});
}

}  // namespace album_pictures_script_test
