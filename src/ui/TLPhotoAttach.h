// TLPhotoAttach: the way a form attaches a photo. On the owner's request the
// keyboard goes and, below the photo limit, a titleless sheet offers
// "图片上传" (camera, only when there is one: cameraOffered()) and
// "本地上传" (library); the chosen source opens the
// platform's image picker from the application's root screen, editing
// allowed. The picked original is reduced to the screen height
// (photographImage), the picker dismissed, and once it has gone the picture
// is uploaded as one JPEG of quality 0.5 named "snapshot.png" under the
// owner's view name. The stored address goes to the owner's block; a
// failure shows the owner's text in its failure box.
//
// Only the owner's own upload counts: a success is taken only while this
// attach has an upload pending and only under its view name; a failure only
// while pending and while the upload manager still carries that name, so
// another screen's results change nothing here. A new pick ends an earlier
// upload still on its way (the upload manager runs one at a time).
//
// Every screen that attaches photos follows one rule: the camera is offered
// only where there is one, and the library always opens (the desktop's
// album is a folder, with or without a camera). The camera test still
// guards a camera asked for directly.
//
// Ownership: shared (make()), held by its screen; it holds the screen
// weakly and is the weak delegate of its sheet and picker. Thread: main.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"

class NSNotification;
class TLViewController;
class UIImage;

class TLPhotoAttach : public NSObject,
                      public UIActionSheetDelegate,
                      public UIImagePickerControllerDelegate {
 public:
  static constexpr std::size_t kMaxPhotos = 3;
  static constexpr const char* kLimitText = "您最多只能上传3张照片哦";
  static constexpr const char* kCameraTitle = "图片上传";
  static constexpr const char* kLibraryTitle = "本地上传";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kCameraAlertText =
      "您的相机功能好像有问题哦~\n去“设置>隐私>相机”开启一下吧";
  static constexpr const char* kUploadFailedText = "图片上传失败";
  static constexpr const char* kFileName = "snapshot.png";
  static constexpr double kJPEGQuality = 0.5;

  struct Options {
    // The upload's name, the owner's own (a screen's class name).
    std::string viewName;
    // Shown in the owner's failure box when the upload fails.
    std::string failureText = kUploadFailedText;
  };
  using Attached = std::function<void(const std::string& imageUrl)>;

  static std::shared_ptr<TLPhotoAttach> make(const std::weak_ptr<TLViewController>& owner,
                                             Options options, Attached attached);
  ~TLPhotoAttach() override;

  // Whether a screen offers to take a photo with the camera.
  static bool cameraOffered();

  // The owner's add button, with the number of photos it holds.
  void attachPhoto(std::size_t photosHeld);
  // The camera test, then the picker on `source` from the root screen.
  void showImagePicWithType(UIImagePickerControllerSourceType source);

  bool uploadPending() const { return pending_; }
  const std::string& viewName() const { return options_.viewName; }

  void clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) override;
  void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                     const UIImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(UIImagePickerController& picker) override;

 private:
  TLPhotoAttach(const std::weak_ptr<TLViewController>& owner, Options options, Attached attached);
  void upload(const std::shared_ptr<UIImage>& image);
  void uploadSucceeded(const NSNotification& note);
  void uploadFailed();

  std::weak_ptr<TLViewController> owner_;
  Options options_;
  Attached attached_;
  bool pending_ = false;
};
