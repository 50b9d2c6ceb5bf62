/*
 * Carries one photo from a form's request to a stored address through a chain of callbacks.
 * attachPhoto raises a sheet, the sheet's answer opens a picker, the picker's dismissal starts the
 * upload, and a notification from the upload manager ends it. The object joins the notification
 * centre in make() and leaves it in the destructor. pending_ ties the two ends together: upload()
 * sets it, and the success or failure handler clears it once the view name matches.
 */
#include "ui/TLPhotoAttach.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLViewController.h"
#include "net/TLUtil.h"
#include "net/UploadFileModel.h"
#include "net/UploadManager.h"
#include "net/UploadResultModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIImageTLCategory.h"

std::shared_ptr<TLPhotoAttach> TLPhotoAttach::make(const std::weak_ptr<TLViewController>& owner,
                                                   Options options, Attached attached) {
  // The constructor is private, so std::make_shared cannot reach it and the object is created with
  // new. The observers are added after that, not in the constructor, because the centre is handed
  // the shared_ptr, which does not exist until construction has finished.
  std::shared_ptr<TLPhotoAttach> made(
      new TLPhotoAttach(owner, std::move(options), std::move(attached)));
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(made, kUploadManagerNotificationSuccess,
                     platform::weakBind(*made, &TLPhotoAttach::uploadSucceeded));
  center.addObserver(made, kUploadManagerNotificationFail,
                     platform::weakBind(*made, &TLPhotoAttach::uploadFailed));
  return made;
}

TLPhotoAttach::TLPhotoAttach(const std::weak_ptr<TLViewController>& owner, Options options,
                             Attached attached)
    : owner_(owner), options_(std::move(options)), attached_(std::move(attached)) {}

TLPhotoAttach::~TLPhotoAttach() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool TLPhotoAttach::cameraOffered() {
  return TLUtil.isCameraUsable();
}

void TLPhotoAttach::attachPhoto(std::size_t photosHeld) {
  auto owner = owner_.lock();
  if (!owner) return;
  if (const auto& view = owner->view()) view->endEditing(true);
  // The count is what the form holds before this pick: with 2 the sheet still opens for a third
  // photo, with 3 the limit text is shown instead.
  if (photosHeld >= kMaxPhotos) {
    showLoadedFailedView(*owner, std::string(kLimitText));
    return;
  }
  std::vector<std::string> sources;
  if (cameraOffered()) sources.emplace_back(kCameraTitle);
  sources.emplace_back(kLibraryTitle);
  auto sheet =
      UIView::make<UIActionSheet>("", weakSelf<TLPhotoAttach>(), kCancelTitle, "", sources);
  sheet->showInView(owner->view());
}

void TLPhotoAttach::clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) {
  // By title: the indexes move with the sheet's buttons.
  const auto title = sheet.buttonTitleAtIndex(buttonIndex);
  // The cancel button's title matches neither source, so cancelling falls through and opens
  // nothing.
  if (title == kCameraTitle) {
    showImagePicWithType(UIImagePickerControllerSourceType::Camera);
  } else if (title == kLibraryTitle) {
    showImagePicWithType(UIImagePickerControllerSourceType::PhotoLibrary);
  }
}

void TLPhotoAttach::showImagePicWithType(UIImagePickerControllerSourceType source) {
  // The desktop has no camera unless configured, and a form that needs a
  // photo must still reach the library: only the camera itself is tested.
  if (source == UIImagePickerControllerSourceType::Camera && !TLUtil.isCameraUsable()) {
    TLUtil.showYesNoAlert(kCameraAlertText);
    return;
  }
  auto app = TLAppDelegate::shared();
  auto root = app ? app->rootVC() : nullptr;
  if (!root) return;
  auto picker = std::make_shared<UIImagePickerController>();
  picker->setDelegate(weakSelf<TLPhotoAttach>());
  picker->setAllowsEditing(true);
  picker->setSourceType(source);
  root->presentViewController(picker, true);
}

void TLPhotoAttach::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                  const UIImagePickerMediaInfo& info) {
  // The original, not the edited square: the whole photo goes.
  std::shared_ptr<UIImage> image;
  // Without an original the image stays null: the picker is still dismissed, but nothing is
  // uploaded.
  if (info.originalImage) {
    image = photographImage(UIScreen::mainScreen()->bounds().size.height, info.originalImage);
  }
  // The block holds this object weakly, so if the form lets go of it while the picker is closing,
  // the picture is dropped and no upload starts.
  picker.dismissViewControllerAnimated(true, [weak = weakSelf<TLPhotoAttach>(), image] {
    if (auto self = weak.lock(); self && image) self->upload(image);
  });
}

void TLPhotoAttach::imagePickerControllerDidCancel(UIImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

void TLPhotoAttach::upload(const std::shared_ptr<UIImage>& image) {
  auto bytes = UIImageJPEGRepresentation(*image, kJPEGQuality);
  auto file = UploadFileModel::modelWithBytes(std::move(bytes));
  // uploadSucceeded accepts a first result of type 0 and ignores others, so this value and that
  // test must change together.
  file->setFileType(0);
  file->setFileName(kFileName);
  // The size is counted from the bytes the model now holds, since the local buffer has been moved
  // from. std::get throws if the model holds something other than a string.
  file->setFileSize(static_cast<std::int64_t>(std::get<std::string>(file->file()).size()));
  // Pending first: a file the manager refuses fails inside the call.
  pending_ = true;
  UploadManager::sharedUploadManager()->uploadFileWithModels({file}, options_.viewName);
}

void TLPhotoAttach::uploadSucceeded(const NSNotification& note) {
  if (!pending_ || UploadManager::viewNameOf(note) != options_.viewName) return;
  // Cleared before the results are examined: an answer with no usable address still ends this
  // upload, and a repeated notification is then ignored.
  pending_ = false;
  const auto results = UploadManager::resultsOf(note);
  if (results.empty() || !results.front() || results.front()->fileType() != 0) return;
  const auto& url = results.front()->fileUrl();
  if (url && attached_) attached_(*url);
}

void TLPhotoAttach::uploadFailed() {
  // The failure names nobody: while another screen's upload runs, the
  // manager carries that screen's name.
  if (!pending_ || UploadManager::sharedUploadManager()->viewName() != options_.viewName) return;
  pending_ = false;
  if (auto owner = owner_.lock()) showLoadedFailedView(*owner, options_.failureText);
}
