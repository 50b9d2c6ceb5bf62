#include "ui/TLWebImageDownloader.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/UIView.h"

namespace {

void post(const char* name) {
  NSNotificationCenter::defaultCenter().postNotificationName(name);
}

}  // namespace

std::shared_ptr<TLWebImageDownloader> TLWebImageDownloader::downloaderWithURL(
    std::string url, const std::weak_ptr<TLWebImageDownloaderDelegate>& delegate,
    std::shared_ptr<NSObject> userInfo, bool lowPriority,
    std::shared_ptr<platform::HTTPClient> client, bool progressive) {
  auto downloader = std::make_shared<TLWebImageDownloader>();
  downloader->url_ = std::move(url);
  downloader->delegate_ = delegate;
  downloader->userInfo_ = std::move(userInfo);
  downloader->lowPriority_ = lowPriority;
  downloader->progressive_ = progressive;
  downloader->client_ = client ? std::move(client) : platform::HTTPClient::shared();
  downloader->start();
  return downloader;
}

TLWebImageDownloader::TLWebImageDownloader() = default;

TLWebImageDownloader::~TLWebImageDownloader() {
  if (connection_) connection_->cancel();
}

void TLWebImageDownloader::start() {
  if (connection_) return;
  if (!client_) client_ = platform::HTTPClient::shared();
  auto request = platform::HTTPRequest::requestWithURL(url_);
  request->setTimeOutSeconds(kTimeOutSeconds);
  // Pictures always come from the server, never from a cache on the way.
  request->addRequestHeader("Cache-Control", "no-cache");
  std::weak_ptr<TLWebImageDownloader> weak = sharedSelf<TLWebImageDownloader>();
  request->setHeadersReceivedBlock(
      platform::weakBind(this, &TLWebImageDownloader::didReceiveResponse));
  request->setDataReceivedBlock([weak](platform::HTTPRequest&, std::string_view bytes) {
    if (auto self = weak.lock()) self->didReceiveData(bytes);
  });
  request->setCompletionBlock(platform::weakBind(this, &TLWebImageDownloader::didFinishLoading));
  request->setFailedBlock([weak](platform::HTTPRequest& r) {
    if (auto self = weak.lock()) self->didFail(r.error());
  });
  connection_ = request;
  // Low priority has no separate lane here: the client runs every exchange
  // while lists scroll.
  client_->start(request);
  post(TLWebImageDownloadStartNotification);
}

void TLWebImageDownloader::cancel() {
  if (!connection_) return;
  connection_->cancel();
  connection_.reset();
  post(TLWebImageDownloadStopNotification);
}

void TLWebImageDownloader::endConnection() {
  connection_.reset();
  partialDecoder_.reset();
}

void TLWebImageDownloader::didReceiveResponse() {
  if (!connection_) return;
  const int status = connection_->responseStatusCode();
  if (status >= 400) {
    auto keepAlive = sharedSelf<TLWebImageDownloader>();
    connection_->cancel();
    endConnection();
    imageData_.clear();
    post(TLWebImageDownloadStopNotification);
    platform::HTTPError error;
    error.code = status;
    if (auto d = delegate_.lock()) d->didFailWithError(*this, error);
    return;
  }
  const std::int64_t announced = connection_->expectedContentLength();
  expectedSize_ = announced > 0 ? static_cast<std::uint64_t>(announced) : 0;
  imageData_.clear();
  if (expectedSize_ > 0) imageData_.reserve(static_cast<std::size_t>(expectedSize_));
}

void TLWebImageDownloader::didReceiveData(std::string_view bytes) {
  imageData_.append(bytes);
  auto d = delegate_.lock();
  if (!progressive_ || expectedSize_ == 0 || !d || !d->answersPartialImages()) return;
  if (!partialDecoder_) partialDecoder_ = std::make_unique<ImageDecoder>();
  // The decoder refuses headers over its pixel limits before taking any
  // pixel memory; a refused picture simply gives no partial pictures.
  if (!partialDecoder_->feed(bytes)) return;
  if (width_ == 0 && height_ == 0) {
    if (auto size = partialDecoder_->pixelSize()) width_ = size->width, height_ = size->height;
  }
  if (width_ + height_ <= 0 || imageData_.size() >= expectedSize_) return;
  auto partial = partialDecoder_->currentImage();
  if (!partial) return;
  TLWebImageDecoder::sharedImageDecoder()->decodeImage(scaledImageForKey(url_, *partial),
                                                       sharedSelf<TLWebImageDownloader>(), nullptr,
                                                       viewBox(), true);
}

void TLWebImageDownloader::didFinishLoading() {
  endConnection();
  post(TLWebImageDownloadStopNotification);
  auto keepAlive = sharedSelf<TLWebImageDownloader>();
  if (imageData_.size() < expectedSize_) {
    platform::HTTPError error;
    error.code = kShortBodyErrorCode;
    if (auto d = delegate_.lock()) d->didFailWithError(*this, error);
    return;
  }
  if (auto d = delegate_.lock()) d->imageDownloaderDidFinish(*this);
  TLWebImageDecoder::sharedImageDecoder()->decodeImage(scaledImageForKey(url_, imageData_),
                                                       keepAlive, userInfo_, viewBox());
}

void TLWebImageDownloader::didFail(std::optional<platform::HTTPError> error) {
  auto keepAlive = sharedSelf<TLWebImageDownloader>();
  const bool shortBody = expectedSize_ > 0 && imageData_.size() < expectedSize_ && error &&
                         error->code == platform::HTTPError::kNetworkConnectionLost;
  endConnection();
  imageData_.clear();
  post(TLWebImageDownloadStopNotification);
  auto d = delegate_.lock();
  if (!d) return;
  if (shortBody) {
    // The peer closed before the announced length: the same failure as a
    // completed but short body.
    platform::HTTPError shortError;
    shortError.code = kShortBodyErrorCode;
    d->didFailWithError(*this, shortError);
  } else {
    d->didFailWithError(*this, error);
  }
}

CGSize TLWebImageDownloader::viewBox() const {
  if (auto view = imageView_.lock()) return view->frame().size;
  return {};
}

void TLWebImageDownloader::didFinishDecodingImage(TLWebImageDecoder&,
                                                  const std::shared_ptr<UIImage>& image,
                                                  const std::shared_ptr<NSObject>&, bool partial) {
  auto d = delegate_.lock();
  if (!d) return;
  // A partial picture decoded after the transfer ended would follow the final one.
  if (partial && !connection_) return;
  if (partial) {
    d->didUpdatePartialImage(*this, image);
  } else {
    d->didFinishWithImage(*this, image);
  }
}
