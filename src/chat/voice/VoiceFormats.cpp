/*
 * Converts between WAV and AMR bytes held in memory. Encoding finds the samples, turns each block
 * of 160 into mono 16-bit values and appends what the encoder returns. Decoding takes the frame
 * type from the first header byte, then looks for that same byte to find each later frame. The WAV
 * header is written twice when decoding, first to hold the place and then with the real frame
 * count.
 */
#include "chat/voice/VoiceFiles.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/media/AmrCodec.h"

namespace voice {
namespace {

using platform::media::kAmrFrameSamples;
using platform::media::kAmrMaxFrameBytes;

// Payload bytes of frame types 0 to 7 (bit rate / 400, rounded half up).
constexpr std::array<std::size_t, 8> kPayloadBytes = {12, 13, 15, 17, 19, 20, 26, 31};

// The caller makes sure that four bytes follow `at`. Going through unsigned char keeps a byte such
// as 0xFF from being sign-extended over the higher ones.
std::uint32_t le32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The samples of the "data" chunk; empty when there is none.
std::string_view waveSamples(std::string_view wav) {
  // 12 bytes of RIFF header and 8 of chunk header: enough to read the format size at offset 16.
  if (wav.size() < 20) return {};
  std::size_t at = 12;
  const std::uint32_t formatSize = le32(wav, at + 4);
  // A format size of 16 puts the next chunk at 36, one of 20, as writeWaveHeader() writes, at 40.
  at += 8 + (formatSize < 17 ? 16 : 20);
  while (at + 8 <= wav.size()) {
    const std::string_view id = wav.substr(at, 4);
    const std::uint64_t size = le32(wav, at + 4);
    at += 8;
    // Tested before the size, so the samples are found whatever size the data chunk declares.
    if (id == "data") return wav.substr(at);
    // `at` is at most wav.size() here, so the subtraction cannot wrap.
    if (size > wav.size() - at) return {};
    at += static_cast<std::size_t>(size);
  }
  return {};
}

std::int16_t sample16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

void writeWaveHeader(std::string& out, std::uint32_t frames) {
  // 320 bytes are 160 samples of 2 bytes. 50 frames give 16000 data bytes, one second, and a RIFF
  // size of 16040, the file's 16048 bytes less the first 8.
  const std::uint32_t data = frames * 320;
  out += "RIFF";
  put32(out, 40 + data);
  out += "WAVE";
  out += "fmt ";
  put32(out, 20);
  put16(out, 1);      // PCM
  put16(out, 1);      // channels
  put32(out, 8000);   // samples per second
  put32(out, 16000);  // bytes per second
  put16(out, 2);      // block align
  put16(out, 16);     // bits per sample
  // Fills the format chunk from its usual 16 bytes to the 20 declared above.
  put32(out, 0);
  out += "data";
  put32(out, data);
}

std::size_t encodeWaveToAmr(std::string_view wav, int channels, int bitsPerSample,
                            std::string& amr) {
  // Set before the first early return, so a refused input still leaves the magic alone in `amr`.
  amr.assign(kAmrMagic);
  if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16)) return 0;
  const std::string_view samples = waveSamples(wav);
  // For 160 samples: 320 bytes for mono 16-bit, 640 for stereo 16-bit, 160 for mono 8-bit.
  const std::size_t frameBytes =
      kAmrFrameSamples * static_cast<std::size_t>(channels) * (bitsPerSample / 8);
  platform::media::AmrEncoder encoder;
  if (!encoder.isValid()) return 0;
  amr.reserve(kAmrMagic.size() + samples.size() / frameBytes * kAmrMaxFrameBytes);
  std::array<std::int16_t, kAmrFrameSamples> frame{};
  std::size_t frames = 0;
  for (std::size_t at = 0; at + frameBytes <= samples.size(); at += frameBytes) {
    const std::string_view in = samples.substr(at, frameBytes);
    for (std::size_t i = 0; i < kAmrFrameSamples; ++i) {
      if (bitsPerSample == 8) {
        // Stepping by `channels` takes the first channel of an 8-bit stereo pair and does not mix
        // in the second. Byte 128 becomes 0, byte 0 becomes -32768 and byte 255 becomes 32512.
        const int b = static_cast<unsigned char>(in[i * static_cast<std::size_t>(channels)]);
        frame[i] = static_cast<std::int16_t>((b - 128) * 256);
      } else if (channels == 1) {
        frame[i] = sample16(in, 2 * i);
      } else {
        // Added in 32 bits, since two samples of -32768 make -65536, which 16 bits cannot hold;
        // half of it fits again.
        const std::int32_t sum = std::int32_t{sample16(in, 4 * i)} + sample16(in, 4 * i + 2);
        frame[i] = static_cast<std::int16_t>(sum / 2);
      }
    }
    const std::string bytes = encoder.encode(frame.data());
    // An encoder that returns nothing ends the conversion; the frames already appended stay and
    // are counted.
    if (bytes.empty()) break;
    amr += bytes;
    ++frames;
  }
  return frames;
}

