// Long list replies from a loopback server to the first rows on screen,
// through the real road: the screen's own request (TLZNetwork, the shared
// HTTP client, the reply parsed and stored in the reply cache), its
// data-access object and models, and the screen showing the rows:
//
// - coupons: the coupon list's "getTicketList" reply, until its table
//   shows coupon rows;
// - terms: the course list's "getClassSchoolTerm" reply, then the term
//   chooser opened, until its list shows term rows;
// - places: the campus map's "getSchoolMapList" reply, until the map holds
//   the place pins and has laid them out.
//
// Each at 1,000, 10,000 and 100,000 entries, on a fresh screen and a fresh
// reply cache each time. Timed by the main thread's CPU clock from the
// screen's start to its rows (a busy machine's waits for a core do not
// count; the HTTP worker's reading of the bytes is not the main loop's);
// the wall time is printed beside. The last line is the goal: 100,000
// entries within 1 s and at most 12x the time of 10,000, for every list.
//
// Then the pass a student meets: in a fresh process of its own (this
// program, started again with --places-pass), over a first screen drawn as
// the app's start draws one, the campus map opened on the 100,000-place
// reply, the main loop driven as the desktop window drives it (see
// MainLoopPasses) until every pin is in and the loop has settled. What
// counts is the longest pass with its frame drawn, on the processor and the
// wall clock, in the slowest of 8 such processes: <= 16 ms. Its line is
// the last.
//
// And the memory a long reply costs: in 3 fresh processes (--memory), the
// map opened on a reply of about 25 MB, then left, and the loop idle a
// moment as the window's waits; the process's resident memory before, at
// its peak and after, above what it held before, as times the reply.
// Goal: a peak of at most 4x, and at most 0.25x left after.
//
// Usage: list_reply_bench [--rounds N] (11) [--processes N] (8). A round opens each list at the
// three sizes back to back, the order reversed every other round, after one
// round not counted. A list's ratio is the median of the rounds' own ratios
// and its time at 100,000 the median of the rounds: on a shared machine a
// burst of other work (memory-heavy builds) can double the processor time
// of one 100,000-entry open, which holds a few hundred megabytes, while the
// 10,000-entry open beside it hardly moves; a median of five such opens
// per size, taken over a whole run, read from 10x to 14x between runs.
#include <httplib.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "../MainLoopPasses.h"
#include "../ui/BenchGoals.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLViewController.h"
#include "map/MapViewController.h"
#include "payments/MineTicketViewController.h"
#include "payments/MineTickets.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/services/MKMapView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "schedule/ScheduleListViewController.h"
#include "schedule/ScheduleWeekView.h"
#include "support/UITableViewTestApi.h"
#include "ui/TLTableView.h"

