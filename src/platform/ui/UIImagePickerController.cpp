/*
 * Shows the pictures, and movies if asked for, of one folder as a grid of buttons and hands the
 * chosen one to the delegate. pictureFiles lists the folder once, loadView builds a cell per file,
 * and a background job decodes each picture's thumbnail, which showThumbnail puts in its cell. A
 * tap reads the full picture again, or copies the movie, before the delegate hears of it. files_,
 * cells_ and unreadable_ share one index, so whatever changes the list must renew all three; a
 * file that fails to read is marked and refused from then on by the same grid.
 */
#include "platform/ui/UIImagePickerController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIViewContentMode.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"

namespace {

// A folder of holiday photos must not stall the screen: the grid stops here.
constexpr std::size_t kMaxPictures = 200;
constexpr CGFloat kBarHeight = 64;
constexpr CGFloat kSpacing = 2;

// Lets names match whatever their case: "IMG.JPG" gives ".jpg". The lambda takes unsigned char
// because tolower is undefined for negative values, which bytes of a UTF-8 name can be as plain
// char.
std::string lowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Goes by the name alone; a file whose contents do not match is found out only when it is decoded.
bool isPictureName(const std::filesystem::path& path) {
  const std::string ext = lowerExtension(path);
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}

bool isMovieName(const std::filesystem::path& path) {
  const std::string ext = lowerExtension(path);
  return ext == ".mov" || ext == ".mp4" || ext == ".m4v";
}

// For these orientations the stored rows run along the upright picture's height, so stored width
// and height trade places on screen.
bool isQuarterTurn(UIImageOrientation orientation) {
  return orientation == UIImageOrientation::Left || orientation == UIImageOrientation::Right ||
         orientation == UIImageOrientation::LeftMirrored ||
         orientation == UIImageOrientation::RightMirrored;
}

std::shared_ptr<UIImage> loadPicture(const std::filesystem::path& path) {
  std::string bytes;
  if (!platform::readFile(path, bytes)) return nullptr;
  return UIImage::imageWithData(bytes);
}

// `image`'s centred part with the proportions of width:height (the image
// itself when it has them already).
std::shared_ptr<UIImage> centredCrop(const std::shared_ptr<UIImage>& image, int width, int height) {
  const int w = image->pixelWidth();
  const int h = image->pixelHeight();
  // Compared crosswise, so no rounding decides which side is cut.
  const auto wide = static_cast<std::int64_t>(w) * height;
  const auto tall = static_cast<std::int64_t>(h) * width;
  int cropW = w;
  int cropH = h;
  // For 4:3 from 1000 by 500 pixels, wide is 3000 and tall 2000, so the width is cut to 2000 / 3 =
  // 666 and x0 becomes 167. Division rounds down, and max keeps at least one pixel in a very thin
  // picture.
  if (wide > tall) cropW = std::max(1, static_cast<int>(tall / height));
  if (tall > wide) cropH = std::max(1, static_cast<int>(wide / width));
  if (cropW == w && cropH == h) return image;
  const int x0 = (w - cropW) / 2;
  const int y0 = (h - cropH) / 2;
  const auto& source = image->pixels();
  const auto rowBytes = static_cast<std::size_t>(w) * 4;
  const auto cropRowBytes = static_cast<std::size_t>(cropW) * 4;
  std::vector<std::uint8_t> pixels(cropRowBytes * static_cast<std::size_t>(cropH));
  for (int y = 0; y < cropH; ++y) {
    const auto from =
        source.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y0 + y) * rowBytes +
                                                     static_cast<std::size_t>(x0) * 4);
    std::copy(
        from, from + static_cast<std::ptrdiff_t>(cropRowBytes),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * cropRowBytes));
  }
  // The pixels were cut as stored, unturned, so the orientation goes along to turn the part like
  // the whole.
  return std::make_shared<UIImage>(cropW, cropH, std::move(pixels), image->scale(),
                                   image->imageOrientation());
}

}  // namespace

UIImagePickerController::UIImagePickerController() = default;

// Thumbnail jobs still queued hold alive_ too; seeing false, they return before reading their
// file.
UIImagePickerController::~UIImagePickerController() {
  *alive_ = false;
}

void UIImagePickerController::setMediaTypes(std::vector<std::string> types) {
  if (types == mediaTypes_) return;
  mediaTypes_ = std::move(types);
  filesListed_ = false;
  files_.clear();
  cells_.clear();
  unreadable_.clear();
  // The old buttons carry indices into the discarded list, so the view that holds them goes too.
  if (isViewLoaded()) setView(nullptr);
}