std::size_t decodeAmrToWave(std::string_view amr, std::string& wav) {
  wav.clear();
  if (amr.substr(0, kAmrMagic.size()) != kAmrMagic) return 0;
  // Holds the place of the 48 header bytes, so samples can be appended before their number is
  // known.
  writeWaveHeader(wav, 0);
  std::size_t at = kAmrMagic.size();
  if (at >= amr.size()) return 0;
  const auto header = static_cast<std::uint8_t>(amr[at]);
  // The type sits in bits 3 to 6: header 0x3C gives type 7 and a payload of 31 bytes.
  const unsigned type = (header >> 3) & 0x0F;
  if (type >= kPayloadBytes.size()) return 0;
  const std::size_t payload = kPayloadBytes[type];
  platform::media::AmrDecoder decoder;
  if (!decoder.isValid()) return 0;

  // Every frame after the first takes at least 1 + payload bytes, so this
  // bounds the output and the buffer never grows while frames are appended.
  const std::size_t most = 1 + (amr.size() - at) / (1 + payload);
  wav.reserve(kWaveHeaderBytes + most * kAmrFrameSamples * 2);

  std::array<std::int16_t, kAmrFrameSamples> samples{};
  std::array<char, kAmrFrameSamples * 2> bytes{};
  std::size_t frames = 0;
  // Decodes the frame whose header lies at `headerAt`, which must be inside the input or the
  // subtraction below would wrap. The buffer starts as zeros on each call, so a short first frame
  // gets no bytes of another. False means a later frame was cut and nothing was appended.
  auto decodeAt = [&](std::size_t headerAt, bool first) {
    std::array<std::uint8_t, kAmrMaxFrameBytes> frame{};
    frame[0] = header;
    const std::size_t available = std::min(payload, amr.size() - headerAt - 1);
    if (!first && available < payload) return false;
    for (std::size_t i = 0; i < available; ++i) {
      frame[1 + i] = static_cast<std::uint8_t>(amr[headerAt + 1 + i]);
    }
    decoder.decode(frame, samples.data());
    for (std::size_t i = 0; i < kAmrFrameSamples; ++i) {
      const auto s = static_cast<std::uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<char>(s & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(s >> 8);
    }
    wav.append(bytes.data(), bytes.size());
    ++frames;
    return true;
  };
  // The first frame is decoded even when cut, its missing bytes zero.
  decodeAt(at, true);
  // This may step past the end of a cut first frame; the loop condition then stops at once.
  at += 1 + payload;
  while (at < amr.size()) {
    const std::size_t next = amr.find(static_cast<char>(header), at);
    // A cut frame ends the search: any later match would have even fewer bytes behind it.
    if (next == std::string_view::npos || !decodeAt(next, false)) break;
    at = next + 1 + payload;
  }
  std::string fixed;
  writeWaveHeader(fixed, static_cast<std::uint32_t>(frames));
  // Overwrites the placeholder in place; both headers are 48 bytes long, so no sample moves.
  std::copy(fixed.begin(), fixed.end(), wav.begin());
  return frames;
}

}  // namespace voice
