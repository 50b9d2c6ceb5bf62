/*
 * Encodes a picture's premultiplied RGBA pixels as a PNG in memory and, if asked, writes the
 * result to disk. Rows are converted to straight colour one at a time in a single reused buffer,
 * and libpng hands its output to a callback that appends it to a string. An empty string stands
 * for failure throughout.
 */
#include "platform/graphics/PNGFile.h"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/graphics/UIImage.h"

namespace platform {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Memory needs no flushing, but without a function here libpng would use its own, which takes the
// io pointer for a FILE.
void flushNothing(png_structp) {}

}  // namespace

std::string fastPNGBytes(const UIImage& image) {
  const int width = image.pixelWidth();
  const int height = image.pixelHeight();
  if (width <= 0 || height <= 0) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  std::string bytes;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  // libpng reports errors by longjmp: nothing here needs unwinding past
  // this point but the buffers, which outlive the jump target.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  const std::uint8_t* in = image.pixels().data();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = row.data();
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
      const unsigned a = in[3];
      // Opaque pixels need no division, and fully clear ones would divide by zero, so they become
      // black.
      if (a == 255 || a == 0) {
        out[0] = a ? in[0] : 0, out[1] = a ? in[1] : 0, out[2] = a ? in[2] : 0;
      } else {
        for (int c = 0; c < 3; ++c) {
          // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
          // component above its alpha would pass 255, hence the clamp.
          const unsigned straight = (in[c] * 255u + a / 2) / a;
          out[c] = static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
        }
      }
      out[3] = static_cast<std::uint8_t>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

bool writeFastPNG(const UIImage& image, const std::filesystem::path& path) {
  const std::string bytes = fastPNGBytes(image);
  // A failed encoding returns before the write, so no empty file is put at the path.
  return !bytes.empty() && writeFileAtomically(path, bytes);
}

}  // namespace platform
