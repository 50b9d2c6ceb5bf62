/*
 * Checks the image picker from the picture folder named in the settings to what its delegate
 * receives. Tests write small files to a folder, point the imagePickerFolder setting at it, and
 * show the picker's view in a window. They then run the main run loop until the thumbnails are in,
 * and touch cells by window coordinates. A recording delegate keeps each pick and counts cancels,
 * while pixel colours and sizes tell which picture was drawn or handed over. The folder setting
 * must be in place before the grid is made, and it is cleared after each test.
 */
#include "platform/graphics/PNGFile.h"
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
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/UIImagePickerControllerTestApi.h"
#include "support/Watchdog.h"

namespace {

class RecordingPickerDelegate : public UIImagePickerControllerDelegate {
 public:
  // Keeps a copy of each report in order, so a test can compare successive picks and see that a
  // tap reported nothing.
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
  // Four bytes a pixel, row after row, with the row number in blue beside the column in red. Both
  // are cut to a byte, so a position is unique only in pictures up to 256 pixels each way.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.insert(pixels.end(),
                    {static_cast<std::uint8_t>(x), 0, static_cast<std::uint8_t>(y), 255});
    }
  }
  return std::make_shared<UIImage>(width, height, std::move(pixels));
}

struct PickerRGB {
  std::uint8_t r, g, b;
  friend bool operator==(const PickerRGB&, const PickerRGB&) = default;
};

std::shared_ptr<UIImage> solidImage(int width, int height, PickerRGB c) {
  std::vector<std::uint8_t> pixels;
  // The cast comes first so that the whole product is worked out in size_t, not int.
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {c.r, c.g, c.b, 255});
  return std::make_shared<UIImage>(width, height, std::move(pixels));
}

// A picture 2.5 times as wide as high, red in its outer fifths and green
// between: cut to a square about its centre, nothing red is left.
std::shared_ptr<UIImage> bandedImage(int width, int height) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At 2000 by 800 green runs from column 400 to 1599. The centred square covers 600 to 1399,
      // so it holds green alone, while the whole picture squeezed into a square would show red at
      // its sides.
      const bool middle = x >= width / 5 && x < width - width / 5;
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(middle ? 0 : 255),
                                   static_cast<std::uint8_t>(middle ? 255 : 0), 0, 255});
    }
  }
  return std::make_shared<UIImage>(width, height, std::move(pixels));
}

// Near enough for a JPEG's colours.
bool pickerColourNear(const UIImage& image, int x, int y, PickerRGB c) {
  // Finds the pixel's first byte in the row-by-row data. The point must lie inside the image, as
  // nothing here checks it.
  const auto at = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
  const auto& p = image.pixels();
  // Each channel may be off by up to 39; alpha is not compared.
  auto near = [](int a, int b) { return std::abs(a - b) < 40; };
  return near(p[at], c.r) && near(p[at + 1], c.g) && near(p[at + 2], c.b);
}

std::shared_ptr<UIView> findPickerView(const std::shared_ptr<UIView>& root,
                                       const std::string& identifier) {
  // Looks at the view itself and then down each subview in turn, so the first match in depth-first
  // order wins. Null means nothing in the tree has this identifier.
  if (root->accessibilityIdentifier() == identifier) return root;
  for (const auto& s : root->subviews()) {
    if (auto found = findPickerView(s, identifier)) return found;
  }
  return nullptr;
}

class UIImagePickerControllerTest : public testing::Test {
 protected:
  // Each test gets its own picker and delegate, so picks and cancels start from none.
  void SetUp() override {
    picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(delegate);
  }
  // The settings are reached through static calls and outlive the fixture, so a folder left there
  // would be offered by the next test's picker.
  void TearDown() override { platform::Settings::setForTesting(nlohmann::json::object()); }

  // The picker's grid on a shown window; its thumbnails are on their way.
  std::shared_ptr<UIWindow> showGrid() {
    // The caller keeps the returned window for sending touches and rendering. A test that needs
    // the thumbnails must then run the run loop until none is pending.
    auto window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    window->addSubview(picker->view());
    window->layoutIfNeeded();
    return window;
  }

  std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
  std::shared_ptr<UIImagePickerController> picker;
};

}  // namespace

