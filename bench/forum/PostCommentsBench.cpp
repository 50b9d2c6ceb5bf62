// The post detail opened on a post with 1,000 comments and on one with
// 10,000, the reply served by a loopback server: from the push to the
// reply shown with the first screen of comments laid out. Measured: the
// main thread's processor time (moments it waits for a core on a busy
// machine do not count) and the heap the open detail holds beyond what was
// held before it opened. The sizes are opened in rounds, one of each back to
// back (fifteen; the order reversed every other round), and each ratio is
// the median of the rounds' own ratios. The goal: 10,000 comments cost at
// most 11x what 1,000 cost, in time and in memory. The last line is the
// goal's ratio, with the median main-thread processor time of each size.
// Beside it, the 10,000-comment post opened from the board's list in fresh
// processes (eight): the longest pass of the main loop with its frame drawn,
// in the slowest of them, on the processor and the wall clock, <= 16 ms.
// Usage: PROGRAM [--repetitions N] [--fresh-opens N]
//
// Thread: main; the server answers on its own threads.
#include <httplib.h>
#include <limits.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "../MainLoopPasses.h"
#include "../ui/BenchGoals.h"
#include "forum/EmploymentDetailViewController.h"
#include "forum/PostListViewController.h"
#include "forum/PostsDAO.h"
#include "forum/PostsModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

using nlohmann::json;
using platform::RunLoop;

constexpr double kGoal = 11;
constexpr int kFreshComments = 10'000;

// Comments of varied length, some with emoji keys, as a busy post has.
std::string detailReply(int comments) {
  json items = json::array();
  for (int i = 0; i < comments; ++i) {
    std::string content = "第" + std::to_string(i + 1) + "楼：";
    for (int k = 0; k <= i % 4; ++k) content += "同意楼上，食堂的新窗口确实不错";
    if (i % 3 == 0) content += "#E-01";
    items.push_back({{"id", i + 1},
                     {"content", content},
                     {"authorNickName", "同学" + std::to_string(i % 97)},
                     {"dateTime", "2026-12-17 20:" + std::to_string(10 + i % 50)}});
  }
  return json({{"code", "0"}, {"commentItems", items}, {"commentTotal", comments}}).dump();
}

// A page of the board's list: a few posts whose heads the detail's head
// resembles.
std::string boardReply() {
  json items = json::array();
  for (int i = 0; i < 8; ++i) {
    items.push_back({{"id", 100 + i},
                     {"type", "1"},
                     {"title", "第 " + std::to_string(i + 1) + " 帖：周末图书馆几点开门？"},
                     {"content", "食堂三楼新开了窗口，味道还不错，大家可以去试试。"},
                     {"authorNickName", "同学" + std::to_string(i)},
                     {"dateTime", "2026-12-17 20:1" + std::to_string(i)},
                     {"commentNum", i}});
  }
  return json({{"code", "0"}, {"postItems", items}}).dump();
}

