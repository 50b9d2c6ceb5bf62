#include "platform/graphics/ImageEndWatch.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kTEM = 0x01;
constexpr std::size_t kPngSignature = 8;

bool isRestart(std::uint8_t code) {
  return code >= 0xD0 && code <= 0xD7;
}

}  // namespace

ImageEndWatch::ImageEndWatch(Format format)
    : state_(format == Format::Jpeg ? State::BetweenSegments : State::Signature),
      toSkip_(format == Format::Png ? kPngSignature : 0) {}

void ImageEndWatch::feed(std::string_view bytes) {
  while (!bytes.empty() && state_ != State::End) {
    const bool png =
        state_ == State::Signature || state_ == State::ChunkHeader || state_ == State::SkipChunk;
    bytes.remove_prefix(png ? feedPng(bytes) : feedJpeg(bytes));
  }
}

void ImageEndWatch::jpegMarker(std::uint8_t code) {
  if (code == 0xFF) {
    state_ = State::MarkerCode;  // fill bytes before the code
  } else if (code == kEOI) {
    state_ = State::End;
  } else if (code == kSOI || code == kTEM || isRestart(code)) {
    state_ = State::BetweenSegments;  // markers without a length
  } else {
    segmentIsScan_ = code == kSOS;
    state_ = State::LengthHigh;
  }
}

// Consumes some of `bytes` (at least one) and says how many.
std::size_t ImageEndWatch::feedJpeg(std::string_view bytes) {
  const auto byte = static_cast<std::uint8_t>(bytes[0]);
  switch (state_) {
    case State::BetweenSegments:
      // Anything but a marker here is stray; the decoder skips it too.
      if (byte == 0xFF) state_ = State::MarkerCode;
      return 1;
    case State::MarkerCode:
      jpegMarker(byte);
      return 1;
    case State::LengthHigh:
      length_ = static_cast<std::uint32_t>(byte) << 8;
      state_ = State::LengthLow;
      return 1;
    case State::LengthLow:
      length_ |= byte;
      // The length counts its own two bytes.
      toSkip_ = length_ >= 2 ? length_ - 2 : 0;
      state_ = State::SkipSegment;
      if (toSkip_ == 0) state_ = segmentIsScan_ ? State::ScanData : State::BetweenSegments;
      return 1;
    case State::SkipSegment: {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(toSkip_, bytes.size()));
      toSkip_ -= n;
      if (toSkip_ == 0) state_ = segmentIsScan_ ? State::ScanData : State::BetweenSegments;
      return n;
    }
    case State::ScanData: {
      // Coded data holds 0xFF only before a 0 (a stuffed byte), a restart
      // code or the marker that ends the scan.
      const void* ff = std::memchr(bytes.data(), 0xFF, bytes.size());
      if (!ff) return bytes.size();
      state_ = State::ScanDataFF;
      return static_cast<std::size_t>(static_cast<const char*>(ff) - bytes.data()) + 1;
    }
    case State::ScanDataFF:
      if (byte == 0x00 || isRestart(byte)) {
        state_ = State::ScanData;
      } else if (byte != 0xFF) {
        // A progressive file's next tables and scan, or the end.
        jpegMarker(byte);
      }
      return 1;
    default:
      return bytes.size();
  }
}

std::size_t ImageEndWatch::feedPng(std::string_view bytes) {
  switch (state_) {
    case State::Signature:
    case State::SkipChunk: {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(toSkip_, bytes.size()));
      toSkip_ -= n;
      if (toSkip_ == 0) {
        state_ = State::ChunkHeader;
        headerFill_ = 0;
      }
      return n;
    }
    case State::ChunkHeader: {
      const std::size_t n = std::min(sizeof header_ - headerFill_, bytes.size());
      std::memcpy(header_ + headerFill_, bytes.data(), n);
      headerFill_ += n;
      if (headerFill_ < sizeof header_) return n;
      if (std::memcmp(header_ + 4, "IEND", 4) == 0) {
        state_ = State::End;
        return n;
      }
      const std::uint32_t length = (std::uint32_t{header_[0]} << 24) |
                                   (std::uint32_t{header_[1]} << 16) |
                                   (std::uint32_t{header_[2]} << 8) | header_[3];
      toSkip_ = std::uint64_t{length} + 4;  // the data and its CRC
      state_ = State::SkipChunk;
      return n;
    }
    default:
      return bytes.size();
  }
}

}  // namespace platform
