// Awkward pictures from the album as a student meets them, through the real
// start-up against the demo server: a PNG that is half see-through, a
// 4000×3000 photo, a portrait photo stored on its side with its EXIF
// orientation, a picture of one pixel, a damaged file named .jpg, a 4:3
// photo of a disc (one stored on its side) and a photo cut short after its
// first 2000 bytes. In the
// repair form three of them stand as whole tiles with their ✕ on a
// 375-point screen, nothing is black where the PNG lets the page through,
// the portrait stands upright and the pixel stays a pixel (on white in the
// post editor too, when the strip is laid out anew); in the chat each
// goes out the same way, and its bubble takes the picture's proportions, so
// the pixel fills a square bubble. The damaged and the cut-short files say so in the
// album, and a tap on either only shows "图片无法读取". Wherever a picture
// stands in a box of its own (the card-loss photo, the boards' list, post
// and full-screen viewer, the repair detail) the disc stays round, cut to
// the box, and the pixel stays a pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoScriptFixture.h"
#include "ShotPixels.h"
#include "bathcard/ReportViewController.h"
#include "chat/MessageModel.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/screen/ChatViewController.h"
#include "forum/EmploymentReportViewController.h"
#include "forum/PostInfoView.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "repairs/FaultPairDetailView.h"
#include "repairs/FaultPairSubmitViewController.h"
#include "shell/DemoChat.h"
#include "support/ExifOrientation.h"
#include "support/Watchdog.h"
#include "ui/AddImageView.h"
#include "ui/AddItemView.h"
#include "ui/BigViewController.h"
#include "ui/PostImageView.h"
#include "ui/TLImageButton.h"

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
constexpr PictureRGB kSky{200, 230, 250};

// The album, in the order its grid shows it.
enum AlbumIndex {
  kClear = 0,
  kLarge = 1,
  kPortrait = 2,
  kTiny = 3,
  kDamaged = 4,
  kDisc = 5,
  kDiscExif = 6,
  kCut = 7,
};

// The disc photos: 800×600, a green disc of radius 250 in the middle.
constexpr int kDiscWidth = 800, kDiscHeight = 600, kDiscRadius = 250;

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
// picture's see-through areas drawn over black.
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

// Every view under `root` that `wanted` takes, in tree order.
template <class V>
void collectViews(const std::shared_ptr<UIView>& root, const std::function<bool(const V&)>& wanted,
                  std::vector<std::shared_ptr<V>>& found) {
  if (auto view = std::dynamic_pointer_cast<V>(root); view && wanted(*view)) found.push_back(view);
  for (const auto& sub : root->subviews()) collectViews(sub, wanted, found);
}

