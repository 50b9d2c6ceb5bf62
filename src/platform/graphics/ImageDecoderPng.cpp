#include "platform/graphics/ImageDecoderPng.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kBytesPerPixel = 4;

// Premultiplies a row of B, G, R, A bytes in place, rounding as every other
// picture of the app is premultiplied; opaque pixels stay as they are.
void premultiplyRow(std::uint8_t* row, std::size_t pixels) {
  for (std::uint8_t* p = row; p != row + pixels * kBytesPerPixel; p += kBytesPerPixel) {
    const unsigned a = p[3];
    if (a == 255) continue;
    p[0] = static_cast<std::uint8_t>((p[0] * a + 127) / 255);
    p[1] = static_cast<std::uint8_t>((p[1] * a + 127) / 255);
    p[2] = static_cast<std::uint8_t>((p[2] * a + 127) / 255);
  }
}

}  // namespace

// libpng's callbacks. A failure leaves by png_error's jump back into feed():
// no object with a destructor may be alive in a callback when it calls one.
struct PngRead::Callbacks {
  static PngRead& reader(png_structp png) {
    return *static_cast<PngRead*>(png_get_progressive_ptr(png));
  }

  [[noreturn]] static void onError(png_structp png, png_const_charp message) {
    auto& self = *static_cast<PngRead*>(png_get_error_ptr(png));
    if (self.error_.empty()) self.error_ = message && *message ? message : "not a picture";
    png_longjmp(png, 1);
  }

  // libpng would print warnings on standard error; what it recovers from is
  // no concern of the app's.
  static void onWarning(png_structp, png_const_charp) {}

  static void onInfo(png_structp png, png_infop info) {
    PngRead& self = reader(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    self.size_ = Size{static_cast<int>(std::min<png_uint_32>(width, INT32_MAX)),
                      static_cast<int>(std::min<png_uint_32>(height, INT32_MAX))};
    if (width > static_cast<png_uint_32>(self.maxSide_) ||
        height > static_cast<png_uint_32>(self.maxSide_) ||
        static_cast<std::int64_t>(width) * height > self.maxCount_) {
      self.tooLarge_ = true;
      png_error(png, "the picture is larger than allowed");
    }
    // Every picture comes out as 8-bit B, G, R and alpha (or 0xFF in its
    // place): cairo's words on this little-endian machine.
    png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    self.alpha_ = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_bgr(png);
    if (!self.alpha_) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    self.interlaced_ = interlace != PNG_INTERLACE_NONE;
    if (self.interlaced_) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    const std::size_t bytes = rowBytes * height;
    bool room = true;
    try {
      if (self.interlaced_) {
        self.straight_.assign(bytes, 0);
        self.rowsBegun_.assign(height, false);
      } else {
        self.pixels_.reserve(bytes);
      }
    } catch (const std::bad_alloc&) {
      room = false;
    }
    if (!room) png_error(png, "out of memory for the picture");
  }

  static void onRow(png_structp png, png_bytep row, png_uint_32 number, int) {
    PngRead& self = reader(png);
    if (!row || !self.size_ || number >= static_cast<png_uint_32>(self.size_->height)) return;
    const std::size_t rowBytes = static_cast<std::size_t>(self.size_->width) * kBytesPerPixel;
    if (self.interlaced_) {
      png_progressive_combine_row(png, self.straight_.data() + rowBytes * number, row);
      self.rowsBegun_[number] = true;
      return;
    }
    // Without interlacing the rows come in order, each once; the buffer has
    // room for them all.
    if (number != static_cast<png_uint_32>(self.rows_)) png_error(png, "rows out of order");
    const std::size_t at = self.pixels_.size();
    self.pixels_.insert(self.pixels_.end(), row, row + rowBytes);
    if (self.alpha_)
      premultiplyRow(self.pixels_.data() + at, static_cast<std::size_t>(self.size_->width));
    ++self.rows_;
  }

  static void onEnd(png_structp png, png_infop) {
    reader(png).ended_ = true;
    // What follows the end chunk is no part of the picture.
    png_process_data_pause(png, 0);
  }
};

PngRead::PngRead(int maxSide, std::int64_t maxCount) : maxSide_(maxSide), maxCount_(maxCount) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Callbacks::onError,
                                           &Callbacks::onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    failed_ = true;
    error_ = "out of memory for the picture";
    return;
  }
  png_set_progressive_read_fn(png, this, &Callbacks::onInfo, &Callbacks::onRow, &Callbacks::onEnd);
  png_ = png;
  info_ = info;
}

PngRead::~PngRead() {
  if (!png_) return;
  auto png = static_cast<png_structp>(png_);
  auto info = static_cast<png_infop>(info_);
  png_destroy_read_struct(&png, &info, nullptr);
}

bool PngRead::feed(std::string_view bytes) {
  if (failed_) return false;
  if (ended_ || bytes.empty()) return true;
  auto png = static_cast<png_structp>(png_);
  auto info = static_cast<png_infop>(info_);
  // libpng reports a failure by a jump back to here.
  if (setjmp(png_jmpbuf(png))) {
    failed_ = true;
    return false;
  }
  png_process_data(png, info,
                   const_cast<png_bytep>(reinterpret_cast<const png_byte*>(bytes.data())),
                   bytes.size());
  return true;
}

bool PngRead::complete() const {
  if (failed_ || !ended_ || !size_) return false;
  if (!interlaced_) return rows_ == size_->height;
  return std::all_of(rowsBegun_.begin(), rowsBegun_.end(), [](bool begun) { return begun; });
}

PngRead::Pixels PngRead::take() {
  Pixels taken;
  taken.opaque = !alpha_;
  if (!interlaced_) {
    taken.bytes = std::move(pixels_);
  } else {
    taken.bytes = std::move(straight_);
    if (alpha_) {
      premultiplyRow(taken.bytes.data(), taken.bytes.size() / kBytesPerPixel);
    }
  }
  pixels_ = {};
  straight_ = {};
  return taken;
}

std::optional<PngRead::Pixels> PngRead::snapshot() const {
  if (failed_ || !size_) return std::nullopt;
  const std::size_t width = static_cast<std::size_t>(size_->width);
  const std::size_t rowBytes = width * kBytesPerPixel;
  const auto height = static_cast<std::size_t>(size_->height);
  Pixels shot;
  if (!interlaced_) {
    shot.bytes.reserve(rowBytes * height);
    shot.bytes.assign(pixels_.begin(), pixels_.end());
    shot.bytes.resize(rowBytes * height, 0);
    return shot;
  }
  shot.bytes.resize(rowBytes * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    if (!rowsBegun_[y]) continue;
    std::uint8_t* out = shot.bytes.data() + y * rowBytes;
    std::memcpy(out, straight_.data() + y * rowBytes, rowBytes);
    if (alpha_) {
      premultiplyRow(out, width);
    } else {
      // A begun row of an opaque picture is opaque all along, its pixels
      // still to come black.
      for (std::size_t x = 0; x < width; ++x) out[x * kBytesPerPixel + 3] = 0xFF;
    }
  }
  return shot;
}

}  // namespace platform
