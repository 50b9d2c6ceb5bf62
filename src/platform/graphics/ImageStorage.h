// The inside of a UIImage, private to the graphics folder: the pixels, and
// the same pixels in cairo's layout for drawing, made once on first use.
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/UIImage.h"

struct UIImage::Storage {
  Storage(int width, int height, std::vector<std::uint8_t> rgba);
  // Pixels already in cairo's layout (rows of width × 4 bytes, RGB24 when
  // `opaque`): shared with the drawing context that made them, so a frame's
  // picture costs no copy, or decoded straight into it (a PNG). The bytes
  // never change while a storage holds them (a context moves to a copy of
  // its own before drawing again).
  Storage(int width, int height, std::shared_ptr<const std::vector<std::uint8_t>> cairoBytes,
          bool opaque);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Premultiplied RGBA, as the public API hands it out; from cairo's layout
  // made once on first use. Safe from any thread.
  const std::vector<std::uint8_t>& pixels() const;
  const int width;
  const int height;

  // A cairo image surface (premultiplied ARGB in native words) of the pixels;
  // owned here, valid as long as the storage. Safe from any thread.
  cairo_surface_t* surface() const;
  // Whether a second copy of the pixels is held besides the first (the
  // drawing copy of RGBA pixels, or the RGBA copy of cairo's bytes).
  bool hasSecondCopy() const;

 private:
  mutable std::vector<std::uint8_t> rgba_;
  const std::shared_ptr<const std::vector<std::uint8_t>> cairoBytes_;
  const bool opaque_ = false;
  mutable std::once_flag rgbaOnce_;
  mutable std::atomic<bool> rgbaMade_{false};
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
