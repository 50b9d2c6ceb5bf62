/*
 * Runs a list of files through one data-access object, strictly one at a time.
 * uploadFileWithModels() reads every file up front, and sendNextFile() sends the one that
 * loadedFileNum_ points at. Each finish report adds its pictures, advances that index and sends
 * the next file, until the last one posts success. A non-empty needUploadFiles_ marks an upload as
 * running; without it, reports are ignored.
 */
#include "net/UploadManager.h"

#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "net/UploadDAO.h"
#include "net/UploadFileModel.h"
#include "net/UploadResultModel.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"

namespace {

// The bytes a file sends: its own, or its path's content for type 0. None
// for a file that cannot be sent, so the whole upload fails before any call.
std::optional<std::string> bytesToSend(const UploadFileModel& file) {
  // The name is only required to be there: sendNextFile() hands on the bytes alone.
  if (file.fileName().empty() || file.fileType() != 0) return std::nullopt;
  std::string bytes;
  if (const auto* path = std::get_if<std::filesystem::path>(&file.file())) {
    if (!platform::readFile(*path, bytes)) return std::nullopt;
  } else {
    bytes = std::get<std::string>(file.file());
  }
  // Covers an empty file on disk as well as empty bytes.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::shared_ptr<UploadManager> UploadManager::sharedUploadManager() {
  static platform::SharedObject<UploadManager> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make =
          [] {
            // The constructor is private, hence the plain new. The delegate is set here and not in
            // the constructor because it needs a shared pointer to the finished object.
            std::shared_ptr<UploadManager> made(new UploadManager());
            made->uploadDAO_->setDelegate(std::static_pointer_cast<DAODelegate>(made));
            return made;
          },
  });
  return slot.get();
}

UploadManager::UploadManager() : uploadDAO_(std::make_shared<UploadDAO>()) {}
UploadManager::~UploadManager() = default;

void UploadManager::uploadFileWithModels(const Files& files) {
  uploadFileWithModels(files, "");
}

void UploadManager::uploadFileWithModels(const Files& files, const std::string& viewName) {
  // An empty list must not disturb the upload under way, nor its viewName.
  if (files.empty()) {
    NSNotificationCenter::defaultCenter().postNotificationName(kUploadManagerNotificationFail);
    return;
  }
  viewName_ = viewName;
  // Runs before the files are checked, so a list with one unsendable file still ends the upload
  // under way.
  cancelCurrentUpload();

  // Gathered in locals, so a file refused halfway through the list leaves the members cleared.
  std::vector<std::string> bytes;
  std::uint64_t total = 0;
  for (const auto& file : files) {
    auto content = file ? bytesToSend(*file) : std::nullopt;
    if (!content) {
      NSNotificationCenter::defaultCenter().postNotificationName(kUploadManagerNotificationFail);
      return;
    }
    // The size has to be read before the next line moves the content away.
    total += content->size();
    bytes.push_back(std::move(*content));
  }
  needUploadFiles_ = files;
  fileBytes_ = std::move(bytes);
  totalFileLength_ = total;
  loadedFileNum_ = 0;

  // Both the state and the observer must be in place before the first send, which can announce a
  // failure before it returns.
  observeFailedSends();
  sendNextFile();
}

void UploadManager::observeFailedSends() {
  // The data-access object announces a picture without bytes by name; the
  // check above keeps them out, but a send that meets one still fails here.
  auto& center = NSNotificationCenter::defaultCenter();
  // Removed first, so that repeated uploads do not pile up observers and fail one upload several
  // times.
  center.removeObserver(this, kUploaderNotificationFailed);
  center.addObserver(weakSelf(), kUploaderNotificationFailed,
                     platform::weakBind(this, &UploadManager::failUpload), uploadDAO_);
}

