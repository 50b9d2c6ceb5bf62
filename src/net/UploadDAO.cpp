/*
 * Sends one picture as base64 text inside a JSON request and turns the reply into result models
 * for the delegate. A send first resets everything through reloadData(), then raises the loading
 * flag, builds the setup and starts the network object. The reply returns through a lambda that
 * holds only weak references and passes it to didFinishRequestWithComponents(). Input that cannot
 * be sent is announced by notification instead of a delegate report, and the remote-address
 * methods share that announcement.
 */
#include "net/UploadDAO.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "net/NSDataBase64Additions.h"
#include "net/TLAnimatingView.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "net/UploadResultModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIView.h"

namespace {

// Built on first use, so a maker can be installed however early; until then it is an empty
// function, which uploadImgData() tests before calling.
UploadDAO::LoadingBoxMaker& loadingBoxMaker() {
  static UploadDAO::LoadingBoxMaker maker;
  return maker;
}

// The key an object store files an upload under: the address's path
// without its leading "/"; empty for an address that is no web address.
std::string objectKeyOf(const std::string& url) {
  const auto address = NSURL::URLWithString(url);
  if (!address || !address->isWebAddress()) return {};
  const std::string& path = address->path();
  // A path of "/a/b.png" gives the key "a/b.png"; a bare "/" gives none, which
  // readyUploadToRemoteURL() refuses.
  return path.empty() || path == "/" ? std::string() : path.substr(path[0] == '/' ? 1 : 0);
}

}  // namespace

UploadDAO::UploadDAO() : network_(TLZNetwork::network()) {}

UploadDAO::~UploadDAO() {
  network_->cancel();
}

void UploadDAO::setLoadingBoxMaker(LoadingBoxMaker maker) {
  loadingBoxMaker() = std::move(maker);
}

void UploadDAO::reloadData() {
  isReloading = true;
  setHasMore(false);
  setLoadingData(false);
  TLBaseDAO::reloadData();
  network_->cancel();
}

void UploadDAO::cancel() {
  reloadData();
}

void UploadDAO::announceFailedSend() {
  // The object lets an observer listen to this sender alone, as the upload manager does.
  NSNotificationCenter::defaultCenter().postNotificationName(kUploaderNotificationFailed,
                                                             sharedSelf());
}

void UploadDAO::uploadImgData(const std::string& bytes) {
  // Comes before the check for bytes, so an empty picture also ends the call under way.
  cancel();
  if (bytes.empty()) return announceFailedSend();
  // "png" whatever the bytes are and the key "fizeBytes" as spelled: the
  // server reads exactly these.
  const nlohmann::json item = {
      {"fileType", "png"}, {"fileSize", bytes.size()}, {"fizeBytes", base64Encoding(bytes)}};
  // Must follow cancel(), whose reload lowers this flag.
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kUploadImageFunctionId);
  setup->setParams({{"imgItems", nlohmann::json::array({item})}});

  // The setup gets the owning pointer and the handler a weak one, so the handler does not keep the
  // box alive.
  std::weak_ptr<TLAnimatingView> box;
  if (const auto host = viewInDelegate(); host && loadingBoxMaker()) {
    auto made = loadingBoxMaker()(*host, kUploadLoadingText);
    box = made;
    setup->setLoading(std::move(made));
  }
  network_->startWithSetup(
      setup,
      [weak = weakSelf<UploadDAO>(), box](const nlohmann::json& reply,
                                          const std::optional<NSError>& error) {
        // Done before the check on the object, so the box goes even when its sender no longer
        // exists.
        if (auto shown = box.lock()) shown->removeFromSuperview();
        if (auto self = weak.lock()) self->didFinishRequestWithComponents(reply, error);
      },
      nullptr);
}

void UploadDAO::didFinishRequestWithComponents(const nlohmann::json& reply,
                                               const std::optional<NSError>& error) {
  setLoadingData(false);
  isReloading = false;
  // Emptied before the outcome is known, so a failed reply leaves no earlier pictures behind.
  dataArr().clear();
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  const nlohmann::json* items =
      reply.is_object() && reply.contains("urlItems") ? &reply.at("urlItems") : nullptr;
  if (items && items->is_array() && !items->empty()) {
    for (const auto& item : *items) dataArr().push_back(UploadResultModel::modelWithDic(item));
    return reportFinish(nullptr);
  }
  // Nothing was added since the clearing above, so "IsEmpty" is always true here.
  reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
}

// --- the remote-address road ---

void UploadDAO::uploadData(const std::string& bytes, const std::string& contentType,
                           const std::string& url) {
  if (bytes.empty()) return announceFailedSend();
  readyUploadToRemoteURL(url, objectKeyOf(url), contentType);
}

void UploadDAO::uploadFile(const std::filesystem::path& path, const std::string& contentType,
                           const std::string& url) {
  std::error_code error;
  // With the error code passed in, a path that cannot be examined counts as no regular file
  // instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return announceFailedSend();
  readyUploadToRemoteURL(url, objectKeyOf(url), contentType);
}

bool UploadDAO::readyUploadToRemoteURL(const std::string& url, const std::string& objKey,
                                       const std::string& contentType) {
  const auto address = NSURL::URLWithString(url);
  if (!address || !address->isWebAddress() || objKey.empty() || contentType.empty()) {
    announceFailedSend();
    return false;
  }
  // Complete, and still not sent: the app talks only to its application
  // server, and no deployment names a store of its own.
  return true;
}
