// BenchGoals: what the benchmarks need to print their goal as their last
// line: a reporter that keeps each run's time (by benchmark and size) while
// printing as usual, and the spread of times across sizes; and, for
// programs that compare sizes or ways of doing the work measurement by
// measurement, rounds of one measurement of each side back to back, whose
// own ratios give the goal's median. They time by the thread's CPU clock
// (manual time), so that on a busy machine the moments a thread waits for a
// core do not count.
//
// Ownership: one reporter per benchmark program, on its stack. Thread: main.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Benchmark's own flags, with five repetitions in random interleaved order
// unless the command line says otherwise: a burst of load on a shared
// machine then lands on one repetition of one size, and the median of the
// five leaves it out.
// Keeps the calling thread, and every thread it starts from now on, on the
// processor it runs on now. For a program whose two sides of a comparison
// run partly on threads of their own (a screen's queue each): on a shared
// or virtual machine a processor can be slower than another for a whole run
// (its neighbour busy), and a side whose thread settled there would carry
// that into every round. On one processor both sides meet the same one.
inline void keepOnOneProcessor() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof(set), &set);
}

inline void initialize(int& argc, char**& argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> args;
  texts.assign(argv, argv + argc);
  const auto given = [&](const std::string& flag) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(flag, 0) == 0; });
  };
  if (!given("--benchmark_repetitions")) texts.emplace_back("--benchmark_repetitions=5");
  if (!given("--benchmark_enable_random_interleaving")) {
    texts.emplace_back("--benchmark_enable_random_interleaving=true");
  }
  args.clear();
  for (auto& t : texts) args.push_back(t.data());
  args.push_back(nullptr);
  argc = static_cast<int>(texts.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
}

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // "BM_Name/1000" (and maybe "/manual_time"): the name and the size.
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      if (slash == std::string::npos) continue;
      const std::int64_t size = std::stoll(name.substr(slash + 1));
      const double micros = run.GetAdjustedRealTime() *
                            benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
      times_[name.substr(0, slash)][size].push_back(micros);
    }
  }

  // Microseconds by size: the median of the repetitions.
  std::map<std::int64_t, double> timesOf(const std::string& benchmark) const {
    std::map<std::int64_t, double> medians;
    auto it = times_.find(benchmark);
    if (it == times_.end()) return medians;
    for (auto [size, all] : it->second) {
      std::sort(all.begin(), all.end());
      medians[size] = all[all.size() / 2];
    }
    return medians;
  }

 private:
  std::map<std::string, std::map<std::int64_t, std::vector<double>>> times_;
};

// The slowest against the fastest.
inline double spread(const std::map<std::int64_t, double>& times) {
  double low = 0;
  double high = 0;
  for (const auto& [size, t] : times) {
    low = low == 0 ? t : std::min(low, t);
    high = std::max(high, t);
  }
  return low > 0 ? high / low : 0;
}

// The middle value (the upper of the two middle ones); 0 when empty.
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Summary {
  double min = 0, median = 0, max = 0;
};

inline Summary summaryOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// `rounds` rounds of one measurement of each of `sides` sides, back to back:
// in order 0, 1, … on even rounds and the other way on odd ones, so that a
// burst of load on a shared machine reaches the sides of a round alike and
// neither always goes first. `measure(side)` answers its time (any unit),
// negative when it failed; the rounds stop there. Answers the times by side
// and round, every side with as many rounds as were whole.
inline std::vector<std::vector<double>> inRounds(
    int rounds, std::size_t sides, const std::function<double(std::size_t)>& measure) {
  std::vector<std::vector<double>> times(sides);
  std::vector<double> round(sides);
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < sides; ++k) {
      const std::size_t side = r % 2 == 0 ? k : sides - 1 - k;
      round[side] = measure(side);
      if (round[side] < 0) return times;
    }
    for (std::size_t side = 0; side < sides; ++side) times[side].push_back(round[side]);
  }
  return times;
}

// Each round's a / b.
inline std::vector<double> roundRatios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < a.size() && r < b.size(); ++r) {
    ratios.push_back(b[r] > 0 ? a[r] / b[r] : 0);
  }
  return ratios;
}

inline std::string describe(const std::map<std::int64_t, double>& times, const char* unit) {
  std::string text;
  char entry[64];
  for (const auto& [size, t] : times) {
    std::snprintf(entry, sizeof entry, "%lld: %.3f %s, ", static_cast<long long>(size), t, unit);
    text += entry;
  }
  return text;
}

// One count a program takes on its command line (`--rounds N`): where it
// goes, and the least it may be.
struct CountOption {
  const char* flag;
  int* count;
  int least;
};

// Reads counts given as `FLAG N` into their places, each at least its
// least; what is not given keeps its value. False, after a usage line,
// when the command line holds anything else.
inline bool readCountOptions(int argc, char** argv, std::initializer_list<CountOption> options) {
  for (int i = 1; i < argc; ++i) {
    const auto option = std::find_if(options.begin(), options.end(), [&](const CountOption& o) {
      return std::string(argv[i]) == o.flag;
    });
    if (option == options.end() || i + 1 >= argc) {
      std::string usage;
      for (const auto& o : options) usage += std::string(" [") + o.flag + " N]";
      std::fprintf(stderr, "usage: %s%s\n", argv[0], usage.c_str());
      return false;
    }
    *option->count = std::max(option->least, std::atoi(argv[++i]));
  }
  return true;
}

// A program whose only option is one count: the count, or `fallback` when
// none is given; nothing, after a usage line, when the command line holds
// anything else.
inline std::optional<int> countOption(int argc, char** argv, const char* flag, int fallback,
                                      int least) {
  int count = fallback;
  if (!readCountOptions(argc, argv, {{flag, &count, least}})) return std::nullopt;
  return count;
}

}  // namespace bench
