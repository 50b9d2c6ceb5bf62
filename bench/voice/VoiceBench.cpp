// A 60-second recording (a tone at 8000 Hz, 16-bit mono) converted WAV to
// AMR and AMR to WAV through the file functions the chat uses, and the same
// samples through the codec directly in memory. "x_realtime" is how many
// seconds of voice one second converts. Each run is timed by the thread's
// processor clock, so moments spent waiting for a core on a loaded machine
// do not count. Goals: at least 200 times real time, and AMR to WAV through
// the file functions within 1.2 times of the direct decode (the last line).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// Runs `work` once for the state's iteration, timed by the thread's clock.
template <typename Work>
void timed(benchmark::State& state, Work&& work) {
  const double start = bench::threadSeconds();
  work();
  state.SetIterationTime(bench::threadSeconds() - start);
}

void realTime(benchmark::State& state) {
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WavToAmrFiles(benchmark::State& state) {
  const auto& f = files();
  for (auto _ : state) {
    timed(state,
          [&] { benchmark::DoNotOptimize(voice::encodeWaveFileToAmrFile(f.wav, f.amr, 1, 16)); });
  }
  realTime(state);
}
BENCHMARK(BM_WavToAmrFiles)->Arg(kSecondsArg)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EncodeDirect(benchmark::State& state) {
  const auto samples = recording();
  for (auto _ : state) {
    timed(state, [&] {
      platform::media::AmrEncoder encoder;
      std::size_t bytes = 0;
      for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
        bytes += encoder.encode(samples.data() + at).size();
      }
      benchmark::DoNotOptimize(bytes);
    });
  }
  realTime(state);
}
BENCHMARK(BM_EncodeDirect)->Arg(kSecondsArg)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AmrToWavFiles(benchmark::State& state) {
  const auto& f = files();
  for (auto _ : state) {
    timed(state, [&] { benchmark::DoNotOptimize(voice::decodeAmrFileToWaveFile(f.amr, f.back)); });
  }
  realTime(state);
}
BENCHMARK(BM_AmrToWavFiles)->Arg(kSecondsArg)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeDirect(benchmark::State& state) {
  std::string amr;
  platform::readFile(files().amr, amr);
  std::vector<std::int16_t> out(kSamples);
  for (auto _ : state) {
    timed(state, [&] {
      platform::media::AmrDecoder decoder;
      std::array<std::uint8_t, platform::media::kAmrMaxFrameBytes> frame{};
      std::size_t n = 0;
      for (std::size_t at = 6; at + 32 <= amr.size() && n + 160 <= out.size(); at += 32, n += 160) {
        for (std::size_t i = 0; i < 32; ++i) frame[i] = static_cast<std::uint8_t>(amr[at + i]);
        decoder.decode(frame, out.data() + n);
      }
      benchmark::DoNotOptimize(out.data());
    });
  }
  realTime(state);
}
BENCHMARK(BM_DecodeDirect)->Arg(kSecondsArg)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::initialize(argc, argv);
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto median = [&](const char* name) {
    const auto times = reporter.timesOf(name);
    return times.count(kSecondsArg) ? times.at(kSecondsArg) : 0.0;
  };
  const double encodeFiles = median("BM_WavToAmrFiles");
  const double encodeDirect = median("BM_EncodeDirect");
  const double decodeFiles = median("BM_AmrToWavFiles");
  const double decodeDirect = median("BM_DecodeDirect");
  std::printf("WAV to AMR: files %.2f ms, direct %.2f ms, %.2fx\n", encodeFiles / 1000,
              encodeDirect / 1000, encodeDirect > 0 ? encodeFiles / encodeDirect : 0);
  const double ratio = decodeDirect > 0 ? decodeFiles / decodeDirect : 0;
  std::printf(
      "goal voice: AMR to WAV files %.2f ms / direct decode %.2f ms = %.2fx "
      "(goal <= 1.2x): %s\n",
      decodeFiles / 1000, decodeDirect / 1000, ratio,
      ratio > 0 && ratio <= 1.2 ? "met" : "not met");
  return 0;
}
