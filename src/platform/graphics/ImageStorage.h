// The inside of a UIImage, private to the graphics folder: the pixels, and
// the same pixels in cairo's layout for drawing, made once on first use.
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/graphics/UIImage.h"

struct UIImage::Storage {
  Storage(int width, int height, std::vector<std::uint8_t> rgba);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Premultiplied RGBA, as the public API hands it out.
  const std::vector<std::uint8_t> pixels;
  const int width;
  const int height;

  // A cairo image surface (premultiplied ARGB in native words) of the pixels;
  // owned here, valid as long as the storage. Safe from any thread.
  cairo_surface_t* surface() const;
  // Whether surface() has been made.
  bool hasSurface() const;

 private:
  mutable std::once_flag once_;
  mutable cairo_surface_t* surface_ = nullptr;
  mutable std::atomic<bool> made_{false};
};

namespace platform::image {

// Premultiplied RGBA bytes <-> cairo's premultiplied native-endian ARGB words.
void rgbaToCairo(const std::uint8_t* rgba, int width, int height, unsigned char* data, int stride);
void cairoToRgba(const unsigned char* data, int stride, int width, int height, bool opaque,
                 std::uint8_t* rgba);

}  // namespace platform::image
