/*
 * Runs picture decoding on a work queue and brings each result back to the main run loop. The
 * three decode methods differ only in the callable that makes the picture; queue files a Job under
 * a fresh id and gives the worker the id instead of the delegate. The worker runs the callable and
 * readyToDrawImage, then posts to notifyDelegateOnMainThread, which looks the id up in jobs_. A
 * job whose record is gone by then reports nothing, which is how cancel silences a result already
 * on its way.
 */
#include "ui/TLWebImageDecoder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/ImageDecoder.h"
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

// A null or zero-sized picture comes back unchanged. One side over the limit is enough to shrink:
// a 100 x 80 box allows 200 x 160, so a 300 x 100 picture is reduced. If shrinking or the drawing
// copy yields nothing, the picture from the step before is used instead.
std::shared_ptr<UIImage> readyToDrawImage(const std::shared_ptr<UIImage>& image, CGSize viewBox) {
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return image;
  auto upright = UIImage::imageWithImage(*image, image->scale(), UIImageOrientation::Up);
  const CGSize box{viewBox.width * 2, viewBox.height * 2};
  const CGSize s = upright->size();
  // Shrunk before the drawing copy is made, so the large one never gets one.
  if (box.width > 0 && box.height > 0 && (s.width > box.width || s.height > box.height)) {
    if (auto shrunk = scaledCopyOfSize(box, *upright)) upright = std::move(shrunk);
  }
  auto ready = decodedImageWithImage(*upright);
  return ready ? ready : upright;
}

std::shared_ptr<TLWebImageDecoder> TLWebImageDecoder::sharedImageDecoder() {
  static platform::SharedObject<TLWebImageDecoder> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

TLWebImageDecoder::TLWebImageDecoder()
    : imageDecodingQueue_(std::make_unique<platform::WorkQueue>(2)) {}

TLWebImageDecoder::~TLWebImageDecoder() {
  // 0 means no job was ever queued, so no probe was registered.
  if (busyProbe_) platform::RunLoop::main().removeBusyProbe(busyProbe_);
}

std::shared_ptr<TLWebImageDecoder::Operation> TLWebImageDecoder::decodeImage(
    const std::shared_ptr<UIImage>& image,
    const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
    const std::shared_ptr<NSObject>& userInfo, CGSize viewBox, bool partial) {
  return queue(delegate, userInfo, partial, viewBox, [image] { return image; });
}

std::shared_ptr<TLWebImageDecoder::Operation> TLWebImageDecoder::decodeData(
    std::string key, std::string bytes, const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
    const std::shared_ptr<NSObject>& userInfo, CGSize viewBox) {
  return queue(
      delegate, userInfo, false, viewBox,
      [key = std::move(key), bytes = std::move(bytes)] { return scaledImageForKey(key, bytes); });
}

std::shared_ptr<TLWebImageDecoder::Operation> TLWebImageDecoder::decodePartialData(
    std::string key, std::shared_ptr<ImageDecoder> progress, std::string moreBytes,
    const std::shared_ptr<TLWebImageDecoderDelegate>& delegate, CGSize viewBox) {
  return queue(delegate, nullptr, true, viewBox,
               [key = std::move(key), progress = std::move(progress),
                more = std::move(moreBytes)]() -> std::shared_ptr<UIImage> {
                 // The decoder refuses headers over its pixel limits before
                 // taking any pixel memory; a refused picture gives no
                 // partial pictures.
                 if (!progress->feed(more)) return nullptr;
                 // Null here still goes through the normal path, so the delegate hears of the job
                 // without a picture.
                 auto partial = progress->currentImage();
                 return partial ? scaledImageForKey(key, *partial) : nullptr;
               });
}

std::shared_ptr<TLWebImageDecoder::Operation> TLWebImageDecoder::queue(
    const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
    const std::shared_ptr<NSObject>& userInfo, bool partial, CGSize viewBox,
    std::function<std::shared_ptr<UIImage>()> make) {
  const std::uint64_t id = nextId_++;
  auto operation = std::make_shared<Operation>();
  // Recorded before the work is added, so the record exists by the time the result looks for it.
  jobs_[id] = {delegate, userInfo, operation, partial};
  std::weak_ptr<TLWebImageDecoder> weak = sharedSelf<TLWebImageDecoder>();
  // Registered with the first job and kept until the destructor; it reports busy only while jobs_
  // has entries. The weak binding answers false once the decoder has gone.
  if (!busyProbe_) {
    busyProbe_ = platform::RunLoop::main().addBusyProbe(
        platform::weakBindOr(false, weak,
                             [](const TLWebImageDecoder& d) { return !d.jobs_.empty(); }),
        platform::weakBindOr(std::string(), weak, [](const TLWebImageDecoder& d) {
          return "decoding " + std::to_string(d.jobs_.size()) + " picture(s)";
        }));
  }
  imageDecodingQueue_->add(operation, [weak, id, operation, viewBox, make = std::move(make)] {
    auto image = readyToDrawImage(make(), viewBox);
    // A job cancelled while it ran has nobody to tell; its record is gone.
    if (operation->isCancelled()) return;
    // A cancel can still arrive between this post and its delivery; the id lookup on the main
    // thread catches that.
    platform::RunLoop::main().post(
        platform::weakBind(weak, &TLWebImageDecoder::notifyDelegateOnMainThread, id, image));
  });
  return operation;
}

void TLWebImageDecoder::cancel(const std::shared_ptr<Operation>& operation) {
  if (!operation) return;
  operation->cancel();
  std::erase_if(jobs_, [&](const auto& entry) { return entry.second.operation == operation; });
}

void TLWebImageDecoder::notifyDelegateOnMainThread(std::uint64_t id,
                                                   std::shared_ptr<UIImage> image) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  // Taken out of the map before the delegate is called, so the callback may queue or cancel jobs
  // without disturbing the entry in use, and this job no longer counts as pending.
  Job job = std::move(it->second);
  jobs_.erase(it);
  // Covers an operation cancelled directly by its holder, which leaves the record in jobs_.
  if (job.operation->isCancelled()) return;
  if (job.delegate) job.delegate->didFinishDecodingImage(*this, image, job.userInfo, job.partial);
}
