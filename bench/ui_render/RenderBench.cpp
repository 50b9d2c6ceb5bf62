// Drawing a full screen: 375 × 667 points at scale 2 with about thirty
// labels of Chinese text, ten pictures and a few bordered, rounded views,
// against the 16.7 ms a frame may take ("budget%" is the share of it used).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;

const char* const kTexts[] = {
    "今日课程：高等数学 第三教学楼 301", "图书馆开放时间 8:00—22:00",
    "食堂二楼新开了麻辣香锅窗口",        "校园卡余额 128.50 元",
    "明天下午两点在体育馆举行篮球赛",    "快递已到达菜鸟驿站，请凭取件码领取",
    "宿舍报修：水龙头漏水，已派单",      "校车时刻表已更新，请注意查看",
};

// A 60-point picture at scale 2: two colours with a disc, like a thumbnail.
std::shared_ptr<UIImage> thumbnail(int seed) {
  auto context = CGContext::makeForImage(120, 120, 2);
  context->setFillColor(*UIColor::colorWithRed(0.1 * (seed % 10), 0.5, 0.9, 1));
  context->fillRect({{0, 0}, {60, 30}});
  context->setFillColor(*UIColor::colorWithRed(0.9, 0.6, 0.1 * (seed % 10), 1));
  context->fillRect({{0, 30}, {60, 30}});
  context->setFillColor(*UIColor::whiteColor());
  context->fillEllipseInRect({{20, 20}, {20, 20}});
  return context->makeImage();
}

struct Screen {
  std::shared_ptr<UIWindow> window;
  std::vector<std::shared_ptr<UILabel>> labels;
};

Screen buildScreen() {
  Screen s;
  s.window = UIView::make<UIWindow>(CGRect{{0, 0}, {375, 667}});
  s.window->setBackgroundColor(UIColor::colorWithWhite(0.95, 1));
  // Ten rows: a picture, a title and a detail line each, in a bordered card.
  for (int row = 0; row < 10; ++row) {
    auto card = UIView::make<UIView>(CGRect{{8, 8 + row * 64.0}, {359, 60}});
    card->setBackgroundColor(UIColor::whiteColor());
    if (row % 3 == 0) {
      card->layer()->setBorderWidth(1);
      card->layer()->setBorderColor(UIColor::lightGrayColor());
      card->layer()->setCornerRadius(6);
    }
    auto picture = UIView::make<UIImageView>(CGRect{{4, 4}, {52, 52}});
    picture->setImage(thumbnail(row));
    picture->setContentMode(UIViewContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->layer()->setCornerRadius(4);
    card->addSubview(picture);
    for (int line = 0; line < 3; ++line) {
      auto label = UIView::make<UILabel>(CGRect{{64, 4 + line * 18.0}, {287, 18}});
      label->setText(kTexts[(row * 3 + line) % 8]);
      label->setFont(line == 0 ? UIFont::boldSystemFontOfSize(14) : UIFont::systemFontOfSize(12));
      label->setTextColor(line == 0 ? UIColor::blackColor() : UIColor::darkGrayColor());
      card->addSubview(label);
      s.labels.push_back(label);
    }
    s.window->addSubview(card);
  }
  return s;
}

// Runs `frame` once per iteration and reports the share of the frame budget
// a frame took, on average ("budget%").
template <class Frame>
void measureFrames(benchmark::State& state, Frame frame) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(frame());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (state.iterations() > 0) {
    state.counters["budget%"] =
        100 * total / static_cast<double>(state.iterations()) / kFrameBudget;
  }
}

// The same screen drawn again, as the window does after a small change.
void BM_RenderFullScreen(benchmark::State& state) {
  platform::RunLoop::main();
  Screen screen = buildScreen();
  platform::Renderer renderer(2);
  measureFrames(state, [&] { return renderer.renderWindow(*screen.window); });
}
BENCHMARK(BM_RenderFullScreen)->Unit(benchmark::kMillisecond);

// Every label's text new in every frame, so every text is laid out again.
void BM_RenderFullScreenWithNewTexts(benchmark::State& state) {
  platform::RunLoop::main();
  Screen screen = buildScreen();
  platform::Renderer renderer(2);
  long frame = 0;
  measureFrames(state, [&] {
    ++frame;
    for (std::size_t i = 0; i < screen.labels.size(); ++i) {
      screen.labels[i]->setText(std::string(kTexts[i % 8]) + " " + std::to_string(frame));
    }
    return renderer.renderWindow(*screen.window);
  });
}
BENCHMARK(BM_RenderFullScreenWithNewTexts)->Unit(benchmark::kMillisecond);

// Faded cards: each one's subtree is drawn aside first, then blended.
void BM_RenderFullScreenWithFadedCards(benchmark::State& state) {
  platform::RunLoop::main();
  Screen screen = buildScreen();
  for (std::size_t i = 0; i < screen.window->subviews().size(); i += 3) {
    screen.window->subviews()[i]->setAlpha(0.6);
  }
  platform::Renderer renderer(2);
  measureFrames(state, [&] { return renderer.renderWindow(*screen.window); });
}
BENCHMARK(BM_RenderFullScreenWithFadedCards)->Unit(benchmark::kMillisecond);

// A fresh renderer for every frame: no context or laid-out text kept.
void BM_RenderFullScreenFromScratch(benchmark::State& state) {
  platform::RunLoop::main();
  Screen screen = buildScreen();
  measureFrames(state, [&] { return platform::Renderer(2).renderWindow(*screen.window); });
}
BENCHMARK(BM_RenderFullScreenFromScratch)->Unit(benchmark::kMillisecond);

}  // namespace