namespace {

using nlohmann::json;
using platform::RunLoop;

constexpr double kGoalSeconds = 1.0;
constexpr double kGoalRatio = 12.0;

// The replies, made once per size: about 80 bytes of Chinese text and
// numbers per entry, as the server sends them.
std::string couponsReply(int n) {
  json items = json::array();
  for (int i = 0; i < n; ++i) {
    items.push_back({{"id", std::to_string(i + 1)},
                     {"type", "1"},
                     {"name", "满减券" + std::to_string(i % 50)},
                     {"money", 100 * (i % 37 + 1)},
                     {"useStartTime", "2026-09-01 00:00:00.0"},
                     {"useEndTime", "2026-12-31 23:59:59.0"},
                     {"status", i % 3 == 0 ? "1" : "0"},
                     {"desc", "满20元可用"},
                     {"showType", "1"}});
  }
  return json({{"code", "0"}, {"ticketItems", items}, {"count", n}}).dump();
}

std::string termsReply(int n) {
  json items = json::array();
  for (int i = 0; i < n; ++i) {
    items.push_back(
        {{"id", i + 1},
         {"schoolId", 1},
         {"name", std::to_string(2000 + i % 30) + "学年第" + (i % 2 ? "二" : "一") + "学期"},
         {"startTime", "2026-09-01"},
         {"endTime", "2027-01-20"}});
  }
  return json({{"code", "0"}, {"classScheduleItems", items}}).dump();
}

std::string placesReply(int n) {
  json items = json::array();
  for (int i = 0; i < n; ++i) {
    items.push_back({{"id", i + 1},
                     {"districtId", 1 + i % 2},
                     {"name", "教学楼" + std::to_string(i)},
                     {"typeId", 3 + i % 4},
                     {"lat", std::to_string(30.50 + (i % 1000) * 0.00005)},
                     {"lot", std::to_string(114.38 + (i / 1000) * 0.0005)},
                     {"icon", ""}});
  }
  return json({{"code", "0"}, {"items", items}}).dump();
}

// The same reply written as text, without a document of its own: the
// memory benchmark's process holds nothing of it but the text.
std::string placesReplyText(int n) {
  std::string text = R"({"code":"0","items":[)";
  char entry[256];
  for (int i = 0; i < n; ++i) {
    std::snprintf(entry, sizeof entry,
                  R"(%s{"districtId":%d,"icon":"","id":%d,"lat":"%f","lot":"%f","name":"教学楼%d",)"
                  R"("typeId":%d})",
                  i ? "," : "", 1 + i % 2, i + 1, 30.50 + (i % 1000) * 0.00005,
                  114.38 + (i / 1000) * 0.0005, i, 3 + i % 4);
    text += entry;
  }
  return text + "]}";
}

// Answers each function id (the address's last part) with the reply set
// for it, else a bare success.
class ListServer {
 public:
  ListServer() {
    const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
      const std::string id = request.path.substr(request.path.rfind('/') + 1);
      std::shared_ptr<const std::string> body;
      {
        std::lock_guard lock(mutex_);
        if (auto it = replies_.find(id); it != replies_.end()) body = it->second;
      }
      response.set_content(body ? *body : std::string(R"({"code":"0"})"), "application/json");
    };
    server_.Get(R"(/ugw-web/.*)", answer);
    server_.Post(R"(/ugw-web/.*)", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ListServer() {
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void set(const std::string& id, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[id] = std::make_shared<const std::string>(std::move(body));
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::string>> replies_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

ListServer* server = nullptr;

const std::string& replyOf(const char* kind, int n) {
  static std::map<std::pair<std::string, int>, std::string> made;
  auto& text = made[{kind, n}];
  if (text.empty()) {
    const std::string k = kind;
    text = k == "coupons" ? couponsReply(n) : k == "terms" ? termsReply(n) : placesReply(n);
  }
  return text;
}

// A fresh start for each run: the shared objects (the reply cache among
// them) ended, a user of school 1, and a window with a navigation stack.
struct Stage {
  Stage() {
    platform::endSharedObjects();
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, server->origin() + "/ugw-web/"}});
    auto user = UserModel::model();
    user->setSchoolId(1);
    user->setUserName("student");
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLViewController>());
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
  }
  ~Stage() {
    RunLoop::main().advance(3);
    platform::HTTPClient::shared()->waitUntilIdleForTesting(10);
    window.reset();
    navigation.reset();
    platform::endSharedObjects();
  }
  // Turns the loop, with the clock moving a little each pass, until `done`.
  template <class Done>
  bool until(Done done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) return false;
      RunLoop::main().advance(0.02);
      RunLoop::main().runOnce(0.005);
      window->layoutIfNeeded();
    }
    return true;
  }
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
};

// One list kind: its reply's function id and how its screen is opened and
// known to show its rows.
struct Kind {
  const char* name;
  const char* functionId;
  bool (*show)(Stage&, int);
};

bool showCoupons(Stage& stage, int) {
  auto screen = std::make_shared<MineTicketViewController>();
  stage.navigation->pushViewController(screen, false);
  return stage.until([&] {
    const auto& table = screen->tableView();
    return table && screen->ticketsDAO() && !screen->ticketsDAO()->coupons().empty() &&
           !UITableViewTestApi::visibleCells(*table).empty();
  });
}

bool showTerms(Stage& stage, int) {
  auto screen = std::make_shared<ScheduleListViewController>();
  stage.navigation->pushViewController(screen, false);
  bool opened = false;
  return stage.until([&] {
    if (!opened && screen->headView() && screen->headView()->model()) {
      // The terms are in: the user opens the term chooser.
      screen->selectWeeksInSchedule();
      opened = true;
    }
    const auto& chooser = screen->weekView();
    return opened && chooser && chooser->listView() &&
           !UITableViewTestApi::visibleCells(*chooser->listView()).empty();
  });
}

bool showPlaces(Stage& stage, int n) {
  auto screen = std::make_shared<MapViewController>();
  stage.navigation->pushViewController(screen, false);
  return stage.until([&] {
    return screen->mapView() && screen->annotations().size() == static_cast<std::size_t>(n) &&
           !screen->mapView()->subviews().empty();
  });
}

