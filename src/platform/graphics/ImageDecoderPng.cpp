/*
 * Turns PNG bytes into rows of B, G, R, A bytes, premultiplied where the picture has alpha, by one
 * of two paths. feed() offers its first non-empty bytes to readWhole(), which either fills in the
 * finished state at one go or returns false with no member touched. In the second case the same
 * bytes, and those of later calls, go to libpng, whose callbacks fill the same members piece by
 * piece. Rows without interlacing are premultiplied as they arrive, interlaced ones only in take()
 * or in snapshot()'s copy. take() empties the buffers, so it comes last, once complete() holds.
 */
#include "platform/graphics/ImageDecoderPng.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kBytesPerPixel = 4;

// Premultiplies a row of B, G, R, A bytes in place, rounding as every other
// picture of the app is premultiplied; opaque pixels stay as they are.
void premultiplyRow(std::uint8_t* row, std::size_t pixels) {
  // Adding 127 before the division rounds to the nearest value: 201 at alpha 128 gives (25728 +
  // 127) / 255 = 101, where plain division would give 100. Alpha 0 turns all three colours to 0.
  for (std::uint8_t* p = row; p != row + pixels * kBytesPerPixel; p += kBytesPerPixel) {
    const unsigned a = p[3];
    if (a == 255) continue;
    p[0] = static_cast<std::uint8_t>((p[0] * a + 127) / 255);
    p[1] = static_cast<std::uint8_t>((p[1] * a + 127) / 255);
    p[2] = static_cast<std::uint8_t>((p[2] * a + 127) / 255);
  }
}

// The casts come before the shifts because a byte would otherwise become a signed int, and 0x80 or
// more shifted by 24 would reach its sign bit.
std::uint32_t bigEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Picks whichever of left (a), above (b) and above-left (c) is nearest to a + b - c; the three
// distances are simplified so that this sum is never formed. With a=10, b=20, c=12 they are 8, 2
// and 6, so b is taken. Ties must go to a, then b, as the encoder did.
int paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes a row's filter in place, `prior` being the row above unfiltered
// (zeros above the first). False for a filter the format does not have.
template <std::size_t bpp>
bool unfilterRow(unsigned filter, std::uint8_t* __restrict row,
                 const std::uint8_t* __restrict prior, std::size_t n) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      // Runs forwards, since each byte adds the already unfiltered byte one pixel to its left. The
      // first pixel has no left neighbour, which counts as zero, so it stays.
      for (std::size_t i = bpp; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < bpp; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
      for (std::size_t i = bpp; i < n; ++i) {
        // The sum is taken as an int so its ninth bit survives: 200 and 100 average to 150, while
        // an 8-bit sum would wrap to 44 and give 22.
        row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      }
      return true;
    case 4:
      // With nothing to the left, a and c are zero and the predictor always comes to the byte
      // above, so it is added directly.
      for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      for (std::size_t i = bpp; i < n; ++i) {
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]));
      }
      return true;
    default:
      return false;
  }
}

// One unfiltered row of R, G, B(, A) samples into the drawing layout.
template <std::size_t bpp>
void toDrawingLayout(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                     std::size_t pixels) {
  for (std::size_t x = 0; x < pixels; ++x, in += bpp, out += kBytesPerPixel) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = bpp == 4 ? in[3] : 0xFF;
  }
  // The loop has moved `out` past the row's end, so the row's start is found by stepping back.
  if constexpr (bpp == 4) premultiplyRow(out - pixels * kBytesPerPixel, pixels);
}

}  // namespace

