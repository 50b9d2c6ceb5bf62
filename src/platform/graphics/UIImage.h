// UIImage: a picture as premultiplied RGBA pixels with a scale.
//
// The size in points is the pixel size divided by the scale. The orientation
// code (0–7, the phone's UIImageOrientation) is stored with the picture and
// not applied to the pixels; drawing code that cares applies it.
//
// Immutable once made, shared; any thread (decoders make images on workers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

enum class UIImageOrientation : int {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7,
};

class UIImage : public NSObject {
 public:
  // `pixels` are premultiplied RGBA, row after row, 4 bytes a pixel.
  UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, CGFloat scale = 1,
          UIImageOrientation orientation = UIImageOrientation::Up);

  // A picture from resources/, with or without ".png"; the "@2x" file is
  // preferred at scale 2. None when there is no such picture.
  static std::shared_ptr<UIImage> imageNamed(const std::string& name);
  // PNG, JPEG or GIF bytes; none when the bytes are no picture.
  static std::shared_ptr<UIImage> imageWithData(std::string_view bytes, CGFloat scale = 1);

  CGSize size() const;
  CGFloat scale() const { return scale_; }
  UIImageOrientation imageOrientation() const { return orientation_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  int pixelWidth_;
  int pixelHeight_;
  std::vector<std::uint8_t> pixels_;
  CGFloat scale_;
  UIImageOrientation orientation_;
};
