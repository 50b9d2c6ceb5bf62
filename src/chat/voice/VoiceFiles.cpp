/*
 * Puts file access around the in-memory voice conversions. Each conversion reads its whole source,
 * converts it in memory and hands bytes and frame count to finish(), which either writes the
 * target or removes it. A count of 0 stands for failure throughout; VQVoiceConverter turns it
 * round into 0 for success and 1 for failure. The format tests read no more than a file's first
 * bytes.
 */
#include "chat/voice/VoiceFiles.h"

#include <fstream>
#include <system_error>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PrivateFiles.h"

namespace voice {
namespace {

// Writes `bytes` when `frames` is not 0, else removes whatever is there.
std::size_t finish(const std::filesystem::path& target, const std::string& bytes,
                   std::size_t frames) {
  std::error_code ec;
  if (frames == 0 || !platform::PrivateFiles::writeAtomically(target, bytes)) {
    // The overload with an error code does not throw, and a target that never existed is no error
    // here.
    std::filesystem::remove(target, ec);
    return 0;
  }
  return frames;
}

}  // namespace

std::size_t encodeWaveFileToAmrFile(const std::filesystem::path& wav,
                                    const std::filesystem::path& amr, int channels,
                                    int bitsPerSample) {
  std::string in, out;
  if (!platform::readFile(wav, in)) return 0;
  // finish() takes `out` by reference, so it sees the encoded bytes although they are produced
  // while its arguments are evaluated.
  return finish(amr, out, encodeWaveToAmr(in, channels, bitsPerSample, out));
}

std::size_t decodeAmrFileToWaveFile(const std::filesystem::path& amr,
                                    const std::filesystem::path& wav) {
  std::string in, out;
  if (!platform::readFile(amr, in)) return 0;
  return finish(wav, out, decodeAmrToWave(in, out));
}

namespace {
int beginsWith(const std::filesystem::path& path, std::string_view magic) {
  std::ifstream in(path, std::ios::binary);
  std::string head(magic.size(), '\0');
  // A file shorter than the magic fails the read and counts as no match.
  if (!in || !in.read(head.data(), static_cast<std::streamsize>(head.size()))) return 0;
  return head == magic ? 1 : 0;
}
}  // namespace

int isAmrFile(const std::filesystem::path& path) {
  return beginsWith(path, kAmrMagic);
}

int isMp3File(const std::filesystem::path& path) {
  return beginsWith(path, "ID3");
}

}  // namespace voice

int VQVoiceConverter::wavToAmr(const std::filesystem::path& wav, const std::filesystem::path& amr) {
  // Channels and bits are fixed here, not taken from the WAV's format chunk.
  return voice::encodeWaveFileToAmrFile(wav, amr, 1, 16) > 0 ? 0 : 1;
}

int VQVoiceConverter::amrToWav(const std::filesystem::path& amr, const std::filesystem::path& wav) {
  return voice::decodeAmrFileToWaveFile(amr, wav) > 0 ? 0 : 1;
}