template <class V>
std::vector<std::shared_ptr<V>> viewsInWindow(const std::function<bool(const V&)>& wanted) {
  std::vector<std::shared_ptr<V>> found;
  collectViews<V>(UIApplication::sharedApplication()->keyWindow(), wanted, found);
  return found;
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
    ASSERT_TRUE(platform::writeFastPNG(*clear, album / "a-clear.png"));
    const std::string large = UIImageJPEGRepresentation(
        *paintedPicture(4000, 3000, [](int, int) { return opaque(kGreen); }), 0.8);
    ASSERT_TRUE(platform::writeFileAtomically(album / "b-large.jpg", large));
    // The same photo as a download or a copy broken off would leave it.
    ASSERT_TRUE(platform::writeFileAtomically(album / "h-cut.jpg", large.substr(0, 2000)));
    const auto inDisc = [](int x, int y) {
      const int dx = x - kDiscWidth / 2, dy = y - kDiscHeight / 2;
      return opaque(dx * dx + dy * dy <= kDiscRadius * kDiscRadius ? kGreen : kSky);
    };
    ASSERT_TRUE(platform::writeFileAtomically(
        album / "f-disc.jpg",
        UIImageJPEGRepresentation(*paintedPicture(kDiscWidth, kDiscHeight, inDisc), 0.9)));
    // Stored 600×800 on its side; EXIF 6 stands it up as 800×600.
    ASSERT_TRUE(platform::writeFileAtomically(
        album / "g-disc-exif.jpg",
        withExifOrientation(
            UIImageJPEGRepresentation(*paintedPicture(kDiscHeight, kDiscWidth,
                                                      [&](int x, int y) { return inDisc(y, x); }),
                                      0.9),
            6)));
    // Stored on its side: the left half yellow, the right half blue. Stood
    // up (EXIF 6, a quarter turn clockwise), yellow is on top.
    const auto sideways =
        paintedPicture(400, 300, [](int x, int) { return opaque(x < 200 ? kYellow : kBlue); });
    ASSERT_TRUE(platform::writeFileAtomically(
        album / "c-portrait.jpg",
        withExifOrientation(UIImageJPEGRepresentation(*sideways, 0.9), 6)));
    ASSERT_TRUE(platform::writeFastPNG(
        *paintedPicture(1, 1, [](int, int) { return opaque(kMagenta); }), album / "d-tiny.png"));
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
      case kDisc:
      case kDiscExif: {
        // A 4:3 photo cut to a square: the disc stays round, its radius
        // 250/600 of the square's side both ways. Squeezed, it would reach
        // only 250/800 of the side across.
        const CGFloat reach = 0.37;
        for (const auto& [fx, fy] : {std::pair{0.5, 0.5},
                                     {0.5 + reach, 0.5},
                                     {0.5 - reach, 0.5},
                                     {0.5, 0.5 + reach},
                                     {0.5, 0.5 - reach}}) {
          near(fx, fy, kGreen);
        }
        near(0.06, 0.06, kSky);
        near(0.94, 0.94, kSky);
        break;
      }
      case kDamaged:
      case kCut:
        ADD_FAILURE() << "an unreadable file is never shown";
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
      const CGRect tile = inShot(*tiles[i], *image);
      expectShown(*image, tile, pictures[i]);
      if (pictures[i] == kTiny) {
        // The pixel on the white of a picture that has arrived, not on the
        // grey of one still awaited.
        const CGPoint ground = at(tile, 0.25, 0.75);
        EXPECT_TRUE(shotColourNear(*image, ground.x, ground.y, kWhite)) << "on white";
      }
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
advance 2
tap #imagePicker.picture.7
wait "图片无法读取"
shot pictures-album-cut-refused
)"),
            "");
  const auto form =
      std::dynamic_pointer_cast<FaultPairSubmitViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(form);
  // The damaged file: its tile says so, and the tap attached nothing.
  for (const AlbumIndex unreadable : {kDamaged, kCut}) {
    EXPECT_EQ(viewsInWindow<UILabel>([&](const UILabel& label) {
                return label.accessibilityIdentifier() ==
                           "imagePicker.unreadable." + std::to_string(unreadable) &&
                       label.text() == UIImagePickerController::kUnreadableTileText;
              }).size(),
              1u)
        << unreadable;
  }
  EXPECT_TRUE(!form->addImageView()->dataArr() || form->addImageView()->dataArr()->empty());
  for (const char* name :
       {"pictures-album", "pictures-album-refused", "pictures-album-cut-refused"}) {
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
    if (picture.index == kTiny) {
      // The bubble takes a small picture's proportions like a large one's:
      // one pixel fills its square, never an empty bubble.
      EXPECT_EQ(newest->frame().size, (CGSize{141, 136}));
      for (const CGFloat fx : {0.1, 0.5, 0.9}) {
        for (const CGFloat fy : {0.1, 0.5, 0.9}) {
          const CGPoint p = at(content, fx, fy);
          EXPECT_TRUE(shotColourNear(*image, p.x, p.y, kMagenta)) << fx << "," << fy;
        }
      }
    } else {
      expectShown(*image, content, picture.index);
    }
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
advance 2
tap #imagePicker.picture.7
wait "图片无法读取"
tap #imagePicker.cancel
advance 2
)"),
            "");
  EXPECT_EQ(screen->messages().size(), before) << "nothing sent";
}

// From the home page to a new post of the talk board, logged in.
const std::string kOpenPostEditor = demo_login::kForumBoardSteps + R"(tap #posts.write
wait "发布帖子"
)";

// The post editor's steps up to the album's picture number that follows.
const std::string kPickInEditor = R"(tap #editor.photo
wait "本地上传"
advance 1
tap "本地上传"
advance 1
tap #imagePicker.picture.)";