TEST_F(UIImagePickerControllerTest, AnInjectedPictureIsReportedWithACentredSquareWhenEditing) {
  const auto image = columnImage(6, 2);
  // The same picture is picked before and after editing is allowed, so the two reports differ only
  // in the edited image.
  picker->pickImageForTesting(image);
  picker->setAllowsEditing(true);
  picker->pickImageForTesting(image);

  ASSERT_EQ(delegate->picked.size(), 2u);
  EXPECT_EQ(delegate->picked[0].mediaType, kUTTypeImage);
  EXPECT_FALSE(delegate->picked[0].editedImage);
  EXPECT_EQ(delegate->picked[0].originalImage, image);
  EXPECT_EQ(delegate->picked[1].originalImage, image);
  const auto edited = delegate->picked[1].editedImage;
  ASSERT_EQ(edited->pixelWidth(), 2);
  ASSERT_EQ(edited->pixelHeight(), 2);
  // Columns 2 and 3 of six, both rows.
  EXPECT_EQ(edited->pixels()[0], 2);
  // Two pixels make a row of 8 bytes. Byte 4 is the red of the second pixel, column 3, and byte 8
  // + 2 is the blue of the first pixel in the second row, which holds row number 1. The cut starts
  // at column (6 - 2) / 2 = 2.
  EXPECT_EQ(edited->pixels()[4], 3);
  EXPECT_EQ(edited->pixels()[8 + 2], 1);

  picker->cancelForTesting();
  EXPECT_EQ(delegate->cancels, 1);
}

TEST_F(UIImagePickerControllerTest, TheGridOffersTheFoldersPicturesAndATapPicksOne) {
  const auto folder = platform::AppFolders::ensure(platform::AppFolders::tmp() / "picker");
  // Written in the reverse of the expected order, with one extension in capitals and one file that
  // is no picture. The list has to be sorted by name, match extensions in either case and leave
  // the text file out.
  ASSERT_TRUE(platform::writeFastPNG(*columnImage(3, 3), folder / "b.png"));
  ASSERT_TRUE(platform::writeFastPNG(*columnImage(5, 4), folder / "a.PNG"));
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
    // Walks the tree with its own stack from the window down, so it finds the cancel control as
    // well as the pictures.
    std::vector<std::shared_ptr<UIView>> stack{window};
    while (!stack.empty() && !found) {
      auto v = stack.back();
      stack.pop_back();
      if (v->accessibilityIdentifier() == identifier) found = v;
      for (const auto& s : v->subviews()) stack.push_back(s);
    }
    // Ends only this lambda when the view is missing; the checks after the tap still run and fail
    // on their own.
    ASSERT_TRUE(found) << identifier;
    // Converting to a null view gives window coordinates, which sendTouch takes.
    const CGRect r = found->convertRectToView(found->bounds(), nullptr);
    const CGPoint p{r.midX(), r.midY()};
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
    // Gives whatever the tap set going a second of run loop time before the test looks at the
    // delegate.
    platform::RunLoop::main().advance(1);
  };

  // Index 1 is b.png in the sorted list, and its width of 3 tells it from a.PNG, which is 5 wide.
  tap("imagePicker.picture.1");
  ASSERT_EQ(delegate->picked.size(), 1u);
  EXPECT_EQ(delegate->picked[0].originalImage->pixelWidth(), 3);
  tap("imagePicker.cancel");
  EXPECT_EQ(delegate->cancels, 1);
  // Two pictures make indexes 0 and 1, so 2 is just past the end and is refused.
  EXPECT_FALSE(picker->pickPictureAtIndex(2));
}

