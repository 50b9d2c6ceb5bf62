// The talk board's list (the real list screen, its PostsCell rows and its
// height cache) with 1,000 posts, each with an avatar and one to three
// pictures served by a loopback server. Measured on the main thread's CPU
// clock (moments the thread waits for a core on a busy machine do not count):
//
// - row heights: every row's height asked once on fresh records (cold: each
//   measured on the sample header) and once more (cached), per row;
// - a scroll sweep of 20-point steps at the top, the middle and the end of
//   the list: each step is the scroll and its layout with cell reuse; the
//   pictures that arrived are let in between steps, untimed. The positions
//   take turns in rounds of 20 steps each (the order reversed every other
//   round), and each position's ratio to the top is the median of the
//   rounds' own ratios (a round's figure is its mean step: the steps that
//   bring a row in carry its cost). The cells made count against those
//   visible.
//
// The posts are put in the list's request object directly once its first
// request has been answered, as if a hundred pages had come. "--steps=N"
// sets the steps per position (300), "--rounds=N" the height rounds (5).
// A run in which the list asked the server again (a stray pull-down or
// load-more would replace or extend the posts) or a step did not land where
// it was sent does not count as met.
// The last line is the goal's ratio.
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "../ui/BenchGoals.h"
#include "forum/PostListViewController.h"
#include "forum/PostsCell.h"
#include "forum/PostsDAO.h"
#include "forum/PostsModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/UITableViewTestApi.h"

namespace {

using platform::RunLoop;

constexpr int kPosts = 1'000;
constexpr CGFloat kStep = 20;
constexpr int kStepsPerRound = 20;
constexpr int kSpareCells = 4;
// A later position's step may take this much longer than the top's.
constexpr double kGrowthAllowed = 1.5;

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// A photo-like picture: gradients with some grain, as JPEG.
std::string photoJPEG(int side) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
  std::uint32_t seed = 11;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      seed = seed * 1103515245u + 12345u;
      const auto grain = static_cast<int>((seed >> 24) & 15);
      auto* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::min(255, x * 240 / side + grain));
      p[1] = static_cast<std::uint8_t>(std::min(255, y * 240 / side + grain));
      p[2] = static_cast<std::uint8_t>(std::min(255, 100 + (x + y) * 60 / side + grain));
      p[3] = 255;
    }
  }
  return UIImageJPEGRepresentation(UIImage(side, side, std::move(px)), 0.8);
}