TEST_F(AlbumPicturesScriptTest, ThePostEditorHoldsThreePicturesWholeAndATinyOneSmallOnWhite) {
  ASSERT_EQ(run(kOpenPostEditor + kPickInEditor + "0\nadvance 3\n" + kPickInEditor +
                "1\nadvance 3\n" + kPickInEditor + "2\nadvance 3\nshot pictures-post-editor\n"),
            "");
  const auto editor =
      std::dynamic_pointer_cast<EmploymentReportViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(editor);
  expectTiles(*editor->imageGrid(), "pictures-post-editor", {kClear, kLarge, kPortrait});

  // The pixel in place of the portrait; a ✕ lays the strip out anew, and
  // the pixel, now from the memory cache, stays a pixel on white.
  ASSERT_EQ(run("tap #photos.delete.2\nadvance 1\n" + kPickInEditor + "3\nadvance 3\n" +
                "shot pictures-post-editor-tiny\ntap #photos.delete.0\nadvance 1\n" +
                "shot pictures-post-editor-tiny-again\n"),
            "");
  expectTiles(*editor->imageGrid(), "pictures-post-editor-tiny-again", {kLarge, kTiny});
}

// The steps that open the album from the card-loss form's photo.
const std::string kOpenCardLossAlbum = R"(tap #cardLoss.photo
wait "本地上传"
advance 1
tap "本地上传"
advance 1
)";

TEST_F(AlbumPicturesScriptTest, TheCardLossPhotoIsCutToItsSquareAndATinyOneStaysSmall) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
tap "洗浴"
wait "洗浴服务"
tap "卡片挂失"
advance 2
tap #cardLoss.add
wait "挂失说明"
advance 2
)"),
            "");
  const auto form =
      std::dynamic_pointer_cast<ReportViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(form);
  for (const AlbumIndex picture : {kDisc, kDiscExif, kTiny}) {
    const std::string name = "pictures-card-loss-" + std::to_string(picture);
    SCOPED_TRACE(name);
    const auto before = form->userPicBtn()->iconView()->image();
    ASSERT_EQ(run(kOpenCardLossAlbum + "tap #imagePicker.picture." + std::to_string(picture) +
                  "\nadvance 3\n"),
              "");
    // The photo is decoded on another thread, which on a loaded machine
    // outlasts the real time a shot waits for at each step of the clock.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return form->userPicBtn()->iconView()->image() != before; }, kWatchdog));
    ASSERT_EQ(run("shot " + name + "\n"), "");
    const auto image = shotImage(name);
    ASSERT_TRUE(image);
    ASSERT_TRUE(form->userPicBtn()->iconView()->image());
    expectShown(*image, inShot(*form->userPicBtn(), *image), picture);
  }
  // Cut short: refused, and the photo shown stays.
  ASSERT_EQ(run(kOpenCardLossAlbum + R"(tap #imagePicker.picture.7
wait "图片无法读取"
shot pictures-card-loss-cut-refused
tap #imagePicker.cancel
advance 2
shot pictures-card-loss-after-refusal
)"),
            "");
  const auto image = shotImage("pictures-card-loss-after-refusal");
  ASSERT_TRUE(image);
  expectShown(*image, inShot(*form->userPicBtn(), *image), kTiny);
}

