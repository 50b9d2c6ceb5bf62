// What each shared library of the talvenor program costs at start: in a
// fresh child process, the program's needed libraries (its NEEDED entries,
// in the loader's order) are opened one after another with dlopen(RTLD_NOW),
// each timed; a library's time includes the libraries it alone brings that
// are not loaded yet, so the times add up to the whole. Repeated in many
// children; the median per library is printed, largest first, then the
// total, and as the last line its share of the 100 ms the first home frame
// may take (no goal of its own: it says what the loader leaves the rest).
// Usage: startup_library_cost_bench [--runs N] [--program PATH]
//
// Thread: main; the loading happens in child processes.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kFirstFrameGoalMs = 100;

double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The NEEDED entries of `program`, in order, as readelf lists them.
std::vector<std::string> neededLibraries(const std::string& program) {
  std::vector<std::string> needed;
  const std::string command = "readelf -d '" + program + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return needed;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text = line;
    if (text.find("(NEEDED)") == std::string::npos) continue;
    const auto open = text.find('['), close = text.find(']');
    if (open != std::string::npos && close > open) {
      needed.push_back(text.substr(open + 1, close - open - 1));
    }
  }
  ::pclose(pipe);
  return needed;
}

// One child: the time of each dlopen, in milliseconds, through a pipe.
std::vector<double> timeOnce(const std::vector<std::string>& libraries) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::vector<double> times;
    for (const auto& library : libraries) {
      const double start = monotonicMs();
      void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
      times.push_back(handle ? monotonicMs() - start : -1);
    }
    const auto bytes = static_cast<ssize_t>(times.size() * sizeof(double));
    const bool written = ::write(ends[1], times.data(), static_cast<size_t>(bytes)) == bytes;
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  std::vector<double> times(libraries.size());
  const auto wanted = static_cast<ssize_t>(times.size() * sizeof(double));
  const bool read = ::read(ends[0], times.data(), static_cast<size_t>(wanted)) == wanted;
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!read) times.clear();
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  std::string program = TALVENOR_PROGRAM;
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
  const auto libraries = neededLibraries(program);
  if (libraries.empty()) {
    std::fprintf(stderr, "cannot read the needed libraries of %s\n", program.c_str());
    return 1;
  }
  std::map<std::string, std::vector<double>> times;
  std::vector<double> totals;
  for (int run = 0; run < runs; ++run) {
    const auto once = timeOnce(libraries);
    if (once.size() != libraries.size()) return 1;
    double total = 0;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
      times[libraries[i]].push_back(once[i]);
      total += once[i];
    }
    totals.push_back(total);
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::vector<std::pair<double, std::string>> rows;
  for (const auto& [library, all] : times) rows.emplace_back(median(all), library);
  std::sort(rows.rbegin(), rows.rend());
  std::printf("%s: %zu needed libraries, median over %d runs (ms, with what each brings)\n",
              program.c_str(), libraries.size(), runs);
  for (const auto& [ms, library] : rows) std::printf("%8.2f  %s\n", ms, library.c_str());
  std::sort(totals.begin(), totals.end());
  const double total = totals[totals.size() / 2];
  std::printf("loading the needed libraries: min %.1f ms, median %.1f ms, max %.1f ms\n",
              totals.front(), total, totals.back());
  std::printf("libraries' load time, median / first home frame goal: %.1f ms / %.0f ms = %.2f\n",
              total, kFirstFrameGoalMs, total / kFirstFrameGoalMs);
  return 0;
}
