// TLWebImageDecoder: turns downloaded bytes into ready-to-draw pictures on
// its workers — decoding at the scale the address announces, shrinking a
// picture meant for a view to at most twice the view's size and making its
// drawing copy — and reports on the main thread, which only receives the
// finished picture. Partial pictures of a download still under way are
// decoded here too, from one incremental decoder per picture. Also the scale
// rule that the downloader and the image cache share.
//
// Ownership: one shared instance (a platform::SharedObject). A job keeps its
// delegate (the downloader) alive until it reports or is cancelled; the
// job's delegate and user info stay on the main thread, so a worker never
// releases them. Thread: main, except the workers, which touch only bytes
// and pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/WorkQueue.h"
#include "platform/graphics/Geometry.h"

class ImageDecoder;
class TLWebImageDecoder;
class UIImage;

class TLWebImageDecoderDelegate {
 public:
  virtual ~TLWebImageDecoderDelegate() = default;
  // `partial` marks a picture decoded from part of the bytes (none while the
  // bytes so far show no pixels yet).
  virtual void didFinishDecodingImage(TLWebImageDecoder& /*decoder*/,
                                      const std::shared_ptr<UIImage>& /*image*/,
                                      const std::shared_ptr<NSObject>& /*userInfo*/,
                                      bool /*partial*/) {}
};

class TLWebImageDecoder : public NSObject {
 public:
  // A queued job; cancel it through cancel().
  using Operation = platform::WorkOperation;

  static std::shared_ptr<TLWebImageDecoder> sharedImageDecoder();
  TLWebImageDecoder();
  ~TLWebImageDecoder() override;

  // A picture already decoded, made ready to draw. A job without a picture
  // still reports (with none). `viewBox` is the requesting view's frame
  // size, read by the caller on the main thread: the result is shrunk into
  // twice it. An empty box means no shrink.
  std::shared_ptr<Operation> decodeImage(const std::shared_ptr<UIImage>& image,
                                         const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
                                         const std::shared_ptr<NSObject>& userInfo,
                                         CGSize viewBox = {}, bool partial = false);
  // Downloaded bytes, decoded with the scale `key` announces; reports none
  // when the bytes are no picture.
  std::shared_ptr<Operation> decodeData(std::string key, std::string bytes,
                                        const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
                                        const std::shared_ptr<NSObject>& userInfo,
                                        CGSize viewBox = {});
  // The next bytes of a picture still arriving, fed to `progress` (the
  // picture's own incremental decoder, which the caller uses for one job at
  // a time); reports the picture decoded so far as partial.
  std::shared_ptr<Operation> decodePartialData(
      std::string key, std::shared_ptr<ImageDecoder> progress, std::string moreBytes,
      const std::shared_ptr<TLWebImageDecoderDelegate>& delegate, CGSize viewBox);

  // Drops a job, queued or running: its delegate hears nothing and is
  // released here, on the main thread. A job that has not started never runs.
  void cancel(const std::shared_ptr<Operation>& operation);

  // The decoding queue: suspended, it holds jobs back, as if each were
  // still running on its worker.
  platform::WorkQueue& decodingQueueForTesting() { return *imageDecodingQueue_; }
  // Jobs queued or running that will still report.
  std::size_t pendingJobCountForTesting() const { return jobs_.size(); }

 private:
  struct Job {
    std::shared_ptr<TLWebImageDecoderDelegate> delegate;
    std::shared_ptr<NSObject> userInfo;
    std::shared_ptr<Operation> operation;
    bool partial = false;
  };
  std::shared_ptr<Operation> queue(const std::shared_ptr<TLWebImageDecoderDelegate>& delegate,
                                   const std::shared_ptr<NSObject>& userInfo, bool partial,
                                   CGSize viewBox, std::function<std::shared_ptr<UIImage>()> make);
  void notifyDelegateOnMainThread(std::uint64_t id, std::shared_ptr<UIImage> image);

  std::map<std::uint64_t, Job> jobs_;
  std::uint64_t nextId_ = 1;
  // Keeps the run loop from quiescence while a job will still report, so
  // a driver waiting for the app to settle sees the picture shown.
  int busyProbe_ = 0;
  std::unique_ptr<platform::WorkQueue> imageDecodingQueue_;
};

// The scale a name announces: 2 when "@2x." lies in the 5 characters that
// begin 8 before the end (the marker before a 3- or 4-letter extension).
double imageScaleForKey(std::string_view key);
// A picture from bytes with that scale and orientation up; none for bytes
// that are no picture (or one over the decoder's size limits). Any thread.
std::shared_ptr<UIImage> scaledImageForKey(std::string_view key, std::string_view bytes);
std::shared_ptr<UIImage> scaledImageForKey(std::string_view key, const UIImage& image);
// What a worker hands the main thread: orientation code up, shrunk into
// twice `viewBox` (points; an empty box keeps the size) and force-decoded,
// so that showing it costs no conversion. Any thread.
std::shared_ptr<UIImage> readyToDrawImage(const std::shared_ptr<UIImage>& image, CGSize viewBox);