bool UIImagePickerController::offersMovies() const {
  return std::find(mediaTypes_.begin(), mediaTypes_.end(), kUTTypeMovie) != mediaTypes_.end();
}

const std::vector<std::filesystem::path>& UIImagePickerController::pictureFiles() {
  if (filesListed_) return files_;
  // Set before anything can fail, so a missing folder or a failed listing is not tried again until
  // the media types change.
  filesListed_ = true;
  const auto folder = platform::Settings::shared().text(kFolderSetting);
  if (!folder || folder->empty()) return files_;
  const bool movies = offersMovies();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto& path = it->path();
    if (it->is_regular_file(ec) && (isPictureName(path) || (movies && isMovieName(path)))) {
      files_.push_back(path);
    }
  }
  if (ec) platform::log("image picker: cannot list " + *folder + ": " + ec.message());
  // Directory order is unspecified; sorting before the cut makes the choice repeatable. Of 250
  // files the first 200 by path stay.
  std::sort(files_.begin(), files_.end());
  if (files_.size() > kMaxPictures) files_.resize(kMaxPictures);
  return files_;
}

// Serves taps and direct calls alike, with or without a built grid. True means the pick went
// through, even if no delegate was left to hear it.
bool UIImagePickerController::pickPictureAtIndex(std::size_t index) {
  const auto& files = pictureFiles();
  if (index >= files.size()) return false;
  if (isMovieName(files[index])) return pickMovie(index);
  // A file already marked is not read again, but the toast still answers the tap.
  auto image = isUnreadableAtIndex(index) ? nullptr : loadPicture(files[index]);
  if (!image) {
    platform::log("image picker: cannot read " + files[index].filename().string());
    markUnreadable(index);
    showUnreadableToast();
    return false;
  }
  finishPicking(image);
  return true;
}

bool UIImagePickerController::isUnreadableAtIndex(std::size_t index) const {
  return index < unreadable_.size() && unreadable_[index];
}

void UIImagePickerController::markUnreadable(std::size_t index) {
  if (index >= files_.size()) return;
  // A pick can fail before loadView has sized the marks, so they are sized here to match files_.
  if (unreadable_.size() < files_.size()) unreadable_.resize(files_.size(), false);
  if (unreadable_[index]) return;
  unreadable_[index] = true;
  if (index >= cells_.size()) return;
  const auto& cell = cells_[index];
  for (const auto& sub : cell->subviews()) {
    if (auto imageView = std::dynamic_pointer_cast<UIImageView>(sub)) imageView->setImage(nullptr);
  }
  auto label = UIView::make<UILabel>(cell->bounds());
  label->setNumberOfLines(0);
  label->setTextAlignment(NSTextAlignment::Center);
  label->setFont(UIFont::systemFontOfSize(13));
  label->setTextColor(UIColor::grayColor());
  label->setText(kUnreadableTileText);
  // Touches fall through to the cell, so tapping it again still brings up the toast.
  label->setUserInteractionEnabled(false);
  label->setAccessibilityIdentifier("imagePicker.unreadable." + std::to_string(index));
  cell->addSubview(label);
}

void UIImagePickerController::showUnreadableToast() {
  if (!isViewLoaded()) return;
  auto toast = ProgressHUD::showHUDAddedTo(view(), true);
  toast->setMode(ProgressHUDMode::Text);
  toast->setLabelText(kUnreadableToast);
  toast->setRemoveFromSuperViewOnHide(true);
  // The other pictures stay within reach while it shows.
  toast->setUserInteractionEnabled(false);
  toast->hide(true, kToastDuration);
}

void UIImagePickerController::pickImageForTesting(const std::shared_ptr<UIImage>& image) {
  finishPicking(image);
}

void UIImagePickerController::cancelForTesting() {
  cancel();
}

// editedImage is the centred square, taken without asking the user, and is left unset unless
// editing is allowed.
void UIImagePickerController::finishPicking(const std::shared_ptr<UIImage>& image) {
  if (!image) return;
  UIImagePickerMediaInfo info;
  info.originalImage = image;
  if (allowsEditing_) info.editedImage = centredSquare(image);
  if (auto delegate = delegate_.lock()) delegate->didFinishPickingMediaWithInfo(*this, info);
}

