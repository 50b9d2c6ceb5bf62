// talvenor-demo-voice <chat data folder>
//
// Makes the chat peer's voice reply, kefu1001_voice.amr, the way the app
// makes a voice message: a WAV recording (here a generated chime of four
// notes, 2 s of 8000-Hz 16-bit mono) turned into AMR-NB by VQVoiceConverter.
// Run it by hand after changing the chime and commit its output:
//   talvenor-demo-voice tools/demo-server/data/chat
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <system_error>

#include "chat/voice/VoiceFiles.h"

namespace {

constexpr int kSampleRate = 8000;
constexpr int kSamplesPerFrame = 160;

// Four half-second notes (E5 C5 D5 G4), each swelling in and fading out so
// no note starts with a click.
std::string chimeWave() {
  const double notes[] = {659.25, 523.25, 587.33, 392.0};
  constexpr int kNoteSamples = kSampleRate / 2;
  std::string wav;
  const auto total = static_cast<std::uint32_t>(std::size(notes) * kNoteSamples);
  voice::writeWaveHeader(wav, total / kSamplesPerFrame);
  for (const double frequency : notes) {
    for (int i = 0; i < kNoteSamples; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double envelope = std::min(1.0, i / 400.0) * std::exp(-3.0 * t);
      const double sample = 12000.0 * envelope * std::sin(2 * std::numbers::pi * frequency * t);
      const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample)));
      wav += static_cast<char>(value & 0xFF);
      wav += static_cast<char>(value >> 8);
    }
  }
  return wav;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: talvenor-demo-voice <chat data folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const auto wavPath = folder / "kefu1001_voice.wav";
  const auto amrPath = folder / "kefu1001_voice.amr";
  {
    std::ofstream out(wavPath, std::ios::binary);
    out << chimeWave();
    if (!out) {
      std::cerr << "cannot write " << wavPath << "\n";
      return 1;
    }
  }
  const int failed = VQVoiceConverter::wavToAmr(wavPath, amrPath);
  std::error_code ec;
  std::filesystem::remove(wavPath, ec);
  if (failed) {
    std::cerr << "the conversion failed\n";
    return 1;
  }
  std::cout << amrPath.string() << "\n";
  return 0;
}