const Kind kKinds[] = {{"coupons", kGetTicketListFunctionId, showCoupons},
                       {"terms", "getClassSchoolTerm", showTerms},
                       {"places", "getSchoolMapList", showPlaces}};
constexpr int kSizes[] = {1'000, 10'000, 100'000};

struct Times {
  double cpuMs = 0;
  double wallMs = 0;
};

// One screen from its start to its rows, on a fresh stage; nothing when the
// rows did not show.
std::optional<Times> measureOnce(const Kind& kind, int n) {
  server->set(kind.functionId, replyOf(kind.name, n));
  Stage stage;
  const double cpu0 = bench::threadSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  const bool shown = kind.show(stage, n);
  const double cpu = bench::threadSeconds() - cpu0;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  if (!shown) return std::nullopt;
  return Times{cpu * 1e3, wall * 1e3};
}

constexpr int kPassPlaces = 100'000;

// A process's own start: `loopback` the server, answering the campus map's
// places with `places`, and a logged-in student of school 1.
void useLoopback(ListServer& loopback, std::string places) {
  server = &loopback;
  loopback.set("getSchoolMapList", std::move(places));
  platform::Settings::setForTesting(
      {{platform::Settings::kServerBaseURL, loopback.origin() + "/ugw-web/"}});
  auto user = UserModel::model();
  user->setSchoolId(1);
  user->setUserName("student");
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
}

// In a process of its own (--places-pass): the campus map opened once on
// the long reply, every pass timed with its frame. Prints its figures for
// the program that started it.
int placesPassOnce() {
  RunLoop::main().useManualClockForTesting();
  ListServer loopback;
  useLoopback(loopback, placesReply(kPassPlaces));
  platform::Renderer renderer;
  auto shown = bench::showFirstScreen(renderer, "校园生活 Campus 2026");
  auto screen = std::make_shared<MapViewController>();
  bench::PassFigures figures;
  {
    bench::MainLoopPasses passes(shown.window.get(), renderer);
    passes.pass([&] { shown.navigation->pushViewController(screen, false); });
    const auto allIn = [&] {
      return screen->mapView() &&
             screen->annotations().size() == static_cast<std::size_t>(kPassPlaces) &&
             !screen->mapView()->subviews().empty();
    };
    const auto openedAt = std::chrono::steady_clock::now();
    passes.until([&] {
      return allIn() || std::chrono::steady_clock::now() - openedAt > std::chrono::minutes(2);
    });
    passes.untilSettled();
    figures = passes.figures();
    figures.complete = allIn();
  }
  shown.navigation->popViewControllerAnimated(false);
  screen.reset();
  shown = {};
  platform::endSharedObjects();
  platform::Settings::setForTesting(json::object());
  server = nullptr;
  bench::printForParent("places", figures);
  return 0;
}

// The process's resident memory now and at its peak, in megabytes.
struct Resident {
  double nowMB = 0;
  double peakMB = 0;
};

Resident resident() {
  Resident r;
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return r;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    long kB = 0;
    if (std::sscanf(line, "VmRSS: %ld kB", &kB) == 1) r.nowMB = static_cast<double>(kB) / 1024;
    if (std::sscanf(line, "VmHWM: %ld kB", &kB) == 1) r.peakMB = static_cast<double>(kB) / 1024;
  }
  std::fclose(status);
  return r;
}

