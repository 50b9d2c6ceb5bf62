// The talk board's list (the real list screen, its PostsCell rows and its
// height cache) with 1,000 posts, each with an avatar and one to three
// pictures served by a loopback server. Measured on the main thread's CPU
// clock (moments the thread waits for a core on a busy machine do not count):
//
// - row heights: every row's height asked once on fresh records (cold: each
//   measured on the sample header) and once more (cached), per row;
// - a scroll sweep of 20-point steps at the top, the middle and the end of
//   the list: each step is the scroll and its layout with cell reuse; the
//   pictures that arrived are let in between steps, untimed. Reported: the
//   mean step per position (the steps that bring a row in carry its cost)
//   and the cells made against those visible.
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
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

namespace {

using platform::RunLoop;

constexpr int kPosts = 1'000;
constexpr CGFloat kStep = 20;
constexpr int kSpareCells = 4;
// A later position's step may take this much longer than the top's.
constexpr double kGrowthAllowed = 1.5;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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

}  // namespace

int main(int argc, char** argv) {
  int steps = 300;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--steps=", 8) == 0) steps = std::max(5, std::atoi(argv[i] + 8));
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  }
  const auto home = bench::privateHome("forum-bench");
  auto& loop = RunLoop::main();  // this thread is the main thread
  std::vector<double> cold;
  std::vector<double> cached;
  std::size_t measuredPerRound = 0;
  const char* names[] = {"top", "middle", "end"};
  std::vector<double> stepMicros[3];
  std::size_t visibleMost = 0;
  std::size_t cellsMade = 0;
  CGFloat listHeight = 0;
  int picturesServed = 0;
  int listCalls = 0;
  std::size_t measuredAll = 0;
  int offStep = 0;
  {
    ForumServer server;
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, server.origin() + "/ugw-web/"}});
    auto list = std::make_shared<EmploymentViewController>();
    list->setPostType(1);
    list->setCusTitle("侃吧");
    auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->setRootViewController(UINavigationController::initWithRootViewController(list));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    loop.advance(1);  // the pull-down engages and the first page is asked for
    settle();
    // The list's own pull-down asks for page 1 once its band has opened;
    // the posts go in only after that reply, so no later one replaces them.
    const auto start = std::chrono::steady_clock::now();
    while (!(list->postsDAO() && server.listCalls() >= 1 && !list->postsDAO()->reloading()) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      loop.advance(0.1);
      loop.runOnce(0.01);
    }
    for (int i = 0; i < 3; ++i) {
      loop.advance(1);
      settle();
    }
    const int callsBefore = server.listCalls();
    if (!list->tableView() || !list->postsDAO()) {
      std::fprintf(stderr, "the list did not load (table %d, request %d)\n",
                   list->tableView() != nullptr, list->postsDAO() != nullptr);
      return 1;
    }
    auto& table = *list->tableView();
    auto& posts = list->postsDAO()->dataArr();

    // Heights: each round on fresh records, which the cache has not seen;
    // the earlier rounds' records are kept so no address comes back.
    std::vector<PostsDAO::Items> earlier;
    long serial = 0;
    for (int round = 0; round < rounds; ++round) {
      if (!posts.empty()) earlier.push_back(posts);
      posts.clear();
      for (int i = 0; i < kPosts; ++i) posts.push_back(makePost(server, i, serial++));
      const auto before = list->heightMeasurements();
      for (int pass = 0; pass < 2; ++pass) {
        const double t0 = threadSeconds();
        for (int i = 0; i < kPosts; ++i) list->heightForRowAtIndexPath(table, NSIndexPath(0, i));
        const double micros = (threadSeconds() - t0) * 1e6 / kPosts;
        (pass == 0 ? cold : cached).push_back(micros);
      }
      measuredPerRound = std::max(measuredPerRound, list->heightMeasurements() - before);
    }
    // All posts are in: no load-more at the end.
    list->tableView()->setHasMore(false);
    table.reloadData();
    table.layoutIfNeeded();
    settle();
    listHeight = table.contentSize().height;
    const CGFloat span = table.bounds().height();
    const CGFloat bottom = std::max<CGFloat>(0, listHeight - span);
    const CGFloat sweep = kStep * steps;

    // Every cell the table ever held, kept alive so that no address repeats.
    std::set<std::shared_ptr<UIView>> cells;
    const auto countCells = [&] {
      for (const auto& cell : table.visibleCells()) cells.insert(cell);
      for (const auto& view : table.subviews()) {
        if (std::dynamic_pointer_cast<PostsCell>(view)) cells.insert(view);
      }
      visibleMost = std::max(visibleMost, table.visibleCells().size());
    };
    const CGFloat starts[] = {0, std::max<CGFloat>(0, bottom / 2 - sweep / 2),
                              std::max<CGFloat>(0, bottom - sweep)};
    for (int position = 0; position < 3; ++position) {
      table.setContentOffset({0, starts[position]});
      table.layoutIfNeeded();
      settle();
      countCells();
      for (int s = 1; s <= steps; ++s) {
        const CGFloat y = std::min(bottom, starts[position] + kStep * s);
        const double t0 = threadSeconds();
        table.setContentOffset({0, y});
        table.layoutIfNeeded();
        stepMicros[position].push_back((threadSeconds() - t0) * 1e6);
        if (table.contentOffset().y != y) ++offStep;
        countCells();
        for (int i = 0; i < 200 && loop.runOnce(0); ++i) {
        }
      }
    }
    cellsMade = cells.size();
    settle();
    picturesServed = server.picturesServed();
    listCalls = server.listCalls() - callsBefore;
    measuredAll = list->heightMeasurements();
    cells.clear();
    window.reset();
    list.reset();
    platform::endSharedObjects();
  }
  std::filesystem::remove_all(home);

  std::printf(
      "%d posts, list %.0f points high; height rounds %d, measured per round %zu; pictures "
      "served %d, list calls during the run %d, heights measured in all %zu, steps off their "
      "offset %d\n",
      kPosts, listHeight, rounds, measuredPerRound, picturesServed, listCalls, measuredAll,
      offStep);
  std::printf("row height per row: cold median %.2f µs, cached median %.3f µs (%.0f× faster)\n",
              median(cold), median(cached), median(cold) / std::max(1e-9, median(cached)));
  const double top = mean(stepMicros[0]);
  for (int p = 0; p < 3; ++p) {
    std::printf("scroll %s: %zu steps of %.0f points, mean %.1f µs, median %.1f µs, max %.1f µs\n",
                names[p], stepMicros[p].size(), kStep, mean(stepMicros[p]), median(stepMicros[p]),
                stepMicros[p].empty()
                    ? 0.0
                    : *std::max_element(stepMicros[p].begin(), stepMicros[p].end()));
  }
  std::printf("cells made %zu, visible at most %zu\n", cellsMade, visibleMost);
  const double middleRatio = mean(stepMicros[1]) / std::max(1e-9, top);
  const double endRatio = mean(stepMicros[2]) / std::max(1e-9, top);
  const double cellRatio =
      static_cast<double>(cellsMade) / static_cast<double>(visibleMost + kSpareCells);
  const bool heightsOnce = measuredPerRound == static_cast<std::size_t>(kPosts);
  std::printf(
      "goal forum list: step end/top %.2f, middle/top %.2f (goal <= %.1f), cells made %zu / "
      "(visible %zu + %d) = %.2f (goal <= 1), cached/cold height %.3f, measured once per post: "
      "%s: %s\n",
      endRatio, middleRatio, kGrowthAllowed, cellsMade, visibleMost, kSpareCells, cellRatio,
      median(cached) / std::max(1e-9, median(cold)), heightsOnce ? "yes" : "no",
      endRatio <= kGrowthAllowed && middleRatio <= kGrowthAllowed && cellRatio <= 1 &&
              heightsOnce && listCalls == 0 && offStep == 0
          ? "met"
          : "not met");
  return 0;
}
