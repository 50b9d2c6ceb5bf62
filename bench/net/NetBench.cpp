// The HTTP client's cost per exchange against a loopback server, beside a
// plain libcurl easy handle doing the same form POST (the same handle reused,
// so both keep their connection), and four exchanges at once against four in
// a row. The server is inline: the benchmark builds without the tests.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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
constexpr int kSlowMilliseconds = 2;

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

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.set_keep_alive_max_count(1'000'000);
    server_.set_tcp_nodelay(true);  // headers and body go out in separate writes
    server_.Post(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kReply, "application/json;charset=UTF-8");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSlowMilliseconds));
      res.set_content(kReply, "application/json;charset=UTF-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

LoopbackServer& server() {
  static LoopbackServer instance;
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

void BM_ClientFormPost(benchmark::State& state) {
  const std::string url = server().url("/ugw-web/getBannerList?");
  for (auto _ : state) {
    auto request = HTTPRequest::requestWithURL(url);
    for (const auto& [name, value] : formFields()) request->addPostValue(name, value);
    if (!runAll({request}) || request->responseData().size() != std::string(kReply).size()) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
}
BENCHMARK(BM_ClientFormPost)->UseRealTime()->Unit(benchmark::kMicrosecond);

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_PlainCurlFormPost(benchmark::State& state) {
  const std::string url = server().url("/ugw-web/getBannerList?");
  CURL* easy = curl_easy_init();
  std::string reply;
  curl_slist* headers =
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    // Encoding the form is part of the work on both sides.
    std::string body;
    for (const auto& [name, value] : formFields()) {
      char* n = curl_easy_escape(easy, name.c_str(), static_cast<int>(name.size()));
      char* v = curl_easy_escape(easy, value.c_str(), static_cast<int>(value.size()));
      if (!body.empty()) body += '&';
      body += n;
      body += '=';
      body += v;
      curl_free(n);
      curl_free(v);
    }
    reply.clear();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (curl_easy_perform(easy) != CURLE_OK || reply.size() != std::string(kReply).size()) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_PlainCurlFormPost)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Against a server that takes kSlowMilliseconds per reply.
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

// Prints as usual and keeps each benchmark's time per iteration for the
// ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  void printRatio(const char* label, const std::string& a, const std::string& b) const {
    auto x = times_.find(a);
    auto y = times_.find(b);
    if (x == times_.end() || y == times_.end() || y->second <= 0) return;
    std::printf("%s: %.2fx\n", label, x->second / y->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  (void)RunLoop::main();  // this thread is the main thread
  platform::Settings::setForTesting(nlohmann::json::object());
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("client / plain libcurl, per form POST", "BM_ClientFormPost",
                      "BM_PlainCurlFormPost");
  reporter.printRatio("four sequential / four concurrent", "BM_FourSequentialExchanges",
                      "BM_FourConcurrentExchanges");
  client()->shutdownForTesting();
  benchmark::Shutdown();
  return 0;
}