// The caller has checked index against files_.
bool UIImagePickerController::pickMovie(std::size_t index) {
  const auto& movie = files_[index];
  // The receiver owns what it is handed and may delete it: never the
  // user's own file in the folder.
  const auto folder = platform::AppFolders::ensure(platform::AppFolders::tmp() / "picked-movies");
  auto copy = folder / movie.filename();
  std::error_code ec;
  // Looks for a free name: with clip.mov taken, clip-1.mov is tried, then clip-2.mov. If exists
  // itself fails it returns false, which ends the loop and leaves the outcome to the copy.
  for (int n = 1; std::filesystem::exists(copy, ec); ++n) {
    copy = folder / (movie.stem().string() + "-" + std::to_string(n) + movie.extension().string());
  }
  if (isUnreadableAtIndex(index) || !platform::PrivateFiles::copy(movie, copy)) {
    platform::log("image picker: cannot copy " + movie.filename().string());
    markUnreadable(index);
    showUnreadableToast();
    return false;
  }
  UIImagePickerMediaInfo info;
  info.mediaType = kUTTypeMovie;
  info.mediaURL = copy;
  if (auto delegate = delegate_.lock()) delegate->didFinishPickingMediaWithInfo(*this, info);
  return true;
}

void UIImagePickerController::cancel() {
  if (auto delegate = delegate_.lock()) delegate->imagePickerControllerDidCancel(*this);
}

std::shared_ptr<UIImage> UIImagePickerController::centredSquare(
    const std::shared_ptr<UIImage>& image) {
  if (!image) return image;
  return centredCrop(image, 1, 1);
}

// Runs on a background queue, so it uses only its arguments. The crop works on stored pixels: a
// turned picture shown 100 wide and 50 high needs a stored part in the proportions 50:100.
std::shared_ptr<UIImage> UIImagePickerController::thumbnailOfFile(const std::filesystem::path& file,
                                                                  int pixelWidth, int pixelHeight) {
  std::string bytes;
  if (pixelWidth <= 0 || pixelHeight <= 0 || !platform::readFile(file, bytes)) return nullptr;
  ImageDecoder decoder;
  decoder.setSizeToCover({pixelWidth, pixelHeight});
  decoder.feed(bytes);
  auto image = decoder.finish();
  if (!image) return nullptr;
  // A quarter turn swaps the sides the cell will show.
  return isQuarterTurn(image->imageOrientation()) ? centredCrop(image, pixelHeight, pixelWidth)
                                                  : centredCrop(image, pixelWidth, pixelHeight);
}

// The job gets its own copy of the path, because files_ may be replaced while it waits or runs.
// weakBind drops the result if the picker has gone.
void UIImagePickerController::loadThumbnail(std::size_t index, int pixelSide) {
  ++pendingThumbnails_;
  platform::DispatchQueue::global()->async(
      [file = files_[index], pixelSide, alive = alive_]() -> std::shared_ptr<UIImage> {
        if (!*alive) return nullptr;
        auto thumbnail = thumbnailOfFile(file, pixelSide, pixelSide);
        if (thumbnail) thumbnail->prepareForDrawing();
        return thumbnail;
      },
      platform::weakBind(this, &UIImagePickerController::showThumbnail, index, files_[index]));
}

void UIImagePickerController::showThumbnail(std::size_t index, const std::filesystem::path& file,
                                            const std::shared_ptr<UIImage>& thumbnail) {
  // Counted down before the staleness check, since a job for a discarded grid was counted as well.
  if (pendingThumbnails_ > 0) --pendingThumbnails_;
  // A grid made again for other media types may hold another file there.
  if (index >= cells_.size() || files_[index] != file) return;
  if (!thumbnail) {
    platform::log("image picker: cannot read " + files_[index].filename().string());
    markUnreadable(index);
    return;
  }
  // The mode set in loadView was only a start: the final one depends on the picture's size as seen
  // upright, known only now.
  const CGSize shown = platform::uprightSize(*thumbnail);
  for (const auto& sub : cells_[index]->subviews()) {
    if (auto imageView = std::dynamic_pointer_cast<UIImageView>(sub)) {
      imageView->setContentMode(platform::contentModeKeepingSmallPictures(
          UIViewContentMode::ScaleAspectFill, shown, imageView->bounds().size));
      imageView->setImage(thumbnail);
    }
  }
}

