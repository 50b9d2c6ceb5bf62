// UploadDAO: the data-access object of the picture upload. uploadImgData()
// sends one picture with the server function "uploadImage" and reports to
// its delegate (the upload manager): finish with the stored pictures in
// dataArr(), or fail. Every send starts with a reload, so a new picture
// silences the one under way and dataArr() holds the last reply's results.
//
// The loading box "上传中..." is the kit's, which lives above this layer:
// the application installs its maker with setLoadingBoxMaker(). Without a
// maker or a host (viewInDelegate() is none without a root controller) the
// picture goes without a box.
//
// The road to a remote address (an object store that keeps a file under
// the address's path as its key) checks its arguments and transfers
// nothing: the app talks only to its application server. Incomplete
// arguments are announced as a picture without bytes is.
//
// Ownership: shared (std::make_shared), owned by the upload manager, its
// delegate (held weakly). It owns its TLZNetwork. Thread: main.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLAnimatingView;
class TLZNetwork;
class UIView;

// Posted (object: the data-access object) for a picture without bytes, and
// for a remote-address send with incomplete arguments.
inline constexpr const char* kUploaderNotificationFailed = "kUploader_Notification_Failed";
inline constexpr const char* kUploadImageFunctionId = "uploadImage";
inline constexpr const char* kUploadLoadingText = "上传中...";

class UploadDAO : public TLBaseDAO {
 public:
  // Places a started-later loading box with `text` on `host` and returns it.
  using LoadingBoxMaker =
      std::function<std::shared_ptr<TLAnimatingView>(UIView& host, const std::string& text)>;

  UploadDAO();
  ~UploadDAO() override;

  static void setLoadingBoxMaker(LoadingBoxMaker maker);

  void uploadImgData(const std::string& bytes);
  // The remote-address road: bytes, or the file at `path`, as `contentType`
  // to `url`, whose path is the object's key.
  void uploadData(const std::string& bytes, const std::string& contentType, const std::string& url);
  void uploadFile(const std::filesystem::path& path, const std::string& contentType,
                  const std::string& url);
  // True when `url` is a web address, `objKey` and `contentType` are
  // given; otherwise the send fails. Either way nothing is transferred.
  bool readyUploadToRemoteURL(const std::string& url, const std::string& objKey,
                              const std::string& contentType);
  // Sets the reloading flag, clears hasMore and loadingData, goes back to
  // page 1 and ends the call under way without a report.
  void reloadData() override;
  void cancel() override;
  void didFinishRequestWithComponents(const nlohmann::json& reply,
                                      const std::optional<NSError>& error);

 private:
  void announceFailedSend();

  std::shared_ptr<TLZNetwork> network_;
};
