// Reading colours out of a script's shots and the pictures the tests make:
// a colour without alpha and whether a pixel is near it.
//
// Header only; a test's thread.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"

struct ShotRGB {
  int r, g, b;
};

// Whether the pixel at (x, y) of `image` (in its pixels) is within
// `tolerance` of `c` in each colour: near enough for a JPEG's and a
// drawing's colours. False outside the picture.
inline bool shotColourNear(const UIImage& image, CGFloat x, CGFloat y, ShotRGB c,
                           int tolerance = 40) {
  const auto px = static_cast<int>(x);
  const auto py = static_cast<int>(y);
  if (px < 0 || py < 0 || px >= image.pixelWidth() || py >= image.pixelHeight()) return false;
  const auto at = (static_cast<std::size_t>(py) * image.pixelWidth() + px) * 4;
  const auto& p = image.pixels();
  const auto near = [tolerance](int a, int b) { return std::abs(a - b) < tolerance; };
  return near(p[at], c.r) && near(p[at + 1], c.g) && near(p[at + 2], c.b);
}