// The peak from here on is measured afresh.
void resetPeak() {
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

constexpr double kMemoryReplyMB = 25;
// The open may hold at most this many times the reply above what the
// process held before it; after the screen is left, at most this share of
// the reply stays.
constexpr double kGoalPeakTimes = 4;
constexpr double kGoalLeftTimes = 0.25;

// In a process of its own (--memory): the campus map opened on a reply of
// about 25 MB and left again. Prints "memory REPLY-MB BEFORE PEAK AFTER".
int memoryOnce() {
  RunLoop::main().useManualClockForTesting();
  ListServer loopback;
  server = &loopback;
  // About 25 MB of places, counted by the reply's own length.
  const int perEntry = static_cast<int>(placesReplyText(1000).size() / 1000);
  const int places = static_cast<int>(kMemoryReplyMB * 1024 * 1024 / perEntry);
  std::string reply = placesReplyText(places);
  const double replyMB = static_cast<double>(reply.size()) / (1024 * 1024);
  useLoopback(loopback, std::move(reply));
  platform::Renderer renderer;
  auto shown = bench::showFirstScreen(renderer, "校园生活 Campus 2026");
  double before = 0;
  double peak = 0;
  double after = 0;
  bool complete = false;
  {
    bench::MainLoopPasses passes(shown.window.get(), renderer);
    passes.untilSettled();
    before = resident().nowMB;
    resetPeak();
    auto screen = std::make_shared<MapViewController>();
    passes.pass([&] { shown.navigation->pushViewController(screen, false); });
    // Two minutes at most: a reply that never comes leaves it incomplete.
    const auto openedAt = std::chrono::steady_clock::now();
    passes.until([&] {
      return (screen->annotations().size() == static_cast<std::size_t>(places) &&
              !screen->mapView()->subviews().empty()) ||
             std::chrono::steady_clock::now() - openedAt > std::chrono::minutes(2);
    });
    passes.untilSettled();
    complete = screen->annotations().size() == static_cast<std::size_t>(places);
    // The student goes back: the screen and everything its reply made go.
    passes.pass([&] { shown.navigation->popViewControllerAnimated(false); });
    screen.reset();
    passes.untilSettled();
    // Then two and a half seconds with nothing to do, the loop waiting as the
    // window's does.
    const auto idleFrom = std::chrono::steady_clock::now();
    passes.until([&] {
      return std::chrono::steady_clock::now() - idleFrom > std::chrono::milliseconds(2500);
    });
    peak = resident().peakMB;
    after = resident().nowMB;
  }
  shown = {};
  platform::endSharedObjects();
  server = nullptr;
  std::printf("memory %d %.3f %.3f %.3f %.3f\n", complete ? 1 : 0, replyMB, before, peak, after);
  return 0;
}

constexpr int kMemoryProcesses = 3;

struct Memory {
  bool complete = false;
  double replyMB = 0, beforeMB = 0, peakMB = 0, afterMB = 0;
};

// This program again with --memory; its line read back.
Memory memoryInItsOwnProcess() {
  char exe[PATH_MAX] = {};
  const auto length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  Memory memory;
  if (length <= 0) return memory;
  const std::string command =
      "'" + std::string(exe, static_cast<std::size_t>(length)) + "' --memory";
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return memory;
  char line[256];
  while (std::fgets(line, sizeof line, child)) {
    int complete = 0;
    if (std::sscanf(line, "memory %d %lf %lf %lf %lf", &complete, &memory.replyMB, &memory.beforeMB,
                    &memory.peakMB, &memory.afterMB) == 5) {
      memory.complete = complete != 0;
    }
  }
  if (::pclose(child) != 0) memory.complete = false;
  return memory;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // As the app's main does first: the network library opens beside the
  // main thread, so no measured pass pays for mapping it.
  const std::jthread curlLoading = platform::CurlLibrary::loadInBackground();
  const std::jthread cryptoReady = platform::crypto::prepareInBackground();
  if (argc == 2 && std::string(argv[1]) == "--memory") {
    const auto home = bench::privateHome("list-memory-bench");
    const int status = memoryOnce();
    std::filesystem::remove_all(home);
    return status;
  }
  if (argc == 2 && std::string(argv[1]) == "--places-pass") {
    const auto home = bench::privateHome("list-pass-bench");
    const int status = placesPassOnce();
    std::filesystem::remove_all(home);
    return status;
  }
  int rounds = 11;
  int processes = 8;
  if (!bench::readCountOptions(argc, argv,
                               {{"--rounds", &rounds, 1}, {"--processes", &processes, 1}})) {
    return 2;
  }
  char folder[] = "/tmp/talvenor-list-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  ::setenv("TALVENOR_HOME", folder, 1);
  ::setenv("TALVENOR_CONFIG", (std::string(folder) + "/no-settings.json").c_str(), 1);

  // By kind and size: each round's main-thread time.
  std::map<std::string, std::map<int, std::vector<double>>> cpu;
  std::map<std::string, std::vector<double>> ratios;  // 100,000 / 10,000 per round
  bool failed = false;
  {
    ListServer loopback;
    server = &loopback;
    for (const auto& kind : kKinds) {
      for (const int n : kSizes) replyOf(kind.name, n);
    }
    for (int round = -1; round < rounds && !failed; ++round) {
      for (const auto& kind : kKinds) {
        // The sizes in turn, the order reversed every other round.
        std::vector<int> order(std::begin(kSizes), std::end(kSizes));
        if (round % 2 != 0) std::reverse(order.begin(), order.end());
        std::map<int, double> here;
        for (const int n : order) {
          const auto times = measureOnce(kind, n);
          if (!times) {
            std::printf("%s at %d entries: the rows did not show\n", kind.name, n);
            failed = true;
            break;
          }
          here[n] = times->cpuMs;
          std::printf("%s %2d, %-7s %6d entries: %8.2f ms main thread, %8.2f ms wall\n",
                      round < 0 ? "warm-up" : "round", round + 1, kind.name, n, times->cpuMs,
                      times->wallMs);
        }
        if (failed || round < 0) continue;  // the first round fills caches, not counted
        for (const auto& [n, ms] : here) cpu[kind.name][n].push_back(ms);
        ratios[kind.name].push_back(here[100'000] / std::max(1e-9, here[10'000]));
      }
    }
    platform::endSharedObjects();
    server = nullptr;
  }
  std::filesystem::remove_all(folder);
  if (failed) {
    std::printf("goal long lists: a list did not show its rows: not met\n");
    return 1;
  }

  bool met = true;
  double worstRatio = 0;
  double worstLarge = 0;
  std::string text;
  for (const auto& kind : kKinds) {
    std::printf("%-7s main thread, medians:", kind.name);
    for (const int n : kSizes) std::printf(" %d: %.2f ms,", n, median(cpu[kind.name][n]));
    auto perRound = ratios[kind.name];
    std::sort(perRound.begin(), perRound.end());
    const double ratio = median(perRound);
    const double seconds = median(cpu[kind.name][100'000]) / 1e3;
    std::printf(" 100,000 / 10,000 per round: min %.1fx, median %.1fx, max %.1fx\n",
                perRound.front(), ratio, perRound.back());
    worstRatio = std::max(worstRatio, ratio);
    worstLarge = std::max(worstLarge, seconds);
    met = met && ratio <= kGoalRatio && seconds <= kGoalSeconds;
    char entry[160];
    std::snprintf(entry, sizeof entry, "%s %.3f s (%.1fx), ", kind.name, seconds, ratio);
    text += entry;
  }
  std::printf(
      "goal long lists: %s100,000 entries at most %.3f s (goal <= %.1f s) and %.1fx 10,000 "
      "(goal <= %.0fx): %s\n",
      text.c_str(), worstLarge, kGoalSeconds, worstRatio, kGoalRatio, met ? "met" : "not met");
  std::fflush(stdout);

  // The memory a long reply costs, in fresh processes of its own.
  std::vector<double> peakTimes, leftTimes;
  bool memoryComplete = true;
  for (int i = 0; i < kMemoryProcesses; ++i) {
    const auto memory = memoryInItsOwnProcess();
    memoryComplete = memoryComplete && memory.complete;
    const double peak = (memory.peakMB - memory.beforeMB) / std::max(1e-9, memory.replyMB);
    const double left = (memory.afterMB - memory.beforeMB) / std::max(1e-9, memory.replyMB);
    std::printf(
        "campus map on a %.1f MB reply: %.0f MB before, peak %.0f MB (+%.1fx the reply), %.0f MB "
        "after it was left (+%.2fx)%s\n",
        memory.replyMB, memory.beforeMB, memory.peakMB, peak, memory.afterMB, left,
        memory.complete ? "" : " (INCOMPLETE)");
    std::fflush(stdout);
    peakTimes.push_back(peak);
    leftTimes.push_back(left);
  }
  const double worstPeak = *std::max_element(peakTimes.begin(), peakTimes.end());
  const double worstLeft = *std::max_element(leftTimes.begin(), leftTimes.end());
  const bool memoryMet =
      memoryComplete && worstPeak <= kGoalPeakTimes && worstLeft <= kGoalLeftTimes;
  std::printf(
      "goal long reply memory (a %.0f MB reply, above what the process held before, the worst of "
      "%d processes): peak +%.1fx the reply (goal <= %.0fx), after the screen is left +%.2fx "
      "(goal <= %.2fx)%s: %s\n",
      kMemoryReplyMB, kMemoryProcesses, worstPeak, kGoalPeakTimes, worstLeft, kGoalLeftTimes,
      memoryComplete ? "" : " (INCOMPLETE)", memoryMet ? "met" : "not met");
  std::fflush(stdout);

  const auto opens =
      bench::passesInTheirOwnProcesses(processes, "--places-pass", "places",
                                       "campus map of " + std::to_string(kPassPlaces) + " places");
  bench::printPassGoal(
      "campus map of " + std::to_string(kPassPlaces) + " places opened in a fresh process", opens);
  return 0;
}
