// AmrCodec: the AMR-NB speech codec (opencore-amr) one 20-ms frame at a
// time: 160 signed 16-bit samples at 8000 Hz in, one frame of mode 12.2
// kbit/s out (32 bytes: the header byte 0x3C and 31 payload bytes), with
// discontinuous transmission off; and a frame (header byte and payload) back
// to 160 samples. The codec's own headers stay in the source file.
//
// Ownership: each coder owns its codec state (one per conversion). Thread:
// any, one thread per coder at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::media {

inline constexpr std::size_t kAmrFrameSamples = 160;
// The largest frame of the storage format: a header byte and 31 payload bytes.
inline constexpr std::size_t kAmrMaxFrameBytes = 32;

class AmrEncoder {
 public:
  AmrEncoder();
  ~AmrEncoder();
  AmrEncoder(const AmrEncoder&) = delete;
  AmrEncoder& operator=(const AmrEncoder&) = delete;

  // False when the codec state could not be made.
  bool isValid() const { return state_ != nullptr; }
  // The frame's bytes; empty when the codec gives none.
  std::string encode(const std::int16_t* samples);

 private:
  void* state_;
};

class AmrDecoder {
 public:
  AmrDecoder();
  ~AmrDecoder();
  AmrDecoder(const AmrDecoder&) = delete;
  AmrDecoder& operator=(const AmrDecoder&) = delete;

  bool isValid() const { return state_ != nullptr; }
  // `frame` holds kAmrMaxFrameBytes bytes (a shorter frame zero-filled), so
  // the codec never reads past it.
  void decode(const std::array<std::uint8_t, kAmrMaxFrameBytes>& frame, std::int16_t* samples);

 private:
  void* state_;
};

}  // namespace platform::media
