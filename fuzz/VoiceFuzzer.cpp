// The voice file readers against any bytes: a received AMR file decoded to
// WAV through the codec, and a WAV file encoded to AMR in each input shape.
// They must never read past the input, and what they write must have the
// sizes its frame count says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chat/voice/VoiceFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string wav;
  const std::size_t decoded = voice::decodeAmrToWave(bytes, wav);
  if (decoded > 0 && wav.size() != voice::kWaveHeaderBytes + decoded * 320) std::abort();

  // The first byte picks the input shape the WAV reader is told.
  const int shape = size > 0 ? data[0] % 4 : 0;
  const int channels = shape % 2 + 1, bits = shape < 2 ? 16 : 8;
  std::string amr;
  const std::size_t encoded = voice::encodeWaveToAmr(bytes, channels, bits, amr);
  if (amr.size() != voice::kAmrMagic.size() + encoded * 32) std::abort();
  return 0;
}
