// TLWebImageDecoder: turns downloaded pictures into ready-to-draw bitmaps on
// its workers, shrinking a picture meant for a view to at most twice the
// view's size, and reports on the main thread. Also the scale rule that the
// downloader and the image cache share.
//
// Ownership: one shared instance (a platform::SharedObject). A job keeps its delegate
// (the downloader) alive until the report; the job's delegate and user info
// stay on the main thread, so a worker never releases them. Thread: main,
// except the workers, which touch only the picture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class TLWebImageDecoder;
namespace platform {
class WorkQueue;
}  // namespace platform
class UIImage;

class TLWebImageDecoderDelegate {
 public:
  virtual ~TLWebImageDecoderDelegate() = default;
  // `partial` marks a picture decoded from part of the bytes.
  virtual void didFinishDecodingImage(TLWebImageDecoder& /*decoder*/,
                                      const std::shared_ptr<UIImage>& /*image*/,
                                      const std::shared_ptr<NSObject>& /*userInfo*/,
                                      bool /*partial*/) {}
};

class TLWebImageDecoder : public NSObject {
 public:
  static std::shared_ptr<TLWebImageDecoder> sharedImageDecoder();
  TLWebImageDecoder();
  ~TLWebImageDecoder() override;

  // Queues a job; a job without a picture still reports (with none). `viewBox`
  // is the requesting view's frame size, read by the caller on the main
  // thread: the result is shrunk into twice it. An empty box means no shrink.
  void decodeImage(const std::shared_ptr<UIImage>& image,
                   const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
                   const std::shared_ptr<NSObject>& userInfo, CGSize viewBox = {},
                   bool partial = false);

 private:
  struct Job {
    std::shared_ptr<TLWebImageDecoderDelegate> delegate;
    std::shared_ptr<NSObject> userInfo;
    bool partial = false;
  };
  void notifyDelegateOnMainThread(std::uint64_t id, std::shared_ptr<UIImage> image);

  std::map<std::uint64_t, Job> jobs_;
  std::uint64_t nextId_ = 1;
  std::unique_ptr<platform::WorkQueue> imageDecodingQueue_;
};

// The scale a name announces: 2 when "@2x." lies in the 5 characters that
// begin 8 before the end (the marker before a 3- or 4-letter extension).
double imageScaleForKey(std::string_view key);
// A picture from bytes with that scale and orientation up; none for bytes
// that are no picture (or one over the decoder's size limits).
std::shared_ptr<UIImage> scaledImageForKey(std::string_view key, std::string_view bytes);
std::shared_ptr<UIImage> scaledImageForKey(std::string_view key, const UIImage& image);