void UIImagePickerController::loadView() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  auto root = UIView::make<UIView>(screen);
  root->setBackgroundColor(UIColor::whiteColor());
  root->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
  setView(root);

  auto cancelButton = UIButton::buttonWithType(UIButtonType::System);
  cancelButton->setFrame(CGRectMake(screen.width() - 70, 20, 60, kBarHeight - 20));
  cancelButton->setTitle("取消", UIControlState::Normal);
  cancelButton->setAccessibilityIdentifier("imagePicker.cancel");
  cancelButton->addTarget(sharedSelf<UIImagePickerController>(), &UIImagePickerController::cancel,
                          UIControlEvents::TouchUpInside);
  root->addSubview(cancelButton);

  auto grid = UIView::make<UIScrollView>(
      CGRectMake(0, kBarHeight, screen.width(), screen.height() - kBarHeight));
  grid->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
  root->addSubview(grid);
  const auto& files = pictureFiles();
  // The text tells two cases apart: no folder set, or a folder with nothing on offer, which is
  // then named.
  if (files.empty()) {
    const auto folder = platform::Settings::shared().text(kFolderSetting);
    auto empty = UIView::make<UILabel>(CGRectMake(20, 0, screen.width() - 40, 120));
    empty->setNumberOfLines(0);
    empty->setTextAlignment(NSTextAlignment::Center);
    empty->setFont(UIFont::systemFontOfSize(15));
    empty->setTextColor(UIColor::grayColor());
    empty->setText(!folder || folder->empty() ? std::string(kNoFolderText)
                                              : std::string(kEmptyFolderText) + "\n" + *folder);
    empty->setAccessibilityIdentifier("imagePicker.empty");
    grid->addSubview(empty);
    return;
  }
  // Gaps stand between columns and at both edges, hence kColumns + 1. With 4 columns on 320
  // points, a side would be (320 - 10) / 4 = 77.5.
  const CGFloat side = (screen.width() - kSpacing * (kColumns + 1)) / kColumns;
  // Rounded up so a thumbnail is not a fraction of a pixel short of its cell: 77.5 at scale 1
  // gives 78.
  const int pixelSide = static_cast<int>(std::ceil(side * UIScreen::mainScreen()->scale()));
  cells_.clear();
  // Marks from picks made before the grid existed are cleared, so those files get a fresh try.
  unreadable_.assign(files.size(), false);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto column = static_cast<CGFloat>(i % kColumns);
    const auto row = static_cast<CGFloat>(i / kColumns);
    auto cell = UIButton::buttonWithType(UIButtonType::Custom);
    cell->setFrame(CGRectMake(kSpacing + column * (side + kSpacing),
                              kSpacing + row * (side + kSpacing), side, side));
    cell->setClipsToBounds(true);
    const bool movie = isMovieName(files[i]);
    if (movie) {
      // No frame of a movie can be decoded here: its cell names it.
      cell->setBackgroundColor(UIColor::colorWithWhite(0.25, 1));
      auto name = UIView::make<UILabel>(CGRectMake(4, 0, side - 8, side));
      name->setNumberOfLines(0);
      name->setTextAlignment(NSTextAlignment::Center);
      name->setFont(UIFont::systemFontOfSize(11));
      name->setTextColor(UIColor::whiteColor());
      name->setText(std::string(kMovieTileText) + "\n" + files[i].filename().string());
      name->setUserInteractionEnabled(false);
      cell->addSubview(name);
      cell->setAccessibilityIdentifier("imagePicker.movie." + std::to_string(i));
    } else {
      cell->setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
      // The picture fills the cell it answers for, cut to it, so what is
      // seen is what a tap picks.
      auto thumbnail = UIView::make<UIImageView>(CGRectMake(0, 0, side, side));
      thumbnail->setContentMode(UIViewContentMode::ScaleAspectFill);
      thumbnail->setClipsToBounds(true);
      thumbnail->setUserInteractionEnabled(false);
      cell->addSubview(thumbnail);
      cell->setAccessibilityIdentifier("imagePicker.picture." + std::to_string(i));
    }
    // Bound weakly because the picker holds the cell, and a strong reference back would keep both
    // alive. The index is fixed here, so the button is valid only for this list.
    cell->addAction(UIControlEvents::TouchUpInside,
                    platform::weakBind(this, &UIImagePickerController::pickPictureAtIndex, i));
    grid->addSubview(cell);
    cells_.push_back(cell);
    if (!movie) loadThumbnail(i, pixelSide);
  }
  // Rounds up to count a part-filled last row: 9 files in 4 columns make (9 + 3) / 4 = 3 rows.
  const auto rows = static_cast<CGFloat>((files.size() + kColumns - 1) / kColumns);
  // With cells of 77.5 points, three rows give 2 + 3 * 79.5 = 240.5, the gap below the last row
  // included.
  grid->setContentSize(CGSizeMake(screen.width(), kSpacing + rows * (side + kSpacing)));
}
