// UploadManager: the one picture upload of the process. A screen hands it
// files; it sends them one after the other through its UploadDAO and posts
// "UploadManager_Notification_Success" (object: an UploadViewName with the
// upload's viewName; user info: the stored pictures, one {"url": …} per
// file in upload order, read back with resultsOf()) or
// "UploadManager_Notification_Fail" (no object, no user info).
//
// One upload at a time: a new one ends the one under way silently. Every
// file is checked, and given as a path read, before anything is sent. Only
// files given as bytes or as a path with fileType 0 are sent. The road to a
// remote address (uploadFile(file, url)) transfers nothing: the app talks
// only to its application server; incomplete arguments fail the upload.
//
// Ownership: shared; sharedUploadManager() makes it on first use (a
// platform::SharedObject). It owns its UploadDAO and is that object's
// delegate (held weakly). Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"

class NSNotification;
class UploadDAO;
class UploadFileModel;
class UploadResultModel;

inline constexpr const char* kUploadManagerNotificationSuccess =
    "UploadManager_Notification_Success";
inline constexpr const char* kUploadManagerNotificationFail = "UploadManager_Notification_Fail";
inline constexpr const char* kUploadManagerResultsKey = "UploadManager_Ntf_UserInfo_Results_Key";

// The object of the success notification: the text the upload was started with.
class UploadViewName : public NSObject {
 public:
  explicit UploadViewName(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class UploadManager : public NSObject, public DAODelegate {
 public:
  using Files = std::vector<std::shared_ptr<UploadFileModel>>;
  using Results = std::vector<std::shared_ptr<UploadResultModel>>;

  static std::shared_ptr<UploadManager> sharedUploadManager();
  ~UploadManager() override;

  // Starts an upload whose success notification carries viewName "".
  void uploadFileWithModels(const Files& files);
  void uploadFileWithModels(const Files& files, const std::string& viewName);
  void cancel();
  // The remote-address road: the file, by its bytes or its path, as its
  // contentType to `url`. Nothing is sent; without a file, its bytes or
  // path, its content type or a web address, the upload fails.
  void uploadFile(const std::shared_ptr<UploadFileModel>& file, const std::string& url);
  // Ends the call under way without a report and forgets the upload.
  void cancelCurrentUpload();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  // The viewName of a success notification; none for another notification.
  static std::optional<std::string> viewNameOf(const NSNotification& notification);
  // The stored pictures of a success notification, in upload order.
  static Results resultsOf(const NSNotification& notification);

  const std::shared_ptr<UploadDAO>& uploadDAO() const { return uploadDAO_; }
  std::uint64_t totalFileLength() const { return totalFileLength_; }
  // Never advanced: the upload reports no progress.
  std::uint64_t hasSendFileLength() const { return hasSendFileLength_; }
  const Files& needUploadFiles() const { return needUploadFiles_; }
  std::int64_t loadedFileNum() const { return loadedFileNum_; }
  const std::string& viewName() const { return viewName_; }

 private:
  UploadManager();
  void sendNextFile();
  // The data-access object's failed-send announcement fails the upload.
  void observeFailedSends();
  void failUpload();
  void forgetUpload();

  std::shared_ptr<UploadDAO> uploadDAO_;
  std::uint64_t totalFileLength_ = 0;
  std::uint64_t hasSendFileLength_ = 0;
  Files needUploadFiles_;
  // The bytes of each file, taken when the upload starts.
  std::vector<std::string> fileBytes_;
  // Each file's stored pictures, gathered as its report arrives.
  Results results_;
  std::int64_t loadedFileNum_ = 0;
  std::string viewName_;
};
