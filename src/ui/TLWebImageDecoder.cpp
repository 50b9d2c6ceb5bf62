#include "ui/TLWebImageDecoder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WorkQueue.h"
#include "platform/graphics/UIImage.h"
#include "ui/UIImageForceDecode.h"
#include "ui/UIImageTLCategory.h"

double imageScaleForKey(std::string_view key) {
  if (key.size() < 8) return 1;
  return key.substr(key.size() - 8, 5).find("@2x.") != std::string_view::npos ? 2 : 1;
}

std::shared_ptr<UIImage> scaledImageForKey(std::string_view key, std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  auto image = UIImage::imageWithData(bytes);
  return image ? scaledImageForKey(key, *image) : nullptr;
}

std::shared_ptr<UIImage> scaledImageForKey(std::string_view key, const UIImage& image) {
  return UIImage::imageWithImage(image, imageScaleForKey(key), UIImageOrientation::Up);
}

std::shared_ptr<TLWebImageDecoder> TLWebImageDecoder::sharedImageDecoder() {
  static platform::SharedObject<TLWebImageDecoder> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

TLWebImageDecoder::TLWebImageDecoder()
    : imageDecodingQueue_(std::make_unique<platform::WorkQueue>(2)) {}

TLWebImageDecoder::~TLWebImageDecoder() = default;

void TLWebImageDecoder::decodeImage(const std::shared_ptr<UIImage>& image,
                                    const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
                                    const std::shared_ptr<NSObject>& userInfo, CGSize viewBox,
                                    bool partial) {
  const std::uint64_t id = nextId_++;
  jobs_[id] = {delegate, userInfo, partial};
  std::weak_ptr<TLWebImageDecoder> weak = sharedSelf<TLWebImageDecoder>();
  const CGSize box{viewBox.width * 2, viewBox.height * 2};
  imageDecodingQueue_->add(std::make_shared<platform::WorkOperation>(), [weak, id, image, box] {
    std::shared_ptr<UIImage> d;
    if (image) {
      d = decodedImageWithImage(*image);
      if (!d) d = image;
      const CGSize s = d->size();
      if (box.width > 0 && box.height > 0 && (s.width > box.width || s.height > box.height)) {
        if (auto shrunk = scaledCopyOfSize(box, *d)) d = std::move(shrunk);
      }
    }
    platform::RunLoop::main().post([weak, id, d = std::move(d)]() mutable {
      if (auto self = weak.lock()) self->notifyDelegateOnMainThread(id, std::move(d));
    });
  });
}

void TLWebImageDecoder::notifyDelegateOnMainThread(std::uint64_t id,
                                                   std::shared_ptr<UIImage> image) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  Job job = std::move(it->second);
  jobs_.erase(it);
  if (job.delegate) job.delegate->didFinishDecodingImage(*this, image, job.userInfo, job.partial);
}