void UploadManager::uploadFile(const std::shared_ptr<UploadFileModel>& file,
                               const std::string& url) {
  observeFailedSends();
  const std::string contentType = file ? file->contentType() : std::string();
  // Without a file both pointers are null, and the empty bytes sent below take the ordinary
  // failure path.
  const auto* bytes = file ? std::get_if<std::string>(&file->file()) : nullptr;
  const auto* path = file ? std::get_if<std::filesystem::path>(&file->file()) : nullptr;
  if (path) {
    uploadDAO_->uploadFile(*path, contentType, url);
  } else {
    uploadDAO_->uploadData(bytes ? *bytes : std::string(), contentType, url);
  }
}

void UploadManager::cancel() {
  cancelCurrentUpload();
}

void UploadManager::cancelCurrentUpload() {
  uploadDAO_->cancel();
  forgetUpload();
}

// Leaves viewName_ alone; the next upload overwrites it.
void UploadManager::forgetUpload() {
  needUploadFiles_.clear();
  fileBytes_.clear();
  results_.clear();
  loadedFileNum_ = 0;
  totalFileLength_ = 0;
  hasSendFileLength_ = 0;
}

void UploadManager::sendNextFile() {
  const auto index = static_cast<std::size_t>(loadedFileNum_);
  if (index >= fileBytes_.size()) return;
  uploadDAO_->uploadImgData(fileBytes_[index]);
}

void UploadManager::failUpload() {
  // Cleared before posting, since an observer of the failure may start a new upload at once.
  forgetUpload();
  NSNotificationCenter::defaultCenter().postNotificationName(kUploadManagerNotificationFail);
}

void UploadManager::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Drops a report from another object, or one that arrives after the upload was forgotten.
  if (&dao != uploadDAO_.get() || needUploadFiles_.empty()) return;
  // Taken over now, because handling the next file's reply empties dataArr().
  for (const auto& item : dao.dataArr()) {
    if (auto result = std::dynamic_pointer_cast<UploadResultModel>(item)) {
      results_.push_back(std::move(result));
    }
  }
  // With three files, the first report makes this 1 and sends index 1; the third makes it 3, which
  // ends the upload.
  ++loadedFileNum_;
  if (static_cast<std::size_t>(loadedFileNum_) < needUploadFiles_.size()) {
    sendNextFile();
    return;
  }
  nlohmann::json items = nlohmann::json::array();
  for (const auto& result : results_) {
    // A picture without an address keeps its place in the list with a null "url".
    items.push_back({{"url", result->fileUrl() ? nlohmann::json(*result->fileUrl()) : nullptr}});
  }
  // A copy of its own, so an upload started by an observer cannot change the name this
  // notification carries.
  auto name = std::make_shared<UploadViewName>(viewName_);
  forgetUpload();
  // An observer may start the next upload right here: the state is clear.
  NSNotificationCenter::defaultCenter().postNotificationName(
      kUploadManagerNotificationSuccess, name, {{kUploadManagerResultsKey, items}});
}

void UploadManager::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != uploadDAO_.get() || needUploadFiles_.empty()) return;
  failUpload();
}

std::optional<std::string> UploadManager::viewNameOf(const NSNotification& notification) {
  if (notification.name() != kUploadManagerNotificationSuccess) return std::nullopt;
  const auto name = std::dynamic_pointer_cast<UploadViewName>(notification.object());
  if (!name) return std::nullopt;
  return name->text();
}

UploadManager::Results UploadManager::resultsOf(const NSNotification& notification) {
  Results results;
  if (notification.name() != kUploadManagerNotificationSuccess) return results;
  const auto& info = notification.userInfo();
  if (!info.is_object() || !info.contains(kUploadManagerResultsKey)) return results;
  const auto& items = info.at(kUploadManagerResultsKey);
  if (!items.is_array()) return results;
  // The items have the "url" key of the server's own, so the same model reader serves both.
  for (const auto& item : items) results.push_back(UploadResultModel::modelWithDic(item));
  return results;
}
