// A 60-second recording (a tone at 8000 Hz, 16-bit mono) converted WAV to
// AMR and AMR to WAV through the file functions the chat uses, and the same
// samples through the codec directly in memory. "x real time" is how many
// seconds of voice one second converts. Each conversion is timed by the
// thread's processor clock, so moments spent waiting for a core on a loaded
// machine do not count. Goals: at least 200 times real time, and AMR to WAV
// through the file functions within 1.2 times of the direct decode (the last
// line).
//
// The two ways of a conversion take turns, one of each per round
// (bench::inRounds), and the goal's ratio is the median of the rounds' own
// ratios: as medians of five repetitions each, the two decodes (some 45 ms
// apiece) met different moments of a shared machine and their ratio moved
// from 0.8x to 1.15x between runs.
// Usage: PROGRAM [--rounds N] (41 decode rounds; a quarter as many encode
// rounds, as an encode takes four times as long)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../ui/BenchGoals.h"
#include "chat/voice/VoiceFiles.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AmrCodec.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSecondsArg = 60;
constexpr double kSeconds = kSecondsArg;
constexpr std::size_t kSamples = static_cast<std::size_t>(kSeconds * 8000);

std::vector<std::int16_t> recording() {
  std::vector<std::int16_t> samples(kSamples);
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / 8000;
    samples[i] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440 * t) +
                                           2000 * std::sin(2 * M_PI * 1300 * t));
  }
  return samples;
}

struct Files {
  fs::path dir = fs::temp_directory_path() / "talvenor-voice-bench";
  fs::path wav = dir / "rec.wav";
  fs::path amr = dir / "rec.amr";
  fs::path back = dir / "back.wav";
  Files() {
    fs::create_directories(dir);
    std::string bytes;
    voice::writeWaveHeader(bytes, static_cast<std::uint32_t>(kSamples / 160));
    for (auto s : recording()) {
      bytes += static_cast<char>(static_cast<std::uint16_t>(s) & 0xFF);
      bytes += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
    }
    platform::writeFileAtomically(wav, bytes);
    voice::encodeWaveFileToAmrFile(wav, amr, 1, 16);
  }
};

const Files& files() {
  static const Files made;
  return made;
}

// One conversion's thread time, in milliseconds.
template <typename Work>
double timed(Work&& work) {
  const double start = bench::threadSeconds();
  work();
  return (bench::threadSeconds() - start) * 1e3;
}

double wavToAmrFiles() {
  const auto& f = files();
  return timed([&] { voice::encodeWaveFileToAmrFile(f.wav, f.amr, 1, 16); });
}

double encodeDirect() {
  static const auto samples = recording();
  std::size_t bytes = 0;
  const double ms = timed([&] {
    platform::media::AmrEncoder encoder;
    for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
      bytes += encoder.encode(samples.data() + at).size();
    }
  });
  return bytes > 0 ? ms : -1;
}

double amrToWavFiles() {
  const auto& f = files();
  return timed([&] { voice::decodeAmrFileToWaveFile(f.amr, f.back); });
}

double decodeDirect() {
  static const std::string amr = [] {
    std::string bytes;
    platform::readFile(files().amr, bytes);
    return bytes;
  }();
  static std::vector<std::int16_t> out(kSamples);
  return timed([&] {
    platform::media::AmrDecoder decoder;
    std::array<std::uint8_t, platform::media::kAmrMaxFrameBytes> frame{};
    std::size_t n = 0;
    for (std::size_t at = 6; at + 32 <= amr.size() && n + 160 <= out.size(); at += 32, n += 160) {
      for (std::size_t i = 0; i < 32; ++i) frame[i] = static_cast<std::uint8_t>(amr[at + i]);
      decoder.decode(frame, out.data() + n);
    }
  });
}

// Rounds of the two ways of a conversion; prints each way's times and the
// rounds' ratios, answers the median ratio (files over direct) and each
// way's median time.
struct Compared {
  double ratio = 0;
  double filesMs = 0;
  double directMs = 0;
};

Compared compare(const char* what, int rounds, double (*files)(), double (*direct)()) {
  files();  // unmeasured: the files and the codec's tables in the caches
  direct();
  const auto times =
      bench::inRounds(rounds, 2, [&](std::size_t side) { return side == 0 ? files() : direct(); });
  const char* names[] = {"files", "direct"};
  for (std::size_t side = 0; side < 2; ++side) {
    const auto t = bench::summaryOf(times[side]);
    std::printf("%s, %-6s: min %.2f ms, median %.2f ms, max %.2f ms (%.0fx real time)\n", what,
                names[side], t.min, t.median, t.max, t.median > 0 ? kSeconds * 1e3 / t.median : 0);
  }
  const auto ratios = bench::summaryOf(bench::roundRatios(times[0], times[1]));
  std::printf("%s, files over direct per round (%zu rounds): min %.2fx, median %.2fx, max %.2fx\n",
              what, times[0].size(), ratios.min, ratios.median, ratios.max);
  return {ratios.median, bench::median(times[0]), bench::median(times[1])};
}

}  // namespace

int main(int argc, char** argv) {
  const auto given = bench::countOption(argc, argv, "--rounds", 41, 1);
  if (!given) return 2;
  const int rounds = *given;
  compare("WAV to AMR", std::max(1, rounds / 4) | 1, wavToAmrFiles, encodeDirect);
  const auto decode = compare("AMR to WAV", rounds, amrToWavFiles, decodeDirect);
  std::printf(
      "goal voice: AMR to WAV files %.2f ms / direct decode %.2f ms, median of rounds = %.2fx "
      "(goal <= 1.2x): %s\n",
      decode.filesMs, decode.directMs, decode.ratio,
      decode.ratio > 0 && decode.ratio <= 1.2 ? "met" : "not met");
  std::error_code ec;
  fs::remove_all(files().dir, ec);
  return 0;
}
