// TLWebImageDownloader: fetches one picture URL with one GET (15 s, never
// from a local cache), optionally reporting partial pictures while the bytes
// arrive, and hands the finished bytes to the decoder. The bytes are decoded
// on the decoder's workers, partial pictures at most every
// kPartialInterval seconds (the run loop's clock) and one at a time, so the
// main thread only receives pictures. Announces each transfer with the start
// and stop notifications.
//
// Ownership: the caller (the image manager) owns it by shared_ptr; the
// delegate and the requesting view are held weakly; a running decode job
// keeps the downloader alive until it reports; cancel() drops it. The platform client refuses
// schemes other than http/https (redirects too), bounds redirects and caps
// the reply size; the incremental decoder refuses oversized pixel headers.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/net/HTTPError.h"
#include "ui/TLWebImageDecoder.h"

class ImageDecoder;
class TLWebImageDownloader;
class UIImage;
class UIView;
namespace platform {
class HTTPClient;
class HTTPRequest;
class WorkOperation;
}  // namespace platform

inline constexpr const char* TLWebImageDownloadStartNotification =
    "TLWebImageDownloadStartNotification";
inline constexpr const char* TLWebImageDownloadStopNotification =
    "TLWebImageDownloadStopNotification";

// The activity indicator the downloader looks up by name, and the selector
// keys it asks of it.
inline constexpr const char* kTLNetworkActivityIndicatorClassName = "TLNetworkActivityIndicator";
inline constexpr const char* kSharedActivityIndicatorSelector = "sharedActivityIndicator";
inline constexpr const char* kStartActivitySelector = "startActivity";
inline constexpr const char* kStopActivitySelector = "stopActivity";

class TLWebImageDownloaderDelegate {
 public:
  virtual ~TLWebImageDownloaderDelegate() = default;
  // The body is complete; the decoded picture follows.
  virtual void imageDownloaderDidFinish(TLWebImageDownloader& /*downloader*/) {}
  // Whether partial pictures are wanted at all (decoding them costs).
  virtual bool answersPartialImages() const { return false; }
  virtual void didUpdatePartialImage(TLWebImageDownloader& /*downloader*/,
                                     const std::shared_ptr<UIImage>& /*image*/) {}
  // None when the bytes are no picture.
  virtual void didFinishWithImage(TLWebImageDownloader& /*downloader*/,
                                  const std::shared_ptr<UIImage>& /*image*/) {}
  virtual void didFailWithError(TLWebImageDownloader& /*downloader*/,
                                const std::optional<platform::HTTPError>& /*error*/) {}
};

class TLWebImageDownloader : public NSObject, public TLWebImageDecoderDelegate {
 public:
  static constexpr double kTimeOutSeconds = 15;
  // A body shorter than announced.
  static constexpr long kShortBodyErrorCode = -3007;
  // The least time between the starts of two partial decodes of a picture.
  static constexpr double kPartialInterval = 0.3;

  // A new downloader, already started, on `client` (the shared one when none).
  static std::shared_ptr<TLWebImageDownloader> downloaderWithURL(
      std::string url, const std::weak_ptr<TLWebImageDownloaderDelegate>& delegate,
      std::shared_ptr<NSObject> userInfo = nullptr, bool lowPriority = false,
      std::shared_ptr<platform::HTTPClient> client = nullptr, bool progressive = false);
  // Kept for callers; the client bounds concurrency itself.
  static void setMaxConcurrentDownloads(int) {}

  TLWebImageDownloader();
  ~TLWebImageDownloader() override;

  void start();
  // Ends a running transfer silently (the stop notification is posted) and
  // drops its decoding, also once the bytes are all in: nothing more is
  // reported.
  void cancel();

  const std::string& url() const { return url_; }
  void setURL(std::string url) { url_ = std::move(url); }
  std::weak_ptr<TLWebImageDownloaderDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<TLWebImageDownloaderDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<NSObject>& userInfo() const { return userInfo_; }
  void setUserInfo(std::shared_ptr<NSObject> info) { userInfo_ = std::move(info); }
  bool lowPriority() const { return lowPriority_; }
  void setLowPriority(bool v) { lowPriority_ = v; }
  bool progressive() const { return progressive_; }
  void setProgressive(bool v) { progressive_ = v; }
  // The view the picture is for: its frame, read when the decode is queued,
  // bounds the decoded picture to twice its size.
  void setImageView(std::weak_ptr<UIView> view) { imageView_ = std::move(view); }
  const std::string& imageData() const { return imageData_; }
  bool isRunning() const { return connection_ != nullptr; }

  void didFinishDecodingImage(TLWebImageDecoder& decoder, const std::shared_ptr<UIImage>& image,
                              const std::shared_ptr<NSObject>& userInfo, bool partial) override;

 private:
  void didReceiveResponse();
  void didReceiveData(platform::HTTPRequest& request, std::string_view bytes);
  void didFinishLoading();
  void didFail(platform::HTTPRequest& request);
  void endConnection();
  void endPartialDecoding();
  void decodePartialImage();
  CGSize viewBox() const;

  std::string url_;
  std::weak_ptr<TLWebImageDownloaderDelegate> delegate_;
  std::shared_ptr<NSObject> userInfo_;
  bool lowPriority_ = false;
  bool progressive_ = false;
  std::weak_ptr<UIView> imageView_;
  std::shared_ptr<platform::HTTPClient> client_;
  std::shared_ptr<platform::HTTPRequest> connection_;
  std::string imageData_;
  std::uint64_t expectedSize_ = 0;
  // The partial pictures: the incremental decoder (fed on the workers, one
  // job at a time), how many bytes it has been given, the running job, when
  // the last one started, and the wait for the next.
  std::shared_ptr<ImageDecoder> partialDecoder_;
  std::size_t partialFed_ = 0;
  std::shared_ptr<platform::WorkOperation> partialJob_;
  double partialStarted_ = 0;
  std::optional<std::uint64_t> partialWait_;
  std::shared_ptr<platform::WorkOperation> decodeJob_;
  // The decoder of the jobs, held weakly: cancelling never makes one.
  std::weak_ptr<TLWebImageDecoder> decoder_;
};
