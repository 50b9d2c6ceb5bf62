// A list of 1,000 rows with a 120-point remote picture each, scrolled from
// top to bottom at 60 frames a second while a loopback server delivers the
// pictures over time (each reply held back 30–300 ms, a 1080 × 1080 JPEG as
// a phone's photo, a different address per row; "--side=N" for N × N). Each frame on the main
// thread: the run loop's posted work (replies, finished pictures), one scroll step with its layout
// and cell reuse, and drawing the window at scale 2. Reported: the main thread's time per frame
// (its CPU clock, so moments the thread waits for a core on a busy machine do not count; wall time
// beside it) and the cells made against those visible. "--step=N" sets the points scrolled per
// frame (80). The last line is the goal's ratio.
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BenchHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "support/UITableViewTestApi.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

using platform::RunLoop;

constexpr int kRows = 1'000;
constexpr CGFloat kRowHeight = 130;
constexpr CGFloat kPicture = 120;
constexpr CGRect kScreen{{0, 0}, {375, 667}};
constexpr double kFrame = 1.0 / 60;
constexpr double kGoalMillis = 8;
constexpr int kSpareCells = 4;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A photo-like picture: gradients with some grain, as JPEG.
std::string photoJPEG(int side) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
  std::uint32_t seed = 7;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      seed = seed * 1103515245u + 12345u;
      const auto grain = static_cast<int>((seed >> 24) & 15);
      auto* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::min(255, x * 240 / side + grain));
      p[1] = static_cast<std::uint8_t>(std::min(255, y * 240 / side + grain));
      p[2] = static_cast<std::uint8_t>(std::min(255, 128 + (x + y) * 60 / side + grain));
      p[3] = 255;
    }
  }
  return UIImageJPEGRepresentation(UIImage(side, side, std::move(px)), 0.8);
}

// Serves /p/N.jpg after a delay that differs from row to row.
class PictureServer {
 public:
  explicit PictureServer(int side) : body_(photoJPEG(side)) {
    server_.Get(R"(/p/(\d+)\.jpg)",
                [this](const httplib::Request& request, httplib::Response& response) {
                  const long row = std::stol(request.matches[1]);
                  std::this_thread::sleep_for(std::chrono::milliseconds(30 + (row * 7919) % 271));
                  response.set_content(body_, "image/jpeg");
                });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PictureServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(int row) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/p/" + std::to_string(row) + ".jpg";
  }

 private:
  std::string body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class PictureCell : public UITableViewCell {
 public:
  using UITableViewCell::UITableViewCell;
  void setUp() override {
    UITableViewCell::setUp();
    picture = UIView::make<UIImageView>(CGRect{{8, 5}, {kPicture, kPicture}});
    title = UIView::make<UILabel>(CGRect{{140, 50}, {220, 24}});
    contentView()->addSubview(picture);
    contentView()->addSubview(title);
  }
  std::shared_ptr<UIImageView> picture;
  std::shared_ptr<UILabel> title;
};

struct Rows : UITableViewDataSource, UITableViewDelegate {
  explicit Rows(const PictureServer& s) : server(s) {
    placeholder = std::make_shared<UIImage>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
  }
  int numberOfRowsInSection(UITableView&, int) override { return kRows; }
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
    return kRowHeight;
  }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& p) override {
    auto cell =
        std::static_pointer_cast<PictureCell>(table.dequeueReusableCellWithIdentifier("row"));
    if (!cell) {
      cell = UIView::make<PictureCell>(UITableViewCellStyle::Default, "row");
      ++cellsMade;
    }
    cell->title->setText("第 " + std::to_string(p.row() + 1) + " 行");
    setImageWithURL(
        *cell->picture, server.url(p.row()), placeholder, 0,
        [this](const std::shared_ptr<UIImage>& image) { shown += image ? 1 : 0; }, nullptr);
    return cell;
  }

  const PictureServer& server;
  std::shared_ptr<UIImage> placeholder;
  int cellsMade = 0;
  int shown = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  CGFloat step = 80;
  int side = 1080;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--step=", 7) == 0) step = std::max(1.0, std::atof(argv[i] + 7));
    if (std::strncmp(argv[i], "--side=", 7) == 0) side = std::max(16, std::atoi(argv[i] + 7));
  }
  const auto home = bench::privateHome("picture-list-bench");
  auto& loop = RunLoop::main();  // this thread is the main thread
  std::vector<double> cpu;
  std::vector<double> wall;
  std::size_t visibleMost = 0;
  int cellsMade = 0;
  int shown = 0;
  {
    PictureServer server(side);
    auto rows = std::make_shared<Rows>(server);
    auto window = UIView::make<UIWindow>(kScreen);
    auto table = UIView::make<UITableView>(kScreen);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->makeKeyAndVisible();
    platform::Renderer renderer(2);
    const CGFloat bottom = kRows * kRowHeight - kScreen.size.height;

    // One frame: what arrived, a scroll step, layout, drawing.
    auto frame = [&](CGFloat y) {
      const double wall0 = wallSeconds();
      const double cpu0 = threadSeconds();
      for (int i = 0; i < 1000 && loop.runOnce(0); ++i) {
      }
      table->setContentOffset({0, y});
      table->layoutIfNeeded();
      renderer.renderWindow(*window);
      cpu.push_back((threadSeconds() - cpu0) * 1000);
      wall.push_back((wallSeconds() - wall0) * 1000);
      visibleMost = std::max(visibleMost, UITableViewTestApi::visibleCells(*table).size());
    };
    auto next = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrame));
    CGFloat y = 0;
    for (;; y = std::min(bottom, y + step)) {
      frame(y);
      next += period;
      std::this_thread::sleep_until(next);
      if (y >= bottom) break;
    }
    // A second at the end, while the last pictures arrive.
    for (int i = 0; i < 60; ++i) {
      frame(bottom);
      next += period;
      std::this_thread::sleep_until(next);
    }
    cellsMade = rows->cellsMade;
    shown = rows->shown;
    window.reset();
    table.reset();
    platform::endSharedObjects();
  }
  std::filesystem::remove_all(home);

  const double p99 = percentile(cpu, 0.99);
  std::printf("frames %zu at %.0f points a frame, %d × %d pictures; pictures shown %d\n",
              cpu.size(), step, side, side, shown);
  std::printf("main-thread time per frame (thread CPU): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              percentile(cpu, 0.5), p99, percentile(cpu, 1));
  std::printf("wall time per frame: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              percentile(wall, 0.5), percentile(wall, 0.99), percentile(wall, 1));
  std::printf("cells made %d, visible at most %zu\n", cellsMade, visibleMost);
  const double timeRatio = p99 / kGoalMillis;
  const double cellRatio =
      static_cast<double>(cellsMade) / static_cast<double>(visibleMost + kSpareCells);
  std::printf(
      "goal picture list: main-thread p99 %.2f ms / %.0f ms = %.2f (goal <= 1), cells made %d / "
      "(visible %zu + %d) = %.2f (goal <= 1): %s\n",
      p99, kGoalMillis, timeRatio, cellsMade, visibleMost, kSpareCells, cellRatio,
      timeRatio <= 1 && cellRatio <= 1 ? "met" : "not met");
  return 0;
}