TEST_F(UIImagePickerControllerTest, ThumbnailsFillTheirOwnCellsAndATapPicksThePictureSeen) {
  const auto folder = platform::AppFolders::ensure(platform::AppFolders::tmp() / "album");
  const PickerRGB red{220, 30, 30}, blue{30, 30, 220}, green{0, 255, 0};
  ASSERT_TRUE(platform::writeFileAtomically(
      folder / "1.jpg", UIImageJPEGRepresentation(*solidImage(640, 480, red), 0.9)));
  ASSERT_TRUE(platform::writeFileAtomically(
      folder / "2.jpg", UIImageJPEGRepresentation(*solidImage(640, 480, blue), 0.9)));
  // Wide and banded, so its cell is green to the corners only if the picture is cut to a square
  // and not squeezed.
  ASSERT_TRUE(platform::writeFileAtomically(
      folder / "3.jpg", UIImageJPEGRepresentation(*bandedImage(2000, 800), 0.9)));
  platform::Settings::setForTesting({{"imagePickerFolder", folder.string()}});

  const auto window = showGrid();
  // The watchdog bounds the wait, so a thumbnail that never arrives fails the test instead of
  // hanging it.
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return picker->pendingThumbnailCount() == 0; }, kWatchdog));

  // Drawn, each cell shows its own picture from edge to edge, and no
  // picture spills over its neighbours or the gaps.
  const auto shot = platform::Renderer(1).renderWindow(*window);
  const std::vector<PickerRGB> colours{red, blue, green};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    SCOPED_TRACE(i);
    const auto cell = UIImagePickerControllerTestApi(*picker).cellAtIndex(i);
    ASSERT_TRUE(cell);
    const CGRect r = cell->convertRectToView(cell->bounds(), nullptr);
    // The centre and two opposite corners, each just inside the edge, show that the picture fills
    // its cell in both directions.
    for (const CGPoint p : {CGPoint{r.midX(), r.midY()}, CGPoint{r.minX() + 1, r.minY() + 1},
                            CGPoint{r.maxX() - 2, r.maxY() - 2}}) {
      EXPECT_TRUE(pickerColourNear(*shot, static_cast<int>(p.x), static_cast<int>(p.y), colours[i]))
          << p.x << "," << p.y;
    }
  }
  const CGRect first = UIImagePickerControllerTestApi(*picker).cellAtIndex(0)->convertRectToView(
      UIImagePickerControllerTestApi(*picker).cellAtIndex(0)->bounds(), nullptr);
  // One point below the first cell the background must still be white, which a picture spilling
  // out of its cell would cover.
  EXPECT_TRUE(pickerColourNear(*shot, static_cast<int>(first.midX()),
                               static_cast<int>(first.maxY() + 1), {255, 255, 255}));

  // The large picture was never decoded whole: its thumbnail is about the
  // cell's pixels, cut to a square.
  const int side = static_cast<int>(
      std::ceil(UIImagePickerControllerTestApi(*picker).cellAtIndex(2)->bounds().width() *
                UIScreen::mainScreen()->scale()));
  const auto thumbnail = UIImagePickerController::thumbnailOfFile(folder / "3.jpg", side, side);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->pixelWidth(), thumbnail->pixelHeight());
  // One pixel over is allowed for rounding. A picture decoded whole would be 800 high and far
  // outside this range.
  EXPECT_LE(thumbnail->pixelWidth(), side + 1);
  EXPECT_GE(thumbnail->pixelWidth(), side);

  // Taps anywhere in a cell pick that cell's picture; the gap picks nothing.
  const CGRect second = UIImagePickerControllerTestApi(*picker).cellAtIndex(1)->convertRectToView(
      UIImagePickerControllerTestApi(*picker).cellAtIndex(1)->bounds(), nullptr);
  // The second point is one point left of the cell, in the gap. Both are tapped before the count
  // is checked, so exactly one pick proves that the gap gave none.
  for (const CGPoint p :
       {CGPoint{second.minX() + 2, second.minY() + 2}, CGPoint{second.minX() - 1, second.midY()}}) {
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
    platform::RunLoop::main().advance(1);
  }
  ASSERT_EQ(delegate->picked.size(), 1u);
  const auto picked = delegate->picked[0].originalImage;
  // The delegate gets the picture at its full width, not the thumbnail, and blue shows it is the
  // second file.
  EXPECT_EQ(picked->pixelWidth(), 640);
  EXPECT_TRUE(pickerColourNear(*picked, 320, 240, blue));
}