TEST_F(AlbumPicturesScriptTest, TheBoardsCutPicturesToTheirSquaresAndKeepATinyOneSmall) {
  const std::string title = "圆盘和一个像素";
  ASSERT_EQ(run(kOpenPostEditor + R"(tap #editor.title
type ")" + title +
                R"("
tap #editor.content
type "看看照片"
)" + kPickInEditor +
                "5\nadvance 3\n" + kPickInEditor + "3\nadvance 3\n" + kPickInEditor +
                "6\nadvance 3\n" + R"(tap #editor.submit
wait "发布成功"
advance 3
advance 3
shot pictures-board-back
wait ")" + title +
                R"("
advance 3
shot pictures-board-list
)"),
            "");
  const std::vector<AlbumIndex> shown = {kDisc, kTiny, kDiscExif};
  // The post's pictures where `name` was shot, one per picture of the post.
  const auto expectPostPictures = [&](const std::string& name) {
    SCOPED_TRACE(name);
    const auto image = shotImage(name);
    ASSERT_TRUE(image);
    const auto posts = viewsInWindow<PostInfoView>([&](const PostInfoView& view) {
      return view.topicTitle() && view.topicTitle()->text() == title && view.window();
    });
    ASSERT_FALSE(posts.empty());
    const auto pictures = [&] {
      std::vector<std::shared_ptr<PostImageView>> found;
      collectViews<PostImageView>(
          posts.back(),
          [](const PostImageView& view) { return view.tag() >= PostInfoView::kFirstImageTag; },
          found);
      return found;
    }();
    ASSERT_EQ(pictures.size(), shown.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(pictures[i]->loadedImgSuccess()) << "the uploaded picture arrived";
      expectShown(*image, inShot(*pictures[i], *image), shown[i]);
    }
  };
  expectPostPictures("pictures-board-list");

  ASSERT_EQ(run("tap \"" + title + R"("
advance 3
shot pictures-board-post
)"),
            "");
  expectPostPictures("pictures-board-post");

  // Full screen: the pixel at its own size in the middle; the disc fits the
  // screen's width, round.
  for (const AlbumIndex picture : {kTiny, kDisc}) {
    const auto index =
        static_cast<std::size_t>(std::find(shown.begin(), shown.end(), picture) - shown.begin());
    const std::string name = "pictures-board-full-" + std::to_string(picture);
    SCOPED_TRACE(name);
    ASSERT_EQ(
        run("tap #post.picture." + std::to_string(index) + "\nadvance 3\nshot " + name + "\n"), "");
    const auto image = shotImage(name);
    ASSERT_TRUE(image);
    const auto pages = viewsInWindow<UIImageView>([&](const UIImageView& view) {
      return view.tag() == BigViewController::kFirstPageTag + static_cast<int>(index) &&
             view.window();
    });
    ASSERT_EQ(pages.size(), 1u);
    const CGRect page = inShot(*pages[0], *image);
    if (picture == kTiny) {
      // On the viewer's black: one point of the pixel's colour in the middle.
      const CGFloat scale = image->pixelWidth() / UIScreen::mainScreen()->bounds().width();
      EXPECT_TRUE(anyColourIn(
          *image, {{page.midX() - 2 * scale, page.midY() - 2 * scale}, {4 * scale, 4 * scale}},
          kMagenta));
      for (const CGFloat f : {0.3, 0.45, 0.55, 0.7}) {
        const CGPoint p = at(page, f, f);
        EXPECT_TRUE(shotColourNear(*image, p.x, p.y, {0, 0, 0})) << f;
      }
    } else {
      // The 4:3 photo across the screen: its middle square holds the disc.
      const CGFloat side = page.width() * kDiscHeight / kDiscWidth;
      expectShown(*image,
                  {{page.minX() + (page.width() - side) / 2, page.midY() - side / 2}, {side, side}},
                  kDisc);
    }
    ASSERT_EQ(run("tap @187,333\nadvance 3\n"), "");
  }
}

TEST_F(AlbumPicturesScriptTest, TheRepairDetailCutsPicturesToTheirSquaresAndKeepsATinyOneSmall) {
  ASSERT_EQ(run(demo_login::kRepairFormSteps + pickInForm(kDisc) + pickInForm(kTiny) +
                pickInForm(kDiscExif) +
                R"(tap #repairs.type
advance 1
tap @187,150
advance 1
tap #repairs.description
type "圆盘漏水"
tap @187,150
advance 1
swipe up
advance 1
tap #repairs.submit
advance 4
shot pictures-repair-list
wait "圆盘漏水"
tap "圆盘漏水"
advance 3
shot pictures-repair-detail
)"),
            "");
  const auto image = shotImage("pictures-repair-detail");
  ASSERT_TRUE(image);
  const auto details = viewsInWindow<FaultPairDetailView>(
      [](const FaultPairDetailView& view) { return static_cast<bool>(view.window()); });
  ASSERT_EQ(details.size(), 1u);
  const auto& photos = details[0]->photos();
  const std::vector<AlbumIndex> shown = {kDisc, kTiny, kDiscExif};
  ASSERT_EQ(photos.size(), shown.size());
  for (std::size_t i = 0; i < photos.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(photos[i]->loadedImgSuccess());
    expectShown(*image, inShot(*photos[i], *image), shown[i]);
  }
}

}  // namespace album_pictures_script_test
