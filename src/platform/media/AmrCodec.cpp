/*
 * Wraps the opencore-amrnb calls in two objects, each holding its codec state from constructor to
 * destructor. That state carries over between frames, so the frames of one stream go in order
 * through the same object. Without a state, encode gives an empty string.
 */
#include "platform/media/AmrCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

namespace platform::media {

AmrEncoder::AmrEncoder() : state_(Encoder_Interface_init(0)) {}

AmrEncoder::~AmrEncoder() {
  if (state_) Encoder_Interface_exit(state_);
}

std::string AmrEncoder::encode(const std::int16_t* samples) {
  if (!state_) return {};
  // The encoder writes at most one frame of the largest mode.
  unsigned char out[64] = {};
  const int size = Encoder_Interface_Encode(state_, MR122, samples, out, 0);
  if (size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
}

AmrDecoder::AmrDecoder() : state_(Decoder_Interface_init()) {}

AmrDecoder::~AmrDecoder() {
  if (state_) Decoder_Interface_exit(state_);
}

void AmrDecoder::decode(const std::array<std::uint8_t, kAmrMaxFrameBytes>& frame,
                        std::int16_t* samples) {
  if (!state_) {
    // The caller's buffer is filled even without a codec, so it holds silence, not leftovers.
    for (std::size_t i = 0; i < kAmrFrameSamples; ++i) samples[i] = 0;
    return;
  }
  Decoder_Interface_Decode(state_, frame.data(), samples, 0);
}

}  // namespace platform::media
