// ImageEndWatch: follows the bytes of a JPEG or PNG file as they arrive and
// tells whether the file's own end has come: a JPEG's end-of-image marker
// after its scans, a PNG's IEND chunk. gdk-pixbuf closes a file cut short
// without complaint (JPEG rows it never got come out grey, PNG rows empty),
// so this is how the decoder knows the data ended early. Marker segments
// are skipped by their lengths, so an EXIF thumbnail's own end marker never
// counts as the picture's.
//
// A plain value owned by its decoder; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class ImageEndWatch {
 public:
  enum class Format { Jpeg, Png };

  explicit ImageEndWatch(Format format);

  // The next bytes of the file; bytes after its end are ignored.
  void feed(std::string_view bytes);
  bool reachedEnd() const { return state_ == State::End; }

 private:
  enum class State {
    // JPEG
    BetweenSegments,
    MarkerCode,
    LengthHigh,
    LengthLow,
    SkipSegment,
    ScanData,
    ScanDataFF,
    // PNG
    Signature,
    ChunkHeader,
    SkipChunk,
    End,
  };

  std::size_t feedJpeg(std::string_view bytes);
  std::size_t feedPng(std::string_view bytes);
  void jpegMarker(std::uint8_t code);

  State state_;
  bool segmentIsScan_ = false;
  std::uint32_t length_ = 0;
  std::uint64_t toSkip_ = 0;
  std::uint8_t header_[8] = {};
  std::size_t headerFill_ = 0;
};

}  // namespace platform
