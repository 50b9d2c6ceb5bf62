// UIImagePickerController: the screen that lets the user choose a picture,
// presented by the app's screens.
//
// The desktop has no camera or photo album: the camera is available only
// when the device says so (UIDevice), and either source shows the
// pictures (PNG, JPEG, GIF) of the folder named by the setting
// "imagePickerFolder" as a grid with a cancel button. Each cell shows its
// picture cropped to the cell (aspect fill): thumbnails are decoded at the
// cell's size on the global dispatch queue, never at the photo's full size,
// and posted back to the main loop while the picker lives. A folder that is
// unset, missing or without pictures says so in place of the grid. A
// picture smaller than its cell shows at its own size, centred, rather than
// blown up. A tap on a picture (or pickPictureAtIndex from the UI driver)
// reports it to the delegate with the original picture and, when editing is
// allowed, the edited one (the centred square, as the phone's default crop
// gives). A file that cannot be decoded (damaged, or no picture behind its
// name) says kUnreadableTileText in its cell; a tap on it shows the toast
// kUnreadableToast over the grid and reports nothing, so no caller ever gets
// it. Where the picker's media types take movies too (setMediaTypes with
// kUTTypeMovie), the folder's movies (MOV, MP4, M4V) join the grid as
// cells that name them; a tap hands the delegate a copy of the movie in
// the app's tmp folder, as the phone hands over its export, which the
// receiver may move or delete. Tests inject a picture with
// pickImageForTesting() or cancel with cancelForTesting(). The delegate
// dismisses the picker, as on the phone.
//
// Ownership: shared like any controller; the delegate is weak. Thread: main.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIImage;
class UIImagePickerController;

enum class UIImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// Media types a picker offers and a pick reports.
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";

// What a pick reports: a picture (with the edited one where editing is
// allowed) or a movie's file.
struct UIImagePickerMediaInfo {
  std::string mediaType = kUTTypeImage;
  std::shared_ptr<UIImage> originalImage;
  std::shared_ptr<UIImage> editedImage;
  std::filesystem::path mediaURL;
};

class UIImagePickerControllerDelegate {
 public:
  virtual ~UIImagePickerControllerDelegate() = default;
  virtual void didFinishPickingMediaWithInfo(UIImagePickerController&,
                                             const UIImagePickerMediaInfo&) {}
  virtual void imagePickerControllerDidCancel(UIImagePickerController&) {}
};

class UIImagePickerController : public UIViewController {
 public:
  static constexpr const char* kFolderSetting = "imagePickerFolder";
  static constexpr const char* kNoFolderText =
      "没有可选的照片\n请在设置 imagePickerFolder 中指定照片文件夹";
  static constexpr const char* kEmptyFolderText = "照片文件夹中没有照片";
  static constexpr int kColumns = 4;
  static constexpr const char* kUnreadableTileText = "无法读取";
  static constexpr const char* kMovieTileText = "视频";
  static constexpr const char* kUnreadableToast = "图片无法读取";
  static constexpr double kToastDuration = 1.5;

  UIImagePickerController();
  ~UIImagePickerController() override;

  UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIImagePickerControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  // kUTTypeImage alone at first. A change lists the folder again; the grid
  // follows at the next showing.
  void setMediaTypes(std::vector<std::string> types);

  // The pictures (and, where movies are offered, the movies) the grid
  // offers, by file name.
  const std::vector<std::filesystem::path>& pictureFiles();
  // Picks the picture file at `index`; false when there is none or it
  // cannot be decoded (then its cell says so and the toast shows). A movie
  // there is handed over as a copy; false when it cannot be copied.
  bool pickPictureAtIndex(std::size_t index);
  // Whether the file at `index` is known to be no readable picture.
  bool isUnreadableAtIndex(std::size_t index) const;

  void pickImageForTesting(const std::shared_ptr<UIImage>& image);
  void cancelForTesting();

  // The centred square of `image` (the image itself when already square).
  static std::shared_ptr<UIImage> centredSquare(const std::shared_ptr<UIImage>& image);
  // The picture of `file` cut to the proportions of `pixels` about its centre,
  // decoded no larger than needed to cover them; none when the file is no
  // picture. Any thread.
  static std::shared_ptr<UIImage> thumbnailOfFile(const std::filesystem::path& file, int pixelWidth,
                                                  int pixelHeight);

  // Thumbnails asked for and not yet shown.
  std::size_t pendingThumbnailCount() const { return pendingThumbnails_; }

  void loadView() override;

 private:
  // Finds the grid's cells (tests/support).
  friend class UIImagePickerControllerTestApi;

  void finishPicking(const std::shared_ptr<UIImage>& image);
  bool pickMovie(std::size_t index);
  bool offersMovies() const;
  void cancel();
  void loadThumbnail(std::size_t index, int pixelSide);
  void showThumbnail(std::size_t index, const std::filesystem::path& file,
                     const std::shared_ptr<UIImage>& thumbnail);
  void markUnreadable(std::size_t index);
  void showUnreadableToast();

  UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
  std::vector<std::string> mediaTypes_{kUTTypeImage};
  std::vector<std::filesystem::path> files_;
  bool filesListed_ = false;
  std::vector<std::shared_ptr<UIView>> cells_;
  std::vector<bool> unreadable_;
  std::size_t pendingThumbnails_ = 0;
  // Read by queued thumbnail jobs: once the picker has gone they skip the work.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