class DetailServer {
 public:
  DetailServer() {
    const auto answer = [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(*reply_.load(), "application/json");
    };
    server_.Get(R"(/ugw-web/.*)", answer);
    server_.Post(R"(/ugw-web/.*)", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~DetailServer() {
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Between opens only: the replies outlive the server's use of them.
  void answerWith(const std::string* reply) { reply_ = reply; }

 private:
  std::atomic<const std::string*> reply_{nullptr};
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

void settle() {
  auto& loop = RunLoop::main();
  for (int round = 0; round < 5; ++round) {
    platform::HTTPClient::shared()->waitUntilIdleForTesting(10);
    // A long reply is read on the global queue.
    platform::DispatchQueue::global()->waitUntilIdle();
    for (int i = 0; i < 200 && loop.runOnce(0); ++i) {
    }
    loop.advance(0.5);
  }
}

// What the program holds from malloc: small blocks and mapped large ones.
std::size_t heapInUse() {
  const auto info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Cost {
  double cpuMs = 0;
  double heapMB = 0;
  int rowsShown = 0;
};

Cost openDetail(UINavigationController& navigation) {
  const std::size_t heapBefore = heapInUse();
  const double start = bench::threadSeconds();
  auto post = PostsModel::modelWithDic(
      {{"id", 42}, {"type", "1"}, {"title", "周末图书馆几点开门？"}, {"content", "有人知道吗"}});
  auto screen = std::make_shared<EmploymentDetailViewController>();
  screen->setModel(post);
  screen->setCusTitle("侃吧");
  navigation.pushViewController(screen, false);
  settle();
  screen->view()->layoutIfNeeded();
  Cost cost;
  cost.cpuMs = (bench::threadSeconds() - start) * 1e3;
  // A reply on its way to the disk cache is not what the detail holds.
  platform::ReplyCache::shared()->flush();
  cost.heapMB = (static_cast<double>(heapInUse()) - static_cast<double>(heapBefore)) / 1e6;
  cost.rowsShown = screen->tableView()->numberOfRowsInSection(0);
  navigation.popViewControllerAnimated(false);
  screen.reset();
  settle();
  return cost;
}

// In a process of its own (--fresh-open): the post with 10,000 comments
// opened once from the board's list, over a first screen drawn as the app's
// start draws one, the main loop driven as the desktop window drives it.
// Prints the longest pass with its frame (see MainLoopPasses) for the
// program that started it.
int freshOpen() {
  RunLoop::main().useManualClockForTesting();
  const std::string reply = detailReply(kFreshComments);
  DetailServer server;
  server.answerWith(&reply);
  platform::Settings::setForTesting(
      {{platform::Settings::kServerBaseURL, server.origin() + "/ugw-web/"}});
  platform::Renderer renderer;
  auto shown = bench::showFirstScreen(renderer, "侃吧 Campus 2026");
  auto& window = shown.window;
  auto& navigation = shown.navigation;
  // A student opens a post from the board's list: the list is shown first,
  // its page of posts fetched and drawn, so the request layer has made its
  // first exchange and the posts' heads their first layout.
  const std::string listReply = boardReply();
  server.answerWith(&listReply);
  auto list = std::make_shared<EmploymentViewController>();
  list->setPostType(1);
  list->setCusTitle("侃吧");
  navigation->pushViewController(list, false);
  window->layoutIfNeeded();
  for (int i = 0; i < 100 && !(list->postsDAO() && list->postsDAO()->postAt(0)); ++i) {
    RunLoop::main().advance(0.5);  // the pull-down engages and asks for the page
    settle();
  }
  settle();
  window->layoutIfNeeded();
  renderer.renderWindow(*window);
  if (!list->postsDAO() || !list->postsDAO()->postAt(0)) {
    std::fprintf(stderr, "the board's list did not load\n");
    return 1;
  }
  server.answerWith(&reply);

  auto screen = std::make_shared<EmploymentDetailViewController>();
  bench::PassFigures figures;
  {
    bench::MainLoopPasses passes(window.get(), renderer);
    passes.pass([&] {
      screen->setModel(PostsModel::modelWithDic({{"id", 42},
                                                 {"type", "1"},
                                                 {"title", "周末图书馆几点开门？"},
                                                 {"content", "有人知道吗"}}));
      screen->setCusTitle("侃吧");
      navigation->pushViewController(screen, false);
    });
    passes.until([&] { return screen->tableView()->numberOfRowsInSection(0) >= kFreshComments; });
    passes.untilSettled();
    figures = passes.figures();
    figures.complete = screen->tableView()->numberOfRowsInSection(0) == kFreshComments;
  }
  navigation->popViewControllerAnimated(false);
  screen.reset();
  settle();
  window.reset();
  platform::endSharedObjects();
  platform::Settings::setForTesting(json::object());
  bench::printForParent("fresh open", figures);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the app's main does first: the network library opens beside the
  // main thread, so no measured pass pays for mapping it.
  const std::jthread curlLoading = platform::CurlLibrary::loadInBackground();
  const std::jthread cryptoReady = platform::crypto::prepareInBackground();
  int repetitions = 15;
  int freshOpens = 8;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fresh-open") == 0) return freshOpen();
    if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
      repetitions = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--fresh-opens") == 0 && i + 1 < argc) {
      freshOpens = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--repetitions N] [--fresh-opens N]\n", argv[0]);
      return 2;
    }
  }
  const auto home = bench::privateHome("post-comments-bench");
  // The fresh opens first, each a process of its own in this home.
  const auto fresh = bench::passesInTheirOwnProcesses(
      freshOpens, "--fresh-open", "fresh open",
      "fresh open of " + std::to_string(kFreshComments) + " comments");
  RunLoop::main().useManualClockForTesting();
  const std::vector<int> sizes = {1'000, 10'000};
  std::map<int, std::string> replies;
  for (const int size : sizes) replies[size] = detailReply(size);
  std::map<int, std::vector<double>> cpu;
  std::map<int, std::vector<double>> heap;
  bool allShown = true;
  {
    DetailServer server;
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, server.origin() + "/ugw-web/"}});
    auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    auto navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // One open unmeasured: the fonts, the emoji tables and the client warm.
    server.answerWith(&replies[1'000]);
    openDetail(*navigation);
    bench::inRounds(repetitions, sizes.size(), [&](std::size_t side) {
      const int size = sizes[side];
      server.answerWith(&replies[size]);
      const Cost cost = openDetail(*navigation);
      allShown = allShown && cost.rowsShown == size;
      cpu[size].push_back(cost.cpuMs);
      heap[size].push_back(cost.heapMB);
      std::printf("%5d comments: %7.1f ms main-thread processor time, %6.2f MB heap held\n", size,
                  cost.cpuMs, cost.heapMB);
      return cost.cpuMs;
    });
    window.reset();
    platform::endSharedObjects();
  }
  platform::Settings::setForTesting(json::object());
  std::filesystem::remove_all(home);
  for (const int size : sizes) {
    const auto times = bench::summaryOf(cpu[size]);
    const auto bytes = bench::summaryOf(heap[size]);
    std::printf(
        "%5d comments: main-thread processor time min %.1f ms, median %.1f ms, max %.1f ms; heap"
        " min %.2f MB, median %.2f MB, max %.2f MB\n",
        size, times.min, times.median, times.max, bytes.min, bytes.median, bytes.max);
  }
  const auto cpuRatios = bench::summaryOf(bench::roundRatios(cpu[10'000], cpu[1'000]));
  const auto heapRatios = bench::summaryOf(bench::roundRatios(heap[10'000], heap[1'000]));
  std::printf("rounds' ratios: processor time min %.2f, max %.2f; heap min %.2f, max %.2f\n",
              cpuRatios.min, cpuRatios.max, heapRatios.min, heapRatios.max);
  const bool ratiosMet = allShown && cpuRatios.median <= kGoal && heapRatios.median <= kGoal;
  if (!allShown) std::printf("a detail did not show all its comments\n");
  std::printf(
      "10,000 comments over 1,000, medians of %zu rounds' ratios: main-thread processor time %.2f"
      " (%.1f ms / %.1f ms), heap %.2f (goal <= %.0f each: %s)\n",
      cpu[1'000].size(), cpuRatios.median, bench::median(cpu[10'000]), bench::median(cpu[1'000]),
      heapRatios.median, kGoal, ratiosMet ? "met" : "not met");
  const bool passMet = bench::printPassGoal(
      std::to_string(kFreshComments) + "-comment post opened in a fresh process", fresh);
  std::printf(
      "goal post detail (10,000 comments over 1,000 <= %.0fx in time and heap; longest pass with"
      " its frame of a fresh open <= %.0f ms): %.2fx, %.2fx, %.2f ms: %s\n",
      kGoal, bench::kGoalPassMs, cpuRatios.median, heapRatios.median, bench::slowestOf(fresh),
      ratiosMet && passMet ? "met" : "not met");
  return 0;
}
