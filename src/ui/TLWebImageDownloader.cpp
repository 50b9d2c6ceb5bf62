#include "ui/TLWebImageDownloader.h"

#include <utility>

#include "platform/foundation/NSClassFromString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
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

// Observed again by every new downloader, so the indicator hears each
// transfer once however many downloaders were made.
void hookActivityIndicator() {
  const auto indicatorClass = NSClassFromString(kTLNetworkActivityIndicatorClassName);
  if (!indicatorClass) return;
  const auto indicator = indicatorClass->performClassSelector(kSharedActivityIndicatorSelector);
  if (!indicator) return;
  auto& center = NSNotificationCenter::defaultCenter();
  center.removeObserver(indicator.get(), TLWebImageDownloadStartNotification);
  center.removeObserver(indicator.get(), TLWebImageDownloadStopNotification);
  for (const auto& [name, selector] :
       {std::pair{TLWebImageDownloadStartNotification, kStartActivitySelector},
        std::pair{TLWebImageDownloadStopNotification, kStopActivitySelector}}) {
    center.addObserver(
        indicator, name, platform::weakBind(indicator, [selector](NSObject& self) {
          // Found again: the centre must not keep the class.
          if (const auto found = NSClassFromString(kTLNetworkActivityIndicatorClassName)) {
            found->performSelector(selector, self);
          }
        }));
  }
}

}  // namespace

std::shared_ptr<TLWebImageDownloader> TLWebImageDownloader::downloaderWithURL(
    std::string url, const std::weak_ptr<TLWebImageDownloaderDelegate>& delegate,
    std::shared_ptr<NSObject> userInfo, bool lowPriority,
    std::shared_ptr<platform::HTTPClient> client, bool progressive) {
  hookActivityIndicator();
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
  if (partialWait_) platform::RunLoop::main().cancel(*partialWait_);
}

void TLWebImageDownloader::start() {
  if (connection_) return;
  if (!client_) client_ = platform::HTTPClient::shared();
  auto request = platform::HTTPRequest::requestWithURL(url_);
  request->setTimeOutSeconds(kTimeOutSeconds);
  // Pictures always come from the server, never from a cache on the way.
  request->addRequestHeader("Cache-Control", "no-cache");
  request->setHeadersReceivedBlock(
      platform::weakBind(this, &TLWebImageDownloader::didReceiveResponse));
  request->setDataReceivedBlock(platform::weakBind(this, &TLWebImageDownloader::didReceiveData));
  request->setCompletionBlock(platform::weakBind(this, &TLWebImageDownloader::didFinishLoading));
  request->setFailedBlock(platform::weakBind(this, &TLWebImageDownloader::didFail));
  connection_ = request;
  // Low priority has no separate lane here: the client runs every exchange
  // while lists scroll.
  client_->start(request);
  post(TLWebImageDownloadStartNotification);
}

void TLWebImageDownloader::cancel() {
  endPartialDecoding();
  if (decodeJob_) {
    // The decoder lets go of this downloader here, on the main thread.
    if (auto decoder = decoder_.lock()) decoder->cancel(decodeJob_);
    decodeJob_.reset();
  }
  if (!connection_) return;
  connection_->cancel();
  connection_.reset();
  post(TLWebImageDownloadStopNotification);
}

void TLWebImageDownloader::endConnection() {
  connection_.reset();
  endPartialDecoding();
}

void TLWebImageDownloader::endPartialDecoding() {
  if (partialWait_) platform::RunLoop::main().cancel(*partialWait_);
  partialWait_.reset();
  // A partial picture still being decoded would only precede the whole one.
  if (auto decoder = decoder_.lock(); decoder && partialJob_) decoder->cancel(partialJob_);
  partialJob_.reset();
  partialDecoder_.reset();
  partialFed_ = 0;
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

void TLWebImageDownloader::didReceiveData(platform::HTTPRequest& /*request*/,
                                          std::string_view bytes) {
  imageData_.append(bytes);
  auto d = delegate_.lock();
  if (!progressive_ || expectedSize_ == 0 || !d || !d->answersPartialImages()) return;
  if (imageData_.size() >= expectedSize_) return;
  decodePartialImage();
}

// Starts the next partial decode when none runs and the last started at
// least kPartialInterval ago; otherwise the running job's report, or a wait
// until the interval is over, comes back here.
void TLWebImageDownloader::decodePartialImage() {
  if (!connection_ || partialJob_ || partialWait_ || imageData_.size() <= partialFed_) return;
  if (partialDecoder_ && partialDecoder_->failed()) return;
  auto& loop = platform::RunLoop::main();
  const double now = loop.now();
  if (partialDecoder_ && now < partialStarted_ + kPartialInterval) {
    partialWait_ = loop.schedule(partialStarted_ + kPartialInterval - now,
                                 platform::weakBind(this, [](TLWebImageDownloader& self) {
                                   self.partialWait_.reset();
                                   self.decodePartialImage();
                                 }));
    return;
  }
  if (!partialDecoder_) partialDecoder_ = std::make_shared<ImageDecoder>();
  partialStarted_ = now;
  std::string more = imageData_.substr(partialFed_);
  partialFed_ = imageData_.size();
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  decoder_ = decoder;
  partialJob_ = decoder->decodePartialData(url_, partialDecoder_, std::move(more),
                                           sharedSelf<TLWebImageDownloader>(), viewBox());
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
  // The bytes stay here for the disk cache; the worker decodes its own copy.
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  decoder_ = decoder;
  decodeJob_ = decoder->decodeData(url_, imageData_, keepAlive, userInfo_, viewBox());
}

void TLWebImageDownloader::didFail(platform::HTTPRequest& request) {
  auto keepAlive = sharedSelf<TLWebImageDownloader>();
  const auto error = request.error();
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
  if (partial) {
    partialJob_.reset();
    // A partial picture decoded after the transfer ended would follow the final one.
    if (!connection_) return;
    auto d = delegate_.lock();
    if (image && d) d->didUpdatePartialImage(*this, image);
    // Bytes that came while this one was decoded.
    decodePartialImage();
    return;
  }
  decodeJob_.reset();
  if (auto d = delegate_.lock()) d->didFinishWithImage(*this, image);
}
