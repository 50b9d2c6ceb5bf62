// The home page with many banners against one: each run is a child process
// that shows the real home page (its banner request to a loopback server,
// the carousel, the banner pictures through the image manager and its
// cache) until the front banner's picture is on screen and everything has
// settled, then exits; the parent reads the child's processor time (user
// and system) and peak resident memory from wait4. A child per run, because
// peak memory only grows within a process, and so that every run starts as
// the app does. The banners point at 3 distinct pictures; a first child
// (not counted) leaves them in the picture cache's disk store, as a second
// start of the app finds them. The pictures and the banner replies are made
// by the parent, so a child counts only the app and its loopback server's
// serving (making them in each child added some 10 ms to both sizes, and so
// brought the ratio down from about 1.31x to 1.24x).
//
// Usage: home_banners_bench [--runs N] (100). A run is a round of one child
// of each size, the size that goes first alternating. Prints every child,
// min / median / max per size, and as its last line the goal: 1,000 banners
// within 1.3x of one banner, in processor time and in peak memory.
//
// The processor time's ratio is the median of the rounds' own ratios: on a
// shared machine a child's processor time moves by a third with what the
// other cores run (the two sizes' medians then mix fast and slow children
// and their ratio wanders from 1.0x to 1.5x), while the two children of one
// round, run back to back, mostly see the same machine. Peak memory does not
// move with load: the ratio of its medians.
//
// Thread: main; the loopback server runs on a thread of the child.
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/home/HomePageViewController.h"
#include "app/home/TLAdView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/CarouselViewTestApi.h"

namespace {

using platform::RunLoop;

constexpr double kGoal = 1.3;
constexpr int kPictures = 3;

// A banner-sized picture (750 × 300), different per `n`.
std::string bannerPNG(int n) {
  const int w = 750, h = 300;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>((x * 255 / w + n * 80) % 256);
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      p[2] = static_cast<std::uint8_t>(100 + n * 50);
      p[3] = 255;
    }
  }
  return platform::fastPNGBytes(UIImage(w, h, std::move(px)));
}

// What the loopback server sends, made by the parent before any child
// starts (a child inherits it), so that a child's processor time is the
// app's and the serving, not the making of the benchmark's own pictures
// and replies. The banner reply is kept as the runs around its origin, which
// only the child knows once its server has a port.
struct Served {
  std::vector<std::string> pictures;
  std::vector<std::string> replyRuns[2];  // by size; joined with the origin
};
Served served;

void makeServed(const int (&sizes)[2]) {
  for (int i = 0; i < kPictures; ++i) served.pictures.push_back(bannerPNG(i));
  constexpr const char* kOrigin = "@ORIGIN@";
  for (int s = 0; s < 2; ++s) {
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < sizes[s]; ++i) {
      items.push_back(
          {{"id", std::to_string(i + 1)},
           {"title", "校园活动" + std::to_string(i + 1)},
           {"imgUrl", std::string(kOrigin) + "/p/" + std::to_string(i % kPictures) + ".png"},
           {"detailUrl", std::string(kOrigin) + "/page/" + std::to_string(i + 1)}});
    }
    const std::string reply = nlohmann::json({{"code", "0"}, {"schoolItems", items}}).dump();
    auto& runs = served.replyRuns[s];
    for (std::size_t from = 0;;) {
      const std::size_t at = reply.find(kOrigin, from);
      runs.push_back(reply.substr(from, at == std::string::npos ? at : at - from));
      if (at == std::string::npos) break;
      from = at + std::strlen(kOrigin);
    }
  }
}

