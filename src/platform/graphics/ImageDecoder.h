// ImageDecoder: decodes PNG, JPEG or GIF bytes as they arrive, so a picture
// that is still downloading can be shown in part. The pixel size is known as
// soon as the header has arrived; a header announcing a picture larger than
// the limits below is refused before any pixel memory is taken. A decoder
// asked for a picture that only has to cover a small size (a thumbnail)
// never takes the full picture's pixels: a JPEG is decoded at a fraction of
// its size and the rest is scaled down. A JPEG or PNG whose data stops
// before the file's own end gives no picture at all, never one filled out
// with grey or empty rows.
//
// Owned by one user (std::unique_ptr or a member); used by one thread at a
// time, usually a worker. The images it hands out are shared and immutable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

class UIImage;

class ImageDecoder {
 public:
  static constexpr int kMaxPixelSide = 16384;
  static constexpr std::int64_t kMaxPixelCount = 64'000'000;
  // errorMessage() of a file cut short.
  static constexpr const char* kEndedEarly = "the picture's data ended early";

  struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
  };

  // Images come out with `scale` (points = pixels / scale).
  explicit ImageDecoder(CGFloat scale = 1);
  ~ImageDecoder();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // Decodes the picture no larger than needed to cover `size` with its own
  // proportions (the smallest scale whose both sides reach it); a picture
  // already that small keeps its size. Set before the first bytes;
  // pixelSizeForTesting() still tells the picture's own size.
  void setSizeToCover(PixelSize size);

  // Adds the next bytes. False once the bytes cannot become a picture (no
  // known format, damaged, refused as too large); later bytes are ignored.
  bool feed(std::string_view bytes);
  // Ends the input: the whole picture, or none when there is none (also
  // when the data ended before the file's end).
  std::shared_ptr<UIImage> finish();

  // The picture's size in pixels, once the header has been read (the
  // decoder's own state, behind its implementation).
  std::optional<PixelSize> pixelSizeForTesting() const;
  // The picture decoded so far: rows not yet decoded are transparent. None
  // before the decoder has begun on the pixels.
  std::shared_ptr<UIImage> currentImage() const;

  bool failed() const;
  // Whether the failure was a picture over the size limits.
  bool refusedAsTooLargeForTesting() const;
  // The decoder's reason for a failure; empty when none.
  const std::string& errorMessage() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
