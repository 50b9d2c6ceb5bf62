// The HTTP client's cost per exchange against a loopback server, beside a
// plain libcurl easy handle doing the same form POST (the same handle reused,
// so both keep their connection), and four exchanges at once against four in
// a row. The server is inline: the benchmark builds without the tests.
//
// The comparison with plain libcurl runs in interleaved repetitions (see
// Interleaved.h); "--busy=N" adds N spinning threads, "--rounds=N" (1,000),
// "--batch=N" (10) and "--session=N" (50: a new client and a new plain
// handle every 50 rounds) size it. The queue benchmarks are Google
// Benchmark's and take its flags. The last line is the goal's ratio: the
// median of the rounds' ratios. An exchange is some 100 us of wall time,
// most of it the wake-ups of the threads it passes through, which a busy
// machine stretches by as much again in bursts; the ratio of the sums took
// those bursts in and moved from 0.9x to 1.4x between runs, while each
// round's two sides, a millisecond apart, mostly see the same machine. With
// the same threads for a whole run, where the scheduler first put them
// still moved the median from 0.87x to 1.31x between runs on a machine with
// idle cores; twenty sessions hold it to 1.0x to 1.1x.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Interleaved.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"

namespace {

using platform::HTTPClient;
using platform::HTTPRequest;
using platform::RunLoop;

constexpr const char* kReply =
    R"({"code":"0","data":[{"id":1,"title":"食堂新品上架","url":"http://127.0.0.1/b1.png"},)"
    R"({"id":2,"title":"图书馆开放时间调整","url":"http://127.0.0.1/b2.png"}]})";
constexpr double kGoal = 1.2;

// The fields of a typical application call: the parameters as JSON, then
// the client fields.
const HTTPRequest::Fields& formFields() {
  static const HTTPRequest::Fields fields = {
      {"body", R"({"schoolId":"10086","pageNum":1,"pageSize":20})"},
      {"client", "apple"},
      {"screen", "750*1334"},
      {"uuid", "q1w2e3r4t5y6u7i8o9p0a1s2"},
      {"osVersion", "9.3"},
      {"clientVersion", "1.0.0"},
      {"networkType", "wifi"},
      {"openudid", ""},
      {"d_brand", "apple"},
      {"d_model", "iPhone8,1"},
      {"pin", "student2016"},
  };
  return fields;
}

bench::LoopbackServer& server() {
  static bench::LoopbackServer instance(kReply);
  return instance;
}

std::shared_ptr<HTTPClient>& client() {
  static std::shared_ptr<HTTPClient> instance =
      HTTPClient::create(std::make_shared<platform::CookieJar>(""));
  return instance;
}

// Starts the requests and runs the main loop until every one has reported.
bool runAll(const std::vector<std::shared_ptr<HTTPRequest>>& requests) {
  auto left = std::make_shared<std::size_t>(requests.size());
  for (const auto& request : requests) {
    request->setCompletionBlock([left](HTTPRequest&) { --*left; });
    request->setFailedBlock([left](HTTPRequest&) { --*left; });
    client()->start(request);
  }
  return RunLoop::main().runUntil([&] { return *left == 0; }, 10);
}

// A read, as the request layer marks the banner list (a POST is sent once,
// each time on a connection of its own, unless its caller says it may be
// repeated): it rides the kept-alive connection, as plain libcurl's does.
bool clientFormPost(const std::string& url) {
  auto request = HTTPRequest::requestWithURL(url);
  for (const auto& [name, value] : formFields()) request->addPostValue(name, value);
  request->setRepeatable(true);
  return runAll({request}) && request->responseData().size() == std::string(kReply).size();
}

// Against a server that takes a few milliseconds per reply.
void BM_FourConcurrentExchanges(benchmark::State& state) {
  const std::string url = server().url("/slow");
  for (auto _ : state) {
    std::vector<std::shared_ptr<HTTPRequest>> requests;
    for (int i = 0; i < 4; ++i) requests.push_back(HTTPRequest::requestWithURL(url));
    if (!runAll(requests)) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
}
BENCHMARK(BM_FourConcurrentExchanges)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FourSequentialExchanges(benchmark::State& state) {
  const std::string url = server().url("/slow");
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) {
      if (!runAll({HTTPRequest::requestWithURL(url)})) {
        state.SkipWithError("exchange failed");
        break;
      }
    }
  }
}
BENCHMARK(BM_FourSequentialExchanges)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  (void)RunLoop::main();  // this thread is the main thread
  platform::Settings::setForTesting(nlohmann::json::object());
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const bench::Options options =
      bench::readOptions(argc, argv, {.rounds = 1000, .batch = 10, .session = 50});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();

  const std::string url = server().url("/ugw-web/getBannerList?");
  auto plain = std::make_unique<bench::PlainCurl>();
  bench::Comparison ratio;
  {
    bench::BusyThreads busy(options.busy);
    ratio = bench::compareInterleaved(
        "platform client form POST", [&] { return clientFormPost(url); }, "plain libcurl",
        [&] { return plain->post(url, formFields()).size() == std::string(kReply).size(); },
        options,
        [&] {
          client()->shutdown();
          client() = HTTPClient::create(std::make_shared<platform::CookieJar>(""));
          plain = std::make_unique<bench::PlainCurl>();
        });
  }
  client()->shutdown();
  benchmark::Shutdown();
  const double median = ratio.medianRound;
  std::printf(
      "client / plain libcurl, per form POST, median of rounds: %.2fx, all repetitions %.2fx "
      "(goal <= %.1fx: %s)\n",
      median, ratio.overall, kGoal, median > 0 && median <= kGoal ? "met" : "not met");
  return median > 0 ? 0 : 1;
}
