// VoiceFiles: the two voice file formats and the conversions between them.
// The recording is a WAV file of 8000-Hz 16-bit linear PCM; the file that
// travels is AMR-NB in the storage format ("#!AMR\n", then frames).
//
// The conversions work on bytes in memory (the fuzzer feeds them directly)
// and never read past what they were given:
// - WAV in: the 12-byte RIFF header, then the format chunk (its body read
//   as 16 bytes when it declares less than 17, else 20), then chunks walked
//   by their unsigned sizes until "data", whose samples run to the end; no
//   "data" chunk gives no frame. 1 or 2 channels of 8 or 16 bits; 8-bit
//   samples are (b - 128) x 256 and a stereo pair of 16-bit samples their
//   sum halved. A last partial frame is dropped.
// - AMR out: the magic, then one 32-byte frame of mode 12.2 per 160 samples.
// - AMR in: every frame is taken to have the first frame's header byte, the
//   payload sized by its type (12, 13, 15, 17, 19, 20, 26, 31 bytes for types
//   0 to 7); later frames are found by scanning for that byte, and a frame
//   cut by the end is not decoded. No frame after the magic, or a first
//   frame of a type above 7, gives no frame.
// - WAV out: the 48-byte header (a 20-byte format chunk, RIFF size 40 +
//   frames x 320, every number little-endian), then the samples.
// The file functions take paths as the file system's bytes, count success
// as at least one frame written, and leave no target file on failure.
//
// Free functions. Thread: any.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace voice {

inline constexpr std::string_view kAmrMagic = "#!AMR\n";
inline constexpr std::size_t kWaveHeaderBytes = 48;

// Appends the 48 header bytes of a WAV file of `frames` frames.
void writeWaveHeader(std::string& out, std::uint32_t frames);

// The number of frames; `amr` receives the whole AMR file (the magic alone
// when none was encoded).
std::size_t encodeWaveToAmr(std::string_view wav, int channels, int bitsPerSample,
                            std::string& amr);
// The number of frames; `wav` receives the whole WAV file (empty when the
// input does not begin with the magic).
std::size_t decodeAmrToWave(std::string_view amr, std::string& wav);

std::size_t encodeWaveFileToAmrFile(const std::filesystem::path& wav,
                                    const std::filesystem::path& amr, int channels,
                                    int bitsPerSample);
std::size_t decodeAmrFileToWaveFile(const std::filesystem::path& amr,
                                    const std::filesystem::path& wav);
// 1 when the file begins with "#!AMR\n" (or "ID3"), else 0, also when it
// cannot be read.
int isAmrFile(const std::filesystem::path& path);
int isMp3File(const std::filesystem::path& path);

}  // namespace voice

// The converter the voice device manager calls: 0 for success, 1 otherwise.
class VQVoiceConverter {
 public:
  static int wavToAmr(const std::filesystem::path& wav, const std::filesystem::path& amr);
  static int amrToWav(const std::filesystem::path& amr, const std::filesystem::path& wav);
  static int isAMRFile(const std::filesystem::path& path) { return voice::isAmrFile(path); }
  static int isMP3File(const std::filesystem::path& path) { return voice::isMp3File(path); }
};