// The list function answers a plain success without posts; /p/N.jpg is a
// picture, a different address per picture so none comes from memory.
class ForumServer {
 public:
  ForumServer() : picture_(photoJPEG(480)) {
    server_.Get(R"(/p/(\d+)\.jpg)", [this](const httplib::Request&, httplib::Response& response) {
      ++served_;
      response.set_content(picture_, "image/jpeg");
    });
    const auto list = [this](const httplib::Request&, httplib::Response& response) {
      ++listCalls_;
      response.set_content(R"({"code":"0"})", "application/json");
    };
    server_.Get(R"(/ugw-web/.*)", list);
    server_.Post(R"(/ugw-web/.*)", list);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ForumServer() {
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int picturesServed() const { return served_; }
  int listCalls() const { return listCalls_; }
  std::string picture(long n) const { return origin() + "/p/" + std::to_string(n) + ".jpg"; }

 private:
  std::string picture_;
  std::atomic<int> served_{0};
  std::atomic<int> listCalls_{0};
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Post `i`: texts of varied length, so the rows' heights differ, one to
// three pictures (one shows large, more as a grid).
std::shared_ptr<PostsModel> makePost(const ForumServer& server, int i, long serial) {
  auto post = std::make_shared<PostsModel>();
  post->setPostId(i + 1);
  post->setUserPin("2015" + std::to_string(1000 + i % 97));
  post->setType("1");
  post->setAuthorNickName("同学" + std::to_string(i % 97));
  post->setAuthorIcon(server.picture(serial * 10));
  post->setDateTime("2026-12-17 20:" + std::to_string(10 + i % 50));
  post->setTitle("第 " + std::to_string(i + 1) + " 帖：周末图书馆几点开门？");
  std::string content;
  for (int k = 0; k <= i % 6; ++k) content += "食堂三楼新开了窗口，味道还不错，大家可以去试试。";
  post->setContent(content);
  post->setImageTag("1");
  PostsModel::ImageItems pictures;
  for (int k = 0; k <= i % 3; ++k) pictures.emplace_back(server.picture(serial * 10 + 1 + k));
  post->setImageItems(pictures);
  post->setSupportNum(std::to_string(i % 40));
  post->setReportNum("0");
  post->setCommentNum(i % 25);
  return post;
}

// Lets the replies and pictures under way arrive.
void settle() {
  auto& loop = RunLoop::main();
  platform::HTTPClient::shared()->waitUntilIdleForTesting(10);
  for (int i = 0; i < 200 && loop.runOnce(0); ++i) {
  }
}

// The list screen shown in its window, with its first page answered.
struct ListUnderTest {
  std::shared_ptr<EmploymentViewController> list;
  std::shared_ptr<UIWindow> window;
};

std::optional<ListUnderTest> showList(const ForumServer& server) {
  auto& loop = RunLoop::main();
  ListUnderTest shown;
  shown.list = std::make_shared<EmploymentViewController>();
  shown.list->setPostType(1);
  shown.list->setCusTitle("侃吧");
  shown.window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
  shown.window->setRootViewController(
      UINavigationController::initWithRootViewController(shown.list));
  shown.window->makeKeyAndVisible();
  shown.window->layoutIfNeeded();
  loop.advance(1);  // the pull-down engages and the first page is asked for
  settle();
  // The list's own pull-down asks for page 1 once its band has opened;
  // the posts go in only after that reply, so no later one replaces them.
  const auto start = std::chrono::steady_clock::now();
  const auto& list = *shown.list;
  while (!(list.postsDAO() && server.listCalls() >= 1 && list.postsDAO()->postAt(0)) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    loop.advance(0.1);
    loop.runOnce(0.01);
  }
  for (int i = 0; i < 3; ++i) {
    loop.advance(1);
    settle();
  }
  if (!list.tableView() || !list.postsDAO()) {
    std::fprintf(stderr, "the list did not load (table %d, request %d)\n",
                 list.tableView() != nullptr, list.postsDAO() != nullptr);
    return std::nullopt;
  }
  return shown;
}

struct Heights {
  std::vector<double> cold;    // µs per row, one figure per round
  std::vector<double> cached;  // µs per row, one figure per round
  std::size_t measuredPerRound = 0;
  // The earlier rounds' records, kept so no address comes back.
  std::vector<PostsDAO::Items> earlier;
};

// Each round on fresh records, which the cache has not seen.
Heights measureHeights(EmploymentViewController& list, const ForumServer& server, int rounds) {
  Heights heights;
  auto& table = *list.tableView();
  auto& posts = list.postsDAO()->dataArr();
  long serial = 0;
  for (int round = 0; round < rounds; ++round) {
    if (!posts.empty()) heights.earlier.push_back(posts);
    posts.clear();
    for (int i = 0; i < kPosts; ++i) posts.push_back(makePost(server, i, serial++));
    const auto before = list.heightMeasurements();
    for (auto* figures : {&heights.cold, &heights.cached}) {
      const double t0 = bench::threadSeconds();
      for (int i = 0; i < kPosts; ++i) list.heightForRowAtIndexPath(table, NSIndexPath(0, i));
      figures->push_back((bench::threadSeconds() - t0) * 1e6 / kPosts);
    }
    heights.measuredPerRound =
        std::max(heights.measuredPerRound, list.heightMeasurements() - before);
  }
  return heights;
}

// A place of the list where the sweep steps: its first offset, the steps it
// has taken, each step's time and each round's mean.
struct Position {
  Position(const char* label, CGFloat first) : name(label), start(first) {}
  const char* name;
  CGFloat start;
  int done = 0;
  std::vector<double> stepMicros;
  std::vector<double> roundMicros;
};

struct Sweep {
  std::vector<Position> positions;
  std::size_t visibleMost = 0;
  std::size_t cellsMade = 0;
  int offStep = 0;
};

// Steps of kStep points in rounds of kStepsPerRound at each position, back
// to back, each position going on from where its last round ended; the
// pictures that arrived are let in between steps, untimed.
Sweep sweepTheList(EmploymentViewController& list, int steps) {
  auto& loop = RunLoop::main();
  auto& table = *list.tableView();
  const CGFloat bottom = std::max<CGFloat>(0, table.contentSize().height - table.bounds().height());
  const CGFloat sweep = kStep * steps;
  Sweep result;
  result.positions = {{"top", 0},
                      {"middle", std::max<CGFloat>(0, bottom / 2 - sweep / 2)},
                      {"end", std::max<CGFloat>(0, bottom - sweep)}};
  // Every cell the table ever held, kept alive so that no address repeats.
  std::set<std::shared_ptr<UIView>> cells;
  const auto countCells = [&] {
    for (const auto& cell : UITableViewTestApi::visibleCells(table)) cells.insert(cell);
    for (const auto& view : table.subviews()) {
      if (std::dynamic_pointer_cast<PostsCell>(view)) cells.insert(view);
    }
    result.visibleMost =
        std::max(result.visibleMost, UITableViewTestApi::visibleCells(table).size());
  };
  const int rounds = std::max(1, steps / kStepsPerRound);
  bench::inRounds(rounds, result.positions.size(), [&](std::size_t at) {
    auto& position = result.positions[at];
    table.setContentOffset({0, std::min(bottom, position.start + kStep * position.done)});
    table.layoutIfNeeded();
    settle();
    countCells();
    double micros = 0;
    for (int s = 0; s < kStepsPerRound; ++s) {
      const CGFloat y = std::min(bottom, position.start + kStep * ++position.done);
      const double t0 = bench::threadSeconds();
      table.setContentOffset({0, y});
      table.layoutIfNeeded();
      const double step = (bench::threadSeconds() - t0) * 1e6;
      micros += step;
      position.stepMicros.push_back(step);
      if (table.contentOffset().y != y) ++result.offStep;
      countCells();
      for (int i = 0; i < 200 && loop.runOnce(0); ++i) {
      }
    }
    position.roundMicros.push_back(micros / kStepsPerRound);
    return micros;
  });
  result.cellsMade = cells.size();
  return result;
}

// Everything one run of the list gives.
struct Run {
  Heights heights;
  Sweep sweep;
  CGFloat listHeight = 0;
  int picturesServed = 0;
  int listCalls = 0;
  std::size_t measuredAll = 0;
};

std::optional<Run> runTheList(int steps, int rounds) {
  Run run;
  ForumServer server;
  platform::Settings::setForTesting(
      {{platform::Settings::kServerBaseURL, server.origin() + "/ugw-web/"}});
  auto shown = showList(server);
  if (!shown) return std::nullopt;
  auto& list = *shown->list;
  const int callsBefore = server.listCalls();
  run.heights = measureHeights(list, server, rounds);
  // All posts are in: no load-more at the end.
  list.tableView()->setHasMore(false);
  list.tableView()->reloadData();
  list.tableView()->layoutIfNeeded();
  settle();
  run.listHeight = list.tableView()->contentSize().height;
  run.sweep = sweepTheList(list, steps);
  settle();
  run.picturesServed = server.picturesServed();
  run.listCalls = server.listCalls() - callsBefore;
  run.measuredAll = list.heightMeasurements();
  shown.reset();
  platform::endSharedObjects();
  return run;
}

void printFigures(const Run& run, int rounds) {
  std::printf(
      "%d posts, list %.0f points high; height rounds %d, measured per round %zu; pictures "
      "served %d, list calls during the run %d, heights measured in all %zu, steps off their "
      "offset %d\n",
      kPosts, run.listHeight, rounds, run.heights.measuredPerRound, run.picturesServed,
      run.listCalls, run.measuredAll, run.sweep.offStep);
  const double cold = bench::median(run.heights.cold);
  const double cached = bench::median(run.heights.cached);
  std::printf("row height per row: cold median %.2f µs, cached median %.3f µs (%.0f× faster)\n",
              cold, cached, cold / std::max(1e-9, cached));
  for (const auto& position : run.sweep.positions) {
    const auto& micros = position.stepMicros;
    std::printf(
        "scroll %s: %zu steps of %.0f points, mean %.1f µs, median %.1f µs, max %.1f µs; median"
        " round %.1f µs a step\n",
        position.name, micros.size(), kStep, mean(micros), bench::median(micros),
        micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end()),
        bench::median(position.roundMicros));
  }
  std::printf("cells made %zu, visible at most %zu\n", run.sweep.cellsMade, run.sweep.visibleMost);
}

// One condition of the goal, as its last line names it.
struct Check {
  std::string text;
  bool holds;
};

// The goal's line; whether it is met.
bool printGoal(const Run& run) {
  const auto& sweep = run.sweep;
  const auto& top = sweep.positions[0].roundMicros;
  const double middleRatio = bench::median(bench::roundRatios(sweep.positions[1].roundMicros, top));
  const double endRatio = bench::median(bench::roundRatios(sweep.positions[2].roundMicros, top));
  const double cellRatio =
      static_cast<double>(sweep.cellsMade) / static_cast<double>(sweep.visibleMost + kSpareCells);
  const bool heightsOnce = run.heights.measuredPerRound == static_cast<std::size_t>(kPosts);
  const Check checks[] = {
      {"step end/top", endRatio <= kGrowthAllowed},
      {"step middle/top", middleRatio <= kGrowthAllowed},
      {"cells made", cellRatio <= 1},
      {"measured once per post", heightsOnce},
      {"no list call during the run", run.listCalls == 0},
      {"every step where it was sent", sweep.offStep == 0},
  };
  std::string failed;
  for (const auto& check : checks) {
    if (!check.holds) failed += (failed.empty() ? " (failed: " : ", ") + check.text;
  }
  if (!failed.empty()) failed += ")";
  const double cold = bench::median(run.heights.cold);
  const double cached = bench::median(run.heights.cached);
  std::printf(
      "goal forum list (step ratios the median of rounds' own): step end/top %.2f, middle/top"
      " %.2f (goal <= %.1f), cells made %zu / (visible %zu + %d) = %.2f (goal <= 1), cached/cold"
      " height %.3f, measured once per post: %s%s: %s\n",
      endRatio, middleRatio, kGrowthAllowed, sweep.cellsMade, sweep.visibleMost, kSpareCells,
      cellRatio, cached / std::max(1e-9, cold), heightsOnce ? "yes" : "no", failed.c_str(),
      failed.empty() ? "met" : "not met");
  return failed.empty();
}

}  // namespace

int main(int argc, char** argv) {
  int steps = 300;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--steps=", 8) == 0) steps = std::max(5, std::atoi(argv[i] + 8));
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  }
  const auto home = bench::privateHome("forum-bench");
  const auto run = runTheList(steps, rounds);
  std::filesystem::remove_all(home);
  if (!run) return 1;
  printFigures(*run, rounds);
  printGoal(*run);
  return 0;
}
