// The start-up benchmarks: a small driver that starts `talvenor --headless`
// many times, each time with a one-shot script ("shot home") against the
// in-process demo server, in one home folder (so the first run builds the
// caches the later ones reuse, as a user's second start does).
//
// startup_first_frame_bench: from exec to the first frame drawn with the
// home page's grid on it (the app reports that moment when
// TALVENOR_REPORT_FIRST_FRAME is set; see shell/FirstHomeFrame.h).
// startup_whole_run_bench: from exec to the process's exit.
//
// Each prints every run, the first (cold) run apart, then min, median and
// max of the warm runs (and of the app's main-thread processor time to the
// first frame, which a busy machine does not stretch), that processor time's
// median against its goal of 60 ms, for the whole run every thread's
// processor time against the wall time (median <= 1.2), and as its last
// line the wall time's median against its goal.
// Usage: PROGRAM [--runs N] [--program PATH]
//
// Thread: main; the app runs in child processes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

#if defined(STARTUP_MEASURE_FIRST_FRAME)
constexpr bool kFirstFrame = true;
constexpr double kGoalMs = 100;
#else
constexpr bool kFirstFrame = false;
constexpr double kGoalMs = 250;
#endif
// The main thread's processor time to the first home frame, in both
// programs: what a start costs the thread that draws, however long the
// machine makes it wait for a core.
constexpr double kMainThreadGoalMs = 60;
// The one-shot run's processor time, all threads, at most this times its
// wall time.
constexpr double kProcessorPerWallGoal = 1.2;

long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

struct Run {
  bool ok = false;
  double firstFrameMs = 0;
  double firstFrameCpuMs = 0;  // the app's main thread, loader included
  double exitMs = 0;
  double processCpuMs = 0;  // every thread of the app, to its exit
  std::string output;
};

Run startOnce(const std::string& program, const fs::path& folder) {
  Run run;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("TALVENOR_", 0) != 0) env.push_back(entry);
  }
  env.push_back("TALVENOR_HOME=" + (folder / "home").string());
  env.push_back("TALVENOR_CONFIG=" + (folder / "settings.json").string());
  env.push_back("TALVENOR_REPORT_FIRST_FRAME=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string script = (folder / "one-shot.txt").string();
  const std::string shots = (folder / "shots").string();
  std::vector<std::string> args = {program, "--headless", "--script", script, "--shots", shots};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const long long start = monotonicNs();
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return run;
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  run.exitMs = static_cast<double>(monotonicNs() - start) / 1e6;
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  run.processCpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);

  const std::string mark = "first home frame at monotonic ";
  const auto at = run.output.find(mark);
  if (at != std::string::npos) {
    const long long frame = std::atoll(run.output.c_str() + at + mark.size());
    run.firstFrameMs = static_cast<double>(frame - start) / 1e6;
    const std::string cpuMark = "main thread cpu ";
    const auto cpuAt = run.output.find(cpuMark, at);
    if (cpuAt != std::string::npos) {
      run.firstFrameCpuMs =
          static_cast<double>(std::atoll(run.output.c_str() + cpuAt + cpuMark.size())) / 1e6;
    }
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos;
  return run;
}

std::string defaultProgram() {
  return TALVENOR_PROGRAM;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  std::string program = defaultProgram();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--program PATH]\n", argv[0]);
      return 2;
    }
  }
  const fs::path folder =
      fs::temp_directory_path() / ("talvenor-startup-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "settings.json") << "{}\n";
  std::ofstream(folder / "one-shot.txt") << "shot home\n";

  const char* measure = kFirstFrame ? "exec to first home frame" : "exec to exit, one-shot run";
  std::printf("%s: %s, %d warm runs after one cold run\n", measure, program.c_str(), runs);
  std::vector<double> times;
  std::vector<double> cpuTimes;
  std::vector<double> cpuPerWall;
  for (int i = 0; i <= runs; ++i) {
    const Run run = startOnce(program, folder);
    if (!run.ok) {
      std::printf("run %d failed; its standard error:\n%s\n", i, run.output.c_str());
      fs::remove_all(folder);
      return 1;
    }
    std::printf(
        "%s %2d: first home frame %7.1f ms (main thread cpu %5.1f ms), exit %7.1f ms, processor "
        "%7.1f ms (%.2fx the wall)\n",
        i == 0 ? "cold" : "run ", i, run.firstFrameMs, run.firstFrameCpuMs, run.exitMs,
        run.processCpuMs, run.processCpuMs / run.exitMs);
    if (i > 0) {
      times.push_back(kFirstFrame ? run.firstFrameMs : run.exitMs);
      cpuTimes.push_back(run.firstFrameCpuMs);
      cpuPerWall.push_back(run.processCpuMs / run.exitMs);
    }
  }
  fs::remove_all(folder);
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  // On a busy machine the wall time waits for cores; the processor time
  // says what the start itself costs.
  std::sort(cpuTimes.begin(), cpuTimes.end());
  const double cpuMedian = cpuTimes[cpuTimes.size() / 2];
  std::printf(
      "main thread processor time to the first home frame: min %.1f ms, median %.1f ms, "
      "max %.1f ms\n",
      cpuTimes.front(), cpuMedian, cpuTimes.back());
  const double cpuRatio = cpuMedian / kMainThreadGoalMs;
  std::printf(
      "main thread processor time to the first home frame, median / goal: %.1f ms / %.0f ms = "
      "%.2f (goal <= 1: %s)\n",
      cpuMedian, kMainThreadGoalMs, cpuRatio, cpuRatio <= 1 ? "met" : "not met");
  if (!kFirstFrame) {
    // Every thread's processor time against the run's wall time: what the
    // run costs the machine beyond the time it takes.
    std::sort(cpuPerWall.begin(), cpuPerWall.end());
    const double perWall = cpuPerWall[cpuPerWall.size() / 2];
    std::printf(
        "goal one-shot run, processor time of every thread / wall time: min %.2f, median %.2f, "
        "max %.2f (goal median <= %.1f): %s\n",
        cpuPerWall.front(), perWall, cpuPerWall.back(), kProcessorPerWallGoal,
        perWall <= kProcessorPerWallGoal ? "met" : "not met");
  }
  std::printf("%s over %zu warm runs: min %.1f ms, median %.1f ms, max %.1f ms\n", measure,
              times.size(), times.front(), median, times.back());
  const double ratio = median / kGoalMs;
  std::printf("%s, median / goal: %.1f ms / %.0f ms = %.2f (goal <= 1: %s)\n", measure, median,
              kGoalMs, ratio, ratio <= 1 ? "met" : "not met");
  return 0;
}