bool PngRead::readWhole(std::string_view file) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const std::size_t size = file.size();
  if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) {
    return false;
  }
  std::uint32_t width = 0, height = 0;
  std::size_t bpp = 0;
  bool header = false, end = false, dataEnded = false;
  std::vector<std::string_view> data;
  std::size_t dataBytes = 0;
  for (std::size_t at = sizeof kSignature; !end;) {
    // A chunk takes at least 12 bytes: length, type and checksum, 4 each. `at` never passes
    // `size`, so the subtraction cannot wrap.
    if (size - at < 12) return false;
    const std::uint32_t length = bigEndian32(bytes + at);
    if (length > 0x7FFFFFFFu || size - at - 12 < length) return false;
    const unsigned char* type = bytes + at + 4;
    const unsigned char* body = type + 4;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    // Bit 0x20 makes the type's first letter lower case, which marks a chunk a reader may skip.
    // Only critical chunks have their checksum verified here; it covers type and body, hence
    // length + 4.
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && libdeflate_crc32(0, type, length + 4) != bigEndian32(body + length)) {
      return false;
    }
    if (!header) {
      // The length test also keeps the reads up to body[12] inside the chunk.
      if (name != "IHDR" || length != 13) return false;
      width = bigEndian32(body);
      height = bigEndian32(body + 4);
      const unsigned depth = body[8], colour = body[9];
      // Compression, filter method, interlace.
      if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 ||
          body[12] != 0) {
        return false;
      }
      // A picture over the limits is left to libpng too, so that onInfo() records the size and the
      // refusal. The product is taken in 64 bits because two 32-bit sides could overflow.
      if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(maxSide_) ||
          height > static_cast<std::uint32_t>(maxSide_) ||
          static_cast<std::int64_t>(width) * height > maxCount_) {
        return false;
      }
      bpp = colour == 6 ? 4 : 3;
      header = true;
    } else if (name == "IDAT") {
      if (dataEnded) return false;
      // Keeps views into `file`, not copies; they are used only before this call returns.
      data.emplace_back(reinterpret_cast<const char*>(body), length);
      dataBytes += length;
    } else if (name == "IEND") {
      end = true;
    } else if (name == "tRNS" || (critical && name != "PLTE")) {
      // A tRNS chunk would give the picture alpha that the 3-byte path does not produce. A second
      // IHDR ends up here as well.
      return false;
    } else if (!data.empty()) {
      // Data chunks must follow one another directly, so any other chunk after the first closes
      // the run and a later IDAT is refused.
      dataEnded = true;
      if (critical) return false;
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  if (data.empty()) return false;

  std::string joined;
  std::string_view compressed = data.front();
  // The compressed stream runs on across chunk borders and libdeflate wants it in one piece; a
  // single chunk is inflated straight from the file's bytes.
  if (data.size() > 1) {
    joined.reserve(dataBytes);
    for (const auto part : data) joined.append(part);
    compressed = joined;
  }
  // The data is inflated into the end of the picture's own buffer and each
  // row, unfiltered beside it, is written at the front: a row written never
  // reaches the rows still to be read, so the picture takes one buffer of
  // fresh memory, not two.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
  // Each row has one filter byte in front. A 3 by 2 RGB picture has 20 raw bytes and 24 drawn
  // ones, so `raw` starts at 4: writing row 0 fills bytes 0 to 11, and raw row 1 starts at 14.
  const std::size_t rawBytes = (rowBytes + 1) * height;
  const std::size_t outRowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
  const std::size_t outBytes = outRowBytes * height;
  std::vector<std::uint8_t> pixels(std::max(outBytes, rawBytes));
  std::uint8_t* raw = pixels.data() + (pixels.size() - rawBytes);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return false;
  std::size_t inflated = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      inflater, compressed.data(), compressed.size(), raw, rawBytes, &inflated);
  libdeflate_free_decompressor(inflater);
  // Output shorter than the buffer still counts as success when a count is asked for, so the count
  // is compared as well.
  if (result != LIBDEFLATE_SUCCESS || inflated != rawBytes) return false;

  std::vector<std::uint8_t> prior(rowBytes, 0), row(rowBytes);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* line = raw + (rowBytes + 1) * y;
    // The row is copied out first because writing its pixels can run over its own raw bytes.
    std::memcpy(row.data(), line + 1, rowBytes);
    const bool known = bpp == 4 ? unfilterRow<4>(line[0], row.data(), prior.data(), rowBytes)
                                : unfilterRow<3>(line[0], row.data(), prior.data(), rowBytes);
    if (!known) return false;
    std::uint8_t* out = pixels.data() + outRowBytes * y;
    if (bpp == 4) {
      toDrawingLayout<4>(row.data(), out, width);
    } else {
      toDrawingLayout<3>(row.data(), out, width);
    }
    // The row just unfiltered becomes the one above for the next; the old one's buffer is
    // overwritten by the next copy.
    prior.swap(row);
  }
  // Drops the surplus of an RGBA picture, whose raw data is one byte a row longer than its pixels.
  // Members are set only from here on, when no check can fail any more.
  pixels.resize(outBytes);
  size_ = Size{static_cast<int>(width), static_cast<int>(height)};
  alpha_ = bpp == 4;
  pixels_ = std::move(pixels);
  rows_ = static_cast<int>(height);
  ended_ = true;
  return true;
}