TEST_F(UIImagePickerControllerTest, MoviesJoinTheGridOnlyWhenOfferedAndATapHandsOverACopy) {
  const auto folder = platform::AppFolders::ensure(platform::AppFolders::tmp() / "movies");
  ASSERT_TRUE(platform::writeFastPNG(*columnImage(3, 3), folder / "a.png"));
  // Not a playable movie. Its bytes only have to come back unchanged in the copy, and its name
  // sorts between the two pictures so that the later index shifts.
  ASSERT_TRUE(platform::writeFileAtomically(folder / "b.MOV", "frames"));
  ASSERT_TRUE(platform::writeFastPNG(*columnImage(4, 4), folder / "c.png"));
  platform::Settings::setForTesting({{"imagePickerFolder", folder.string()}});
  const auto names = [&] {
    std::vector<std::string> all;
    for (const auto& f : picker->pictureFiles()) all.push_back(f.filename().string());
    return all;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "c.png"}));
  auto shown = showGrid();
  // Without movies c.png has index 1; once b.MOV joins, that index is the movie's and c.png moves
  // to 2.
  EXPECT_TRUE(findPickerView(picker->view(), "imagePicker.picture.1"));

  // Offered movies, the grid is made again: the movie's cell names it and
  // the picture after it keeps its own thumbnail.
  picker->setMediaTypes({kUTTypeImage, kUTTypeMovie});
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "b.MOV", "c.png"}));
  // The view is fetched and shown anew after the media types change, because the cells shown
  // before belong to the old list.
  shown = showGrid();
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return picker->pendingThumbnailCount() == 0; }, kWatchdog));
  const auto movieCell = findPickerView(picker->view(), "imagePicker.movie.1");
  ASSERT_TRUE(movieCell);
  // Movies and pictures share one run of indexes; only the identifier says which kind a cell
  // holds.
  EXPECT_EQ(UIImagePickerControllerTestApi(*picker).cellAtIndex(1), movieCell);
  std::vector<std::string> texts;
  for (const auto& sub : movieCell->subviews()) {
    // Labels without text are passed over, so the check asks for exactly one visible text, with
    // the file's name on its second line.
    if (auto text = std::dynamic_pointer_cast<UILabel>(sub); text && !text->text().empty()) {
      texts.push_back(text->text());
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{std::string(UIImagePickerController::kMovieTileText) +
                                             "\nb.MOV"}));
  std::shared_ptr<UIImage> lastThumbnail;
  // The cell after the movie must have a thumbnail of its own. A square one shows it went through
  // the same cut as the others.
  for (const auto& sub : UIImagePickerControllerTestApi(*picker).cellAtIndex(2)->subviews()) {
    if (auto view = std::dynamic_pointer_cast<UIImageView>(sub); view && view->image()) {
      lastThumbnail = view->image();
    }
  }
  ASSERT_TRUE(lastThumbnail);
  EXPECT_EQ(lastThumbnail->pixelWidth(), lastThumbnail->pixelHeight());

  // The same movie is picked twice to see that each pick gets a file of its own.
  for (int pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick);
    const CGRect r = movieCell->convertRectToView(movieCell->bounds(), nullptr);
    shown->sendTouch(UITouchPhase::Began, {r.midX(), r.midY()});
    shown->sendTouch(UITouchPhase::Ended, {r.midX(), r.midY()});
    platform::RunLoop::main().advance(1);
    ASSERT_EQ(delegate->picked.size(), static_cast<std::size_t>(pick + 1));
    // Taken afresh each round: a later push onto the vector may move its elements, so the
    // reference must not be kept.
    const auto& info = delegate->picked.back();
    EXPECT_EQ(info.mediaType, kUTTypeMovie);
    EXPECT_FALSE(info.originalImage);
    // The file handed over lies outside the user's folder, so a caller that moves or deletes it
    // does not touch the original.
    EXPECT_NE(info.mediaURL.parent_path(), folder);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(info.mediaURL, bytes));
    EXPECT_EQ(bytes, "frames");
  }
  EXPECT_NE(delegate->picked[0].mediaURL, delegate->picked[1].mediaURL)
      << "a second pick does not write over the first copy";
  // Does what a caller may do with its copy, then checks that the file in the album is still
  // there.
  std::filesystem::remove(delegate->picked[0].mediaURL);
  EXPECT_TRUE(std::filesystem::exists(folder / "b.MOV")) << "the user's own movie stays";

  picker->setMediaTypes({kUTTypeImage});
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "c.png"}));
}

TEST_F(UIImagePickerControllerTest, AnAlbumWithoutPicturesSaysSo) {
  const auto empty = platform::AppFolders::ensure(platform::AppFolders::tmp() / "no-photos");
  struct Case {
    nlohmann::json settings;
    std::string text;
  };
  // No folder set has a text of its own. An empty folder and one that does not exist share
  // another, followed by the path, so the user can see which folder was meant.
  for (const Case& c : {
           Case{nlohmann::json::object(), UIImagePickerController::kNoFolderText},
           Case{{{"imagePickerFolder", empty.string()}},
                std::string(UIImagePickerController::kEmptyFolderText) + "\n" + empty.string()},
           Case{{{"imagePickerFolder", (empty / "gone").string()}},
                std::string(UIImagePickerController::kEmptyFolderText) + "\n" +
                    (empty / "gone").string()},
       }) {
    SCOPED_TRACE(c.settings.dump());
    platform::Settings::setForTesting(c.settings);
    // A new picker for each case, made after the setting, so its view is built from this case's
    // folder and not from an earlier one.
    auto fresh = std::make_shared<UIImagePickerController>();
    auto label =
        std::dynamic_pointer_cast<UILabel>(findPickerView(fresh->view(), "imagePicker.empty"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), c.text);
    // The message stands in place of cells, so not even index 0 has one.
    EXPECT_FALSE(UIImagePickerControllerTestApi(*fresh).cellAtIndex(0));
  }
}

