#include "platform/ui/UIImagePickerController.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"

namespace {

// A folder of holiday photos must not stall the screen: the grid stops here.
constexpr std::size_t kMaxPictures = 200;
constexpr CGFloat kBarHeight = 64;
constexpr int kColumns = 4;
constexpr CGFloat kSpacing = 2;

bool isPictureName(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}

std::shared_ptr<UIImage> loadPicture(const std::filesystem::path& path) {
  std::string bytes;
  if (!platform::readFile(path, bytes)) return nullptr;
  return UIImage::imageWithData(bytes);
}

}  // namespace

UIImagePickerController::UIImagePickerController() = default;
UIImagePickerController::~UIImagePickerController() = default;

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
  if (type == UIImagePickerControllerSourceType::Camera) {
    return platform::Settings::shared().flag(kCameraAvailableSetting).value_or(false);
  }
  return true;
}

const std::vector<std::filesystem::path>& UIImagePickerController::pictureFiles() {
  if (filesListed_) return files_;
  filesListed_ = true;
  const auto folder = platform::Settings::shared().text(kFolderSetting);
  if (!folder || folder->empty()) return files_;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureName(it->path())) files_.push_back(it->path());
  }
  if (ec) platform::log("image picker: cannot list " + *folder + ": " + ec.message());
  std::sort(files_.begin(), files_.end());
  if (files_.size() > kMaxPictures) files_.resize(kMaxPictures);
  return files_;
}

bool UIImagePickerController::pickPictureAtIndex(std::size_t index) {
  const auto& files = pictureFiles();
  if (index >= files.size()) return false;
  auto image = loadPicture(files[index]);
  if (!image) return false;
  finishPicking(image);
  return true;
}

void UIImagePickerController::pickImageForTesting(const std::shared_ptr<UIImage>& image) {
  finishPicking(image);
}

void UIImagePickerController::cancelForTesting() {
  cancel();
}

void UIImagePickerController::finishPicking(const std::shared_ptr<UIImage>& image) {
  if (!image) return;
  UIImagePickerMediaInfo info{{UIImagePickerControllerOriginalImage, image}};
  if (allowsEditing_) info[UIImagePickerControllerEditedImage] = centredSquare(image);
  if (auto delegate = delegate_.lock()) delegate->didFinishPickingMediaWithInfo(*this, info);
}

void UIImagePickerController::cancel() {
  if (auto delegate = delegate_.lock()) delegate->imagePickerControllerDidCancel(*this);
}

std::shared_ptr<UIImage> UIImagePickerController::centredSquare(
    const std::shared_ptr<UIImage>& image) {
  if (!image || image->pixelWidth() == image->pixelHeight()) return image;
  const int side = std::min(image->pixelWidth(), image->pixelHeight());
  const int x0 = (image->pixelWidth() - side) / 2;
  const int y0 = (image->pixelHeight() - side) / 2;
  const auto& source = image->pixels();
  const auto rowBytes = static_cast<std::size_t>(image->pixelWidth()) * 4;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y) {
    const auto from =
        source.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y0 + y) * rowBytes +
                                                     static_cast<std::size_t>(x0) * 4);
    std::copy(from, from + side * 4,
              pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * side * 4));
  }
  return std::make_shared<UIImage>(side, side, std::move(pixels), image->scale(),
                                   image->imageOrientation());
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
  const CGFloat side = (screen.width() - kSpacing * (kColumns + 1)) / kColumns;
  const auto& files = pictureFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto column = static_cast<CGFloat>(i % kColumns);
    const auto row = static_cast<CGFloat>(i / kColumns);
    auto cell = UIButton::buttonWithType(UIButtonType::Custom);
    cell->setFrame(CGRectMake(kSpacing + column * (side + kSpacing),
                              kSpacing + row * (side + kSpacing), side, side));
    cell->setImage(loadPicture(files[i]), UIControlState::Normal);
    cell->setAccessibilityIdentifier("imagePicker.picture." + std::to_string(i));
    cell->addAction(UIControlEvents::TouchUpInside,
                    platform::weakBind(this, &UIImagePickerController::pickPictureAtIndex, i));
    grid->addSubview(cell);
  }
  const auto rows = static_cast<CGFloat>((files.size() + kColumns - 1) / kColumns);
  grid->setContentSize(CGSizeMake(screen.width(), kSpacing + rows * (side + kSpacing)));
}
