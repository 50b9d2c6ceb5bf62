// Reading back one pixel of a drawn picture, for the graphics tests.
#pragma once

#include <array>
#include <cstddef>

#include "platform/graphics/UIImage.h"

namespace graphics_test {

using Pixel = std::array<int, 4>;  // premultiplied r, g, b, a

inline Pixel pixelAt(const UIImage& image, int x, int y) {
  const auto* p =
      image.pixels().data() + (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace graphics_test