// The child: the home page until the front banner shows its picture and
// the loop and the HTTP client are idle. Answers whether it got there.
bool showHomePage(int size, int banners) {
  httplib::Server server;
  const auto& pictures = served.pictures;
  const int port = server.bind_to_any_port("127.0.0.1");
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const auto& runs = served.replyRuns[size];
  std::string bannerReply = runs.front();
  for (std::size_t i = 1; i < runs.size(); ++i) bannerReply += origin + runs[i];
  server.Get(R"(/p/(\d)\.png)", [&](const httplib::Request& request, httplib::Response& response) {
    response.set_content(pictures[std::stoul(request.matches[1].str()) % kPictures], "image/png");
  });
  const auto answer = [&](const httplib::Request& request, httplib::Response& response) {
    const bool list = request.path.size() >= 13 &&
                      request.path.compare(request.path.size() - 13, 13, "getBannerList") == 0;
    response.set_content(list ? bannerReply : std::string(R"({"code":"0"})"), "application/json");
  };
  server.Get(R"(/ugw-web/.*)", answer);
  server.Post(R"(/ugw-web/.*)", answer);
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  bool shown = false;
  {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, origin + "/ugw-web/"},
                                       {platform::Settings::kWebServerURL, origin}});
    auto& loop = RunLoop::main();
    auto home = std::make_shared<HomePageViewController>();
    auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->setRootViewController(UINavigationController::initWithRootViewController(home));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    const auto placeholder = UIImage::imageNamed(TLAdView::kPlaceholderImage);
    const auto pictureShown = [&] {
      const auto& ad = home->adView();
      if (!ad || ad->scrollView()->numberOfItems() != static_cast<std::size_t>(banners)) {
        return false;
      }
      auto front = std::dynamic_pointer_cast<UIImageView>(CarouselViewTestApi::itemViewAtIndex(
          *ad->scrollView(), ad->scrollView()->currentItemIndex()));
      return front && front->image() && front->image() != placeholder;
    };
    const auto start = std::chrono::steady_clock::now();
    while (!pictureShown() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      loop.runOnce(0.005);
      window->layoutIfNeeded();
    }
    shown = pictureShown();
    // What the other banners' views asked for lands too.
    for (int round = 0; round < 3; ++round) {
      platform::HTTPClient::shared()->waitUntilIdleForTesting(10);
      for (int i = 0; i < 200 && loop.runOnce(0.001); ++i) {
      }
      window->layoutIfNeeded();
    }
    window.reset();
    home.reset();
    platform::endSharedObjects();
  }
  server.stop();
  thread.join();
  return shown;
}

struct Measure {
  bool ok = false;
  double cpuMs = 0;
  double peakMB = 0;
};

Measure runChild(int size, int banners) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(showHomePage(size, banners) ? 0 : 3);
  Measure m;
  if (pid < 0) return m;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return m;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  m.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  m.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return m;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 100;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
  }
  char folder[] = "/tmp/talvenor-banners-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  ::setenv("TALVENOR_HOME", folder, 1);
  ::setenv("TALVENOR_CONFIG", (std::string(folder) + "/no-settings.json").c_str(), 1);

  const int sizes[] = {1, 1000};
  makeServed(sizes);
  // The pictures into the disk store, as an earlier start left them.
  const Measure warm = runChild(1, sizes[1]);
  std::printf("warm-up run (not counted): %s, %.0f ms CPU, %.1f MB\n", warm.ok ? "ok" : "FAILED",
              warm.cpuMs, warm.peakMB);
  std::vector<double> cpu[2], peak[2], cpuRatios;
  bool allOk = warm.ok;
  for (int r = 0; r < runs; ++r) {
    for (int k = 0; k < 2; ++k) {
      const int s = (r % 2 == 0) ? k : 1 - k;  // alternate which size goes first
      const Measure m = runChild(s, sizes[s]);
      allOk = allOk && m.ok;
      std::printf("run %d, %4d banner(s): %s, %.1f ms CPU, %.1f MB peak\n", r + 1, sizes[s],
                  m.ok ? "ok" : "FAILED", m.cpuMs, m.peakMB);
      cpu[s].push_back(m.cpuMs);
      peak[s].push_back(m.peakMB);
    }
    cpuRatios.push_back(cpu[1].back() / std::max(1e-9, cpu[0].back()));
  }
  std::filesystem::remove_all(folder);
  for (int s = 0; s < 2; ++s) {
    const auto c = spreadOf(cpu[s]);
    const auto p = spreadOf(peak[s]);
    std::printf(
        "%4d banner(s): CPU min %.0f / median %.0f / max %.0f ms; peak memory min %.1f / median "
        "%.1f / max %.1f MB\n",
        sizes[s], c.min, c.median, c.max, p.min, p.median, p.max);
  }
  const auto rounds = spreadOf(cpuRatios);
  std::printf("1000 vs 1 banner, CPU per round: min %.2fx / median %.2fx / max %.2fx\n", rounds.min,
              rounds.median, rounds.max);
  const double cpuRatio = rounds.median;
  const double peakRatio = spreadOf(peak[1]).median / std::max(1e-9, spreadOf(peak[0]).median);
  std::printf(
      "goal home banners: 1000 vs 1 banner, CPU %.2fx (median of %d rounds), peak memory %.2fx "
      "(goal <= %.1fx both): %s\n",
      cpuRatio, runs, peakRatio, kGoal,
      allOk && cpuRatio <= kGoal && peakRatio <= kGoal ? "met" : "not met");
  return 0;
}
