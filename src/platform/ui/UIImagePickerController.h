// UIImagePickerController: the screen that lets the user choose a picture,
// presented by the app's screens.
//
// The desktop has no camera or photo album: the camera is available only
// when the setting "cameraAvailable" says so, and either source shows the
// pictures (PNG, JPEG, GIF) of the folder named by the setting
// "imagePickerFolder" as a grid with a cancel button. A tap on a picture
// (or pickPictureAtIndex from the UI driver) reports it to the delegate
// with the original picture and, when editing is allowed, the edited one
// (the centred square, as the phone's default crop gives). Tests inject a
// picture with pickImageForTesting() or cancel with cancelForTesting().
// The delegate dismisses the picker, as on the phone.
//
// Ownership: shared like any controller; the delegate is weak. Thread: main.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIImage;
class UIImagePickerController;

enum class UIImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// Keys of the picked media's info.
inline constexpr const char* UIImagePickerControllerOriginalImage =
    "UIImagePickerControllerOriginalImage";
inline constexpr const char* UIImagePickerControllerEditedImage =
    "UIImagePickerControllerEditedImage";

using UIImagePickerMediaInfo = std::map<std::string, std::shared_ptr<UIImage>>;

class UIImagePickerControllerDelegate {
 public:
  virtual ~UIImagePickerControllerDelegate() = default;
  virtual void didFinishPickingMediaWithInfo(UIImagePickerController&,
                                             const UIImagePickerMediaInfo&) {}
  virtual void imagePickerControllerDidCancel(UIImagePickerController&) {}
};

class UIImagePickerController : public UIViewController {
 public:
  static constexpr const char* kCameraAvailableSetting = "cameraAvailable";
  static constexpr const char* kFolderSetting = "imagePickerFolder";

  UIImagePickerController();
  ~UIImagePickerController() override;

  static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);

  UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIImagePickerControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // The pictures the grid offers, by file name.
  const std::vector<std::filesystem::path>& pictureFiles();
  // Picks the picture file at `index`; false when there is none or it is no picture.
  bool pickPictureAtIndex(std::size_t index);

  void pickImageForTesting(const std::shared_ptr<UIImage>& image);
  void cancelForTesting();

  // The centred square of `image` (the image itself when already square).
  static std::shared_ptr<UIImage> centredSquare(const std::shared_ptr<UIImage>& image);

  void loadView() override;

 private:
  void finishPicking(const std::shared_ptr<UIImage>& image);
  void cancel();

  UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
  std::vector<std::filesystem::path> files_;
  bool filesListed_ = false;
};
