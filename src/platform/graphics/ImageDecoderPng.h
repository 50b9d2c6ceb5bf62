// platform::PngRead: the part of ImageDecoder that reads a PNG whole, with
// libpng, straight into the picture's drawing layout (cairo's premultiplied
// native-endian ARGB words, or its opaque RGB words when the file has no
// transparency). Each row leaves libpng into the picture's own buffer and is
// premultiplied there: that buffer is the only copy of the pixels a drawn
// picture ever needs, where going through a general loader took the pixels
// three times (its buffer, premultiplied RGBA, the drawing copy).
//
// The pixels are those the loader gave: palette, grey and fewer than 8 bits
// widened, transparency chunks made alpha, 16 bits cut to their high byte,
// no gamma applied.
//
// A file that arrives whole in its first bytes (a picture read from disk)
// and is of the kinds pictures nearly always are, 8-bit RGB or RGBA without
// interlacing or a transparency chunk, is read without libpng: its chunks'
// checksums are checked, its data inflated in one step by libdeflate (zlib
// copies the long repeats of drawn pictures a byte at a time; a tenth of
// the time) and its rows unfiltered as the format defines. Any other file,
// or one this reading finds anything wrong with, goes to libpng, which
// decides as it always has.
//
// Private to the graphics folder. Owned by its ImageDecoder; one thread at
// a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PngRead {
 public:
  // Pictures with a side over `maxSide` or more than `maxCount` pixels are
  // refused once their header has been read, before any pixel memory.
  PngRead(int maxSide, std::int64_t maxCount);
  ~PngRead();
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;

  // The next bytes of the file; false once it cannot become a picture. Bytes
  // after the file's end chunk are ignored.
  bool feed(std::string_view bytes);

  struct Size {
    int width = 0;
    int height = 0;
  };
  // Known once the header has been read.
  std::optional<Size> size() const { return size_; }
  bool failed() const { return failed_; }
  bool refusedAsTooLarge() const { return tooLarge_; }
  // libpng's reason, or the refusal's; empty when none.
  const std::string& error() const { return error_; }
  // Whether the end chunk has come after every row.
  bool complete() const;

  // Pixels in the drawing layout, width × 4 bytes a row.
  struct Pixels {
    std::vector<std::uint8_t> bytes;
    bool opaque = false;  // opaque RGB words (the top byte 0xFF)
  };
  // The whole picture, once complete(); the reader keeps nothing.
  Pixels take();
  // The rows decoded so far, the others transparent; never marked opaque.
  // None before the header.
  std::optional<Pixels> snapshot() const;

 private:
  struct Callbacks;

  // Decodes `file` whole when it is of the kinds above; false (nothing
  // changed) for libpng to read it.
  bool readWhole(std::string_view file);

  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  int maxSide_;
  std::int64_t maxCount_;
  std::optional<Size> size_;
  bool failed_ = false;
  bool tooLarge_ = false;
  bool ended_ = false;
  bool begun_ = false;  // bytes have gone to libpng
  bool alpha_ = false;
  bool interlaced_ = false;
  std::string error_;
  // Not interlaced: the rows so far, premultiplied, appended as they come
  // (the buffer is written once, never cleared first).
  std::vector<std::uint8_t> pixels_;
  int rows_ = 0;
  // Interlaced: every pass adds pixels to rows already begun, so the rows
  // stay straight (as libpng combines them) until the picture is taken.
  std::vector<std::uint8_t> straight_;
  std::vector<bool> rowsBegun_;
};

}  // namespace platform