// libpng's callbacks. A failure leaves by png_error's jump back into feed():
// no object with a destructor may be alive in a callback when it calls one.
struct PngRead::Callbacks {
  static PngRead& reader(png_structp png) {
    return *static_cast<PngRead*>(png_get_progressive_ptr(png));
  }

  [[noreturn]] static void onError(png_structp png, png_const_charp message) {
    auto& self = *static_cast<PngRead*>(png_get_error_ptr(png));
    // The first reason is kept. The function must not return, as libpng does not expect to go on
    // after an error.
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
    // Stored before the limits are checked, so size() answers for a refused picture too.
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
    // Transparency may come from the colour type or from a tRNS chunk, which png_set_expand turns
    // into alpha. Without either, the filler supplies the fourth byte, so both kinds have 4-byte
    // pixels.
    self.alpha_ = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_bgr(png);
    if (!self.alpha_) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    self.interlaced_ = interlace != PNG_INTERLACE_NONE;
    if (self.interlaced_) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    // onRow() copies this many bytes from each row libpng hands it, so any other width must stop
    // here.
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    const std::size_t bytes = rowBytes * height;
    // The failure is carried out of the handler in a flag, because png_error's jump from inside it
    // would skip the end of the exception's handling.
    bool room = true;
    try {
      if (self.interlaced_) {
        self.straight_.assign(bytes, 0);
        self.rowsBegun_.assign(height, false);
      } else {
        // With the room taken here, onRow()'s insert never has to allocate, so it cannot throw
        // through libpng's own frames.
        self.pixels_.reserve(bytes);
      }
    } catch (const std::bad_alloc&) {
      room = false;
    }
    if (!room) png_error(png, "out of memory for the picture");
  }

  static void onRow(png_structp png, png_bytep row, png_uint_32 number, int) {
    PngRead& self = reader(png);
    // In an interlaced picture libpng passes a null row when the pass brings nothing new for it;
    // such a row is not marked as begun.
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
    // From now on feed() returns before reaching libpng, so later bytes are ignored.
    reader(png).ended_ = true;
    // What follows the end chunk is no part of the picture.
    png_process_data_pause(png, 0);
  }
};

PngRead::PngRead(int maxSide, std::int64_t maxCount) : maxSide_(maxSide), maxCount_(maxCount) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Callbacks::onError,
                                           &Callbacks::onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // png_ stays null here: failed_ keeps feed() from using it, and the destructor returns early.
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
  // Tried only while libpng has had no bytes, as later ones would start in the middle of the file.
  // An empty call does not use up the attempt.
  if (!begun_ && readWhole(bytes)) return true;
  begun_ = true;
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
  // An interlaced picture has no running row count, so the end chunk together with every row begun
  // stands for completeness.
  return std::all_of(rowsBegun_.begin(), rowsBegun_.end(), [](bool begun) { return begun; });
}

PngRead::Pixels PngRead::take() {
  Pixels taken;
  taken.opaque = !alpha_;
  if (!interlaced_) {
    taken.bytes = std::move(pixels_);
  } else {
    taken.bytes = std::move(straight_);
    // Done once, after the last pass. Opaque pictures already carry 0xFF from the filler and need
    // no change.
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
    // Rows still to come are filled with zeros, thus transparent, which is why `opaque` is left
    // false even for a picture without alpha.
    shot.bytes.resize(rowBytes * height, 0);
    return shot;
  }
  shot.bytes.resize(rowBytes * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    if (!rowsBegun_[y]) continue;
    std::uint8_t* out = shot.bytes.data() + y * rowBytes;
    // Premultiplying happens in the copy: straight_ must keep its values, as later passes still
    // add to these rows and take() premultiplies them itself.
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
