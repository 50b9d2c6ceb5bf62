// The app's own request path against a loopback server: a call through
// TLZNetwork (parameters wrapped as JSON with the client fields, the form
// POST through the shared HTTP client, the reply parsed, checked and stored
// in the reply cache, the finish callback) beside plain libcurl posting the
// same form. The network watcher runs, as the app starts it at launch.
// Interleaved repetitions (see Interleaved.h); "--busy=N", "--rounds=N"
// (2,000 by default) and "--batch=N" (10) as in net_bench. The last line is
// the goal's ratio: the median of the rounds' ratios, at most kGoal on a
// quiet machine and never above kCeiling.
#include <curl/curl.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../ui/BenchGoals.h"
#include "Interleaved.h"
#include "net/CheckNetwork.h"
#include "net/TLRequestSetup.h"
#include "net/TLUtil.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"

namespace {

using platform::RunLoop;

// A home-page banner list, as the server sends it: cacheable ("code" "0").
constexpr const char* kReply =
    R"({"code":"0","msg":"成功","data":{"list":[)"
    R"({"id":1,"title":"食堂新品上架","imgUrl":"http://127.0.0.1/b1.png","linkUrl":"http://127.0.0.1/p/1"},)"
    R"({"id":2,"title":"图书馆开放时间调整","imgUrl":"http://127.0.0.1/b2.png","linkUrl":"http://127.0.0.1/p/2"},)"
    R"({"id":3,"title":"校园卡充值优惠","imgUrl":"http://127.0.0.1/b3.png","linkUrl":"http://127.0.0.1/p/3"}]}})";
constexpr double kGoal = 1.3;
constexpr double kCeiling = 1.5;

const nlohmann::json& params() {
  static const nlohmann::json value = {{"schoolId", "10086"}, {"pageNum", 1}, {"pageSize", 20}};
  return value;
}

// One call as a data-access object makes it, run until its callback.
bool appCall(TLZNetwork& network) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId("getBannerList");
  setup->setParams(params());
  setup->setShouldCache(true);
  std::optional<bool> ok;
  network.startWithSetup(
      setup,
      [&ok](const nlohmann::json& reply, const std::optional<NSError>& error) {
        ok = !error && reply.is_object() && reply.contains("data");
      },
      nullptr);
  return RunLoop::main().runUntil([&] { return ok.has_value(); }, 10) && *ok;
}

// The same form as the app sends: the parameters as JSON text in "body",
// then the client fields.
std::vector<std::pair<std::string, std::string>> plainFields() {
  std::vector<std::pair<std::string, std::string>> fields = {{"body", params().dump()}};
  const nlohmann::json client = TLUtil.clientInfoParams();
  for (const auto& [name, value] : client.items()) {
    fields.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: the server's threads (one per connection, so
  // one for each side), the reply cache's and the network watcher's all
  // share this processor. Spread over a loaded machine, each side's
  // exchanges woke a server thread placed apart from the other side's, on a
  // processor busier or quieter for the whole run (the median read 1.29 to
  // 1.37 from run to run).
  bench::keepOnOneProcessor();
  // A home of its own, so the reply cache and cookies start empty and stay private.
  char folder[] = "/tmp/talvenor-request-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("TALVENOR_HOME", folder, 1);
  (void)RunLoop::main();  // this thread is the main thread
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // A median of 30 rounds still moved by 0.3 between runs beside spinning
  // threads. On a machine busy with builds the load comes and goes over
  // seconds: a median of 100 rounds of 40 (one second) still read from 1.1x
  // to 1.3x, while the medians of 50-round stretches within one run read
  // from 0.9x to 1.3x. 2,000 short rounds spread the median over some four
  // seconds of that load and hold it within a few hundredths.
  const bench::Options options = bench::readOptions(argc, argv, {.rounds = 2000, .batch = 10});

  bench::LoopbackServer server(kReply);
  platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.url("/ugw-web/")},
                                     {platform::Settings::kNetworkInterface, "lo"},
                                     {platform::Settings::kDeviceKeyPhrase, "bench-phrase-1234"}});
  const std::string url = server.url("/ugw-web/getBannerList?");
  const auto fields = plainFields();
  const std::size_t replySize = std::string(kReply).size();

  // The user manager starts the watcher at launch; requests then read its
  // last reading.
  CheckNetwork::sharedCheckNetwork()->startNotificationWithTarget(
      std::make_shared<NSObject>(), [](NSObject&, const std::string&, int) {});
  auto network = TLZNetwork::network();
  bench::PlainCurl plain;
  bench::Comparison ratio;
  {
    bench::BusyThreads busy(options.busy);
    ratio = bench::compareInterleaved(
        "app call, reply cached", [&] { return appCall(*network); }, "plain libcurl",
        [&] { return plain.post(url, fields).size() == replySize; }, options, {},
        // The cache's thread writes a batch of replies some milliseconds
        // after the callbacks; on the one processor that write fell into
        // whichever batch ran then, the plain side's as often as the app's,
        // and read 1.26 where the path alone reads 1.38. The call's wait
        // ends at its callback, so the write is landed untimed after each
        // batch of app calls.
        [] { platform::ReplyCache::shared()->flush(); });
  }
  network.reset();
  platform::endSharedObjects();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  const double median = ratio.medianRound;
  std::printf(
      "app request path (TLZNetwork call to callback, reply cached) / plain libcurl, median of "
      "rounds: %.2fx, all repetitions %.2fx (goal <= %.1fx quiet, never above %.1fx: %s)\n",
      median, ratio.overall, kGoal, kCeiling,
      median > 0 && median <= kGoal      ? "met"
      : median > 0 && median <= kCeiling ? "within the ceiling, over the quiet goal"
                                         : "not met");
  return median > 0 ? 0 : 1;
}
