// Helpers shared by the network benchmarks: a loopback server, plain libcurl
// doing a form POST on one reused handle, and a comparison that runs two
// sides in interleaved repetitions.
//
// Order bias: whichever side runs second finds warm caches, a kept-alive
// connection and a scheduler that has settled, so the two sides alternate
// which goes first in each round (A B, B A, …) and the ratio is taken over
// every repetition, not the last one.
//
// Placement bias: an exchange's time is mostly its threads waking each
// other, and how long that takes depends on where the scheduler put them,
// which holds for as long as they live. On a machine with idle cores one
// run read 1.3x and the next 0.87x, each steady from its first round to its
// last. So a comparison can be made in sessions: every so many rounds the
// caller renews both sides (new client, new handle, new connections, and so
// new threads on the server) and the median runs over every session.
//
// Ownership: objects of the benchmark's main(). Thread: the main thread,
// except the server's own threads and the busy threads.
#pragma once

#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

// Serves `reply` to every POST, and after kSlowMilliseconds to a GET of
// /slow, with keep-alive, on 127.0.0.1.
class LoopbackServer {
 public:
  static constexpr int kSlowMilliseconds = 2;

  explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.set_keep_alive_max_count(1'000'000);
    server_.set_tcp_nodelay(true);  // headers and body go out in separate writes
    server_.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(reply_, "application/json;charset=UTF-8");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSlowMilliseconds));
      res.set_content(reply_, "application/json;charset=UTF-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::string reply_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A form POST with one easy handle kept for every exchange, as a careful
// caller of the easy interface would; encoding the form is part of the work.
class PlainCurl {
 public:
  PlainCurl() {
    easy_ = curl_easy_init();
    headers_ = curl_slist_append(nullptr,
                                 "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply_);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  }
  ~PlainCurl() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(easy_);
  }
  PlainCurl(const PlainCurl&) = delete;
  PlainCurl& operator=(const PlainCurl&) = delete;

  // The reply's bytes; empty when the exchange failed.
  const std::string& post(const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
      char* n = curl_easy_escape(easy_, name.c_str(), static_cast<int>(name.size()));
      char* v = curl_easy_escape(easy_, value.c_str(), static_cast<int>(value.size()));
      if (!body.empty()) body += '&';
      body += n;
      body += '=';
      body += v;
      curl_free(n);
      curl_free(v);
    }
    reply_.clear();
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (curl_easy_perform(easy_) != CURLE_OK) reply_.clear();
    return reply_;
  }

 private:
  static size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  }
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::string reply_;
};

// Threads that only spin, to stand in for a busy machine: each competes for
// a core with the benchmark's own threads.
class BusyThreads {
 public:
  explicit BusyThreads(int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    }
  }
  ~BusyThreads() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  BusyThreads(const BusyThreads&) = delete;
  BusyThreads& operator=(const BusyThreads&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

struct Options {
  int rounds = 30;  // repetitions of each side
  int batch = 40;   // exchanges per repetition
  int busy = 0;     // spinning threads
  int session = 0;  // rounds between renewals of both sides; 0: never
};

// Reads and removes "--rounds=N", "--batch=N", "--busy=N" and "--session=N"
// from the arguments, over `defaults`; the rest is left for Google
// Benchmark.
inline Options readOptions(int& argc, char** argv, Options defaults = {}) {
  Options options = defaults;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    auto take = [&](const char* name, int& value) {
      const std::size_t length = std::strlen(name);
      if (std::strncmp(argv[i], name, length) != 0) return false;
      value = std::max(0, std::atoi(argv[i] + length));
      return true;
    };
    if (take("--rounds=", options.rounds) || take("--batch=", options.batch) ||
        take("--busy=", options.busy) || take("--session=", options.session)) {
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  options.rounds = std::max(options.rounds, 2);
  options.batch = std::max(options.batch, 1);
  return options;
}

// What a comparison found: a / b over all repetitions, and the median of
// the rounds' ratios; both 0 when an exchange failed.
struct Comparison {
  double overall = 0;
  double medianRound = 0;
};

// Runs `a` and `b` (each does one exchange and answers whether it worked)
// in interleaved rounds of `batch` exchanges, prints each side's time per
// exchange (min, median, max over the rounds) and the ratio a / b per round.
// With `options.session` and `renew`, calls `renew` every that many rounds
// (it makes both sides anew) and warms the new sides up again. `settleA`,
// when given, runs untimed after each of a's batches: it finishes what a's
// exchanges left to a thread of their own after their callbacks (the reply
// cache's writes), so that work lands in neither side's time instead of in
// whichever batch happens to be running when that thread gets to it.
inline Comparison compareInterleaved(const char* nameA, const std::function<bool()>& a,
                                     const char* nameB, const std::function<bool()>& b,
                                     const Options& options,
                                     const std::function<void()>& renew = {},
                                     const std::function<void()>& settleA = {}) {
  using Clock = std::chrono::steady_clock;
  auto timeBatch = [&](const std::function<bool()>& side) {
    const auto start = Clock::now();
    for (int i = 0; i < options.batch; ++i) {
      if (!side()) return -1.0;
    }
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (&side == &a && settleA) settleA();
    return micros / options.batch;
  };
  // One unmeasured batch each: connections opened, handles and caches made.
  if (timeBatch(a) < 0 || timeBatch(b) < 0) {
    std::printf("an exchange failed during warm-up\n");
    return {};
  }
  std::vector<double> timesA, timesB, ratios;
  double sumA = 0, sumB = 0;
  for (int round = 0; round < options.rounds; ++round) {
    if (renew && options.session > 0 && round > 0 && round % options.session == 0) {
      renew();
      if (timeBatch(a) < 0 || timeBatch(b) < 0) {
        std::printf("an exchange failed during warm-up of round %d\n", round);
        return {};
      }
    }
    double ta, tb;
    if (round % 2 == 0) {
      ta = timeBatch(a);
      tb = timeBatch(b);
    } else {
      tb = timeBatch(b);
      ta = timeBatch(a);
    }
    if (ta < 0 || tb < 0) {
      std::printf("an exchange failed in round %d\n", round);
      return {};
    }
    timesA.push_back(ta);
    timesB.push_back(tb);
    ratios.push_back(ta / tb);
    sumA += ta;
    sumB += tb;
  }
  auto summary = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return std::array<double, 3>{values.front(), values[values.size() / 2], values.back()};
  };
  const auto sa = summary(timesA), sb = summary(timesB), sr = summary(ratios);
  const int sessions =
      renew && options.session > 0 ? (options.rounds + options.session - 1) / options.session : 1;
  std::printf(
      "%d rounds of %d exchanges in %d session(s), sides alternating first; %d busy threads\n",
      options.rounds, options.batch, sessions, options.busy);
  std::printf("%-28s us/exchange  min %8.1f  median %8.1f  max %8.1f\n", nameA, sa[0], sa[1],
              sa[2]);
  std::printf("%-28s us/exchange  min %8.1f  median %8.1f  max %8.1f\n", nameB, sb[0], sb[1],
              sb[2]);
  std::printf("%-28s per round    min %8.2f  median %8.2f  max %8.2f\n", "ratio", sr[0], sr[1],
              sr[2]);
  return {sumA / sumB, sr[1]};
}

}  // namespace bench