TEST_F(UIImagePickerControllerTest, AFileThatCannotBeReadSaysSoAndATapOnItOnlyShowsTheToast) {
  const auto folder = platform::AppFolders::ensure(platform::AppFolders::tmp() / "damaged");
  const std::string whole = platform::fastPNGBytes(*columnImage(8, 8));
  ASSERT_TRUE(platform::writeFastPNG(*columnImage(3, 3), folder / "a.png"));
  // A JPEG's first bytes and then nothing a decoder can use, and a PNG cut
  // off halfway.
  ASSERT_TRUE(platform::writeFileAtomically(folder / "b.jpg",
                                            std::string("\xFF\xD8\xFF\xE0", 4) + "no photo here"));
  ASSERT_TRUE(platform::writeFileAtomically(folder / "c.png", whole.substr(0, whole.size() / 2)));
  ASSERT_TRUE(platform::writeFastPNG(*solidImage(6, 6, {220, 40, 200}), folder / "d.png"));
  // A photo cut short after its first 2000 bytes: its header is whole, so
  // only its missing end tells it from a photo.
  const std::string photo = UIImageJPEGRepresentation(*solidImage(4000, 3000, {40, 180, 60}), 0.8);
  ASSERT_TRUE(platform::writeFileAtomically(folder / "e.jpg", photo.substr(0, 2000)));
  platform::Settings::setForTesting({{"imagePickerFolder", folder.string()}});

  // Asked before the grid is there, it refuses without a word to show.
  EXPECT_FALSE(picker->pickPictureAtIndex(1));

  const auto window = showGrid();
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return picker->pendingThumbnailCount() == 0; }, kWatchdog));
  // In name order these are b.jpg, c.png and e.jpg, one for each kind of damage. The files between
  // them are whole and keep their places.
  for (std::size_t i : {1u, 2u, 4u}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(picker->isUnreadableAtIndex(i));
    auto label = std::dynamic_pointer_cast<UILabel>(
        findPickerView(picker->view(), "imagePicker.unreadable." + std::to_string(i)));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), UIImagePickerController::kUnreadableTileText);
  }
  // The counterpart: a readable picture carries neither the mark nor the label.
  EXPECT_FALSE(picker->isUnreadableAtIndex(0));
  EXPECT_FALSE(findPickerView(picker->view(), "imagePicker.unreadable.0"));

  const auto tapCell = [&](std::size_t index) {
    const auto cell = UIImagePickerControllerTestApi(*picker).cellAtIndex(index);
    const CGRect r = cell->convertRectToView(cell->bounds(), nullptr);
    window->sendTouch(UITouchPhase::Began, {r.midX(), r.midY()});
    window->sendTouch(UITouchPhase::Ended, {r.midX(), r.midY()});
    // Only a tenth of a second, so that the toast is still up when the next lines look for it.
    platform::RunLoop::main().advance(0.1);
  };
  // Two different damaged files are tapped, and neither may reach the delegate.
  tapCell(4);
  tapCell(1);
  EXPECT_TRUE(delegate->picked.empty()) << "nothing the caller could attach";
  const auto toast = ProgressHUD::HUDForView(picker->view());
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->labelText(), UIImagePickerController::kUnreadableToast);
  // The toast lets the other pictures be picked while it shows.
  tapCell(0);
  ASSERT_EQ(delegate->picked.size(), 1u);
  // The toast's whole showing time plus its fade, which is enough even counted from the last tap
  // on a damaged file.
  platform::RunLoop::main().advance(UIImagePickerController::kToastDuration +
                                    ProgressHUD::kFadeDuration);
  EXPECT_FALSE(ProgressHUD::HUDForView(picker->view()));

  // A picture of a few pixels stays that small in its cell, not a flat
  // square filling it.
  const auto tiny = UIImagePickerControllerTestApi(*picker).cellAtIndex(3);
  std::shared_ptr<UIImageView> shown;
  for (const auto& sub : tiny->subviews()) {
    if (auto view = std::dynamic_pointer_cast<UIImageView>(sub)) shown = view;
  }
  ASSERT_TRUE(shown && shown->image());
  EXPECT_EQ(shown->contentMode(), UIViewContentMode::Center);
  const auto drawn = platform::Renderer(1).renderWindow(*window);
  const CGRect r = tiny->convertRectToView(tiny->bounds(), nullptr);
  // At scale 1 a picture of 6 pixels reaches 3 from the centre at most, so the centre has its
  // colour and a point 8 away in both directions does not. Stretched over the cell, it would
  // colour both.
  EXPECT_TRUE(pickerColourNear(*drawn, static_cast<int>(r.midX()), static_cast<int>(r.midY()),
                               {220, 40, 200}));
  EXPECT_FALSE(pickerColourNear(*drawn, static_cast<int>(r.midX()) + 8,
                                static_cast<int>(r.midY()) + 8, {220, 40, 200}));
}
