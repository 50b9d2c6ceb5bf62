// The reply cache's stores, each as costly at 10,000 entries as at 1,000.
//
// A fresh cache file is filled with N entries (N = 1,000 or 10,000) of the
// size a list reply has (a key of some 120 bytes, a reply of 0.5 to 1.5 KB),
// every write landed, and opened again; then a burst of 400 stores is
// handed over and landed (the cache's thread gathers what comes close
// together into one transaction): half new keys, half replies that changed
// under a key already stored. What counts is the processor time of the
// whole process over those stores (the cache's own thread does the
// writing; a busy machine's waits for a core do not count), per store.
// Each round fills both sizes, the order reversed every other round; the
// ratio is the median of the rounds' own ratios.
//
// Usage: reply_cache_bench [--rounds N] (9). The last line is the goal: a
// store at 10,000 entries at most 1.25x one at 1,000.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchHome.h"
#include "../ui/BenchGoals.h"
#include "platform/net/ReplyCache.h"

namespace {

constexpr double kGoalRatio = 1.25;
constexpr int kStores = 400;

double processSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string keyOf(int i) {
  return "http://127.0.0.1:8080/ugw-web/getTicketList?body=%7B%22pageNum%22%3A" +
         std::to_string(i) + "%2C%22schoolId%22%3A1%7D#user=student";
}

// A reply of 0.5 to 1.5 KB, different for each entry and each version.
std::string replyOf(int i, int version) {
  std::string text = R"({"code":"0","ticketItems":[)";
  const int items = 5 + (i * 7 + version) % 9;
  for (int k = 0; k < items; ++k) {
    if (k) text += ',';
    text += R"({"id":")" + std::to_string(i * 100 + k) + R"(","name":"满减券)" +
            std::to_string(version) + R"(","money":)" + std::to_string(100 + k) +
            R"(,"desc":"满20元可用"})";
  }
  return text + "]}";
}

// Microseconds of processor time per store into a cache of `entries`.
double perStore(const std::filesystem::path& folder, int entries) {
  const auto file = folder / ("replies-" + std::to_string(entries) + ".sqlite");
  std::filesystem::remove(file);
  double perStoreUs = 0;
  {
    // Filled a burst at a time, as an app fills it. Handing every entry
    // over at once left the allocator with a freed block for each key and
    // reply (freed on the cache's thread), ten times as many at 10,000 as
    // at 1,000, which the timed stores' own copies then searched: the
    // handing over took the main thread 2.8 ms instead of 1.2, a cost of
    // the filling, not of the cache.
    auto cache = platform::ReplyCache::open(file);
    for (int i = 0; i < entries; ++i) {
      cache->put(keyOf(i), replyOf(i, 0), 1000, 3600);
      if (i % kStores == kStores - 1) cache->flush();
    }
  }
  {
    // The file as a later start finds it: closing folded the log into the
    // file. Otherwise whether the timed burst pays for folding the fill's
    // log depends on where the filling left it: a fill of 10,000 entries
    // writes several logs' worth and one of 1,000 never reaches one.
    auto cache = platform::ReplyCache::open(file);
    cache->flush();
    const double start = processSeconds();
    for (int s = 0; s < kStores; ++s) {
      if (s % 2 == 0) {
        const int fresh = entries + s;
        cache->put(keyOf(fresh), replyOf(fresh, 0), 2000, 3600);
      } else {
        const int changed = (s * 7919) % entries;
        cache->put(keyOf(changed), replyOf(changed, s), 2000, 3600);
      }
    }
    cache->flush();
    perStoreUs = (processSeconds() - start) / kStores * 1e6;
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto companion = file;
    companion += suffix;
    std::filesystem::remove(companion);
  }
  return perStoreUs;
}

}  // namespace

int main(int argc, char** argv) {
  const auto rounds = bench::countOption(argc, argv, "--rounds", 9, 1);
  if (!rounds) return 2;
  const auto home = bench::privateHome("reply-cache-bench");
  std::vector<double> small, large, ratios;
  for (int round = -1; round < *rounds; ++round) {
    double atSmall = 0;
    double atLarge = 0;
    if (round % 2 == 0) {
      atSmall = perStore(home, 1'000);
      atLarge = perStore(home, 10'000);
    } else {
      atLarge = perStore(home, 10'000);
      atSmall = perStore(home, 1'000);
    }
    std::printf("%s %2d: a store at 1,000 entries %.1f us, at 10,000 %.1f us (%.2fx)\n",
                round < 0 ? "warm-up" : "round", round + 1, atSmall, atLarge, atLarge / atSmall);
    std::fflush(stdout);
    if (round < 0) continue;
    small.push_back(atSmall);
    large.push_back(atLarge);
    ratios.push_back(atLarge / atSmall);
  }
  std::filesystem::remove_all(home);
  const auto r = bench::summaryOf(ratios);
  const double ratio = bench::median(ratios);
  std::printf(
      "goal reply cache stores: at 10,000 entries %.1f us, at 1,000 %.1f us a store (medians);"
      " ratio per round min %.2fx, median %.2fx, max %.2fx (goal median <= %.2fx): %s\n",
      bench::median(large), bench::median(small), r.min, ratio, r.max, kGoalRatio,
      ratio <= kGoalRatio ? "met" : "not met");
  return 0;
}
