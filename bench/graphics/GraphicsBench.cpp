// Text measurement of a typical table-row label (Chinese and digits, system
// font 15, width 300), cold and cached, plus drawing that label and decoding
// a photo-sized JPEG, the other costs a scrolling list pays per row; and
// encoding a 4000×3000 camera photo as the chat stores it, stored upright
// and stored on its side (the encoder stands it up as it writes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

namespace {

const std::string kRowLabel = "第3食堂二楼 12号窗口 今日特价红烧肉套餐 12.50元 已售出386份";

// A new text every time: nothing comes from the measurement cache, a new
// layout is made and shaped for each call.
void BM_MeasureRowLabelCold(benchmark::State& state) {
  const auto font = UIFont::systemFontOfSize(15);
  std::uint64_t n = 0;
  for (auto _ : state) {
    const std::string text = kRowLabel + std::to_string(n++);
    benchmark::DoNotOptimize(platform::boundingSizeOfText(text, *font, {300, 0}));
  }
}
BENCHMARK(BM_MeasureRowLabelCold);

void BM_MeasureRowLabelCached(benchmark::State& state) {
  const auto font = UIFont::systemFontOfSize(15);
  platform::boundingSizeOfText(kRowLabel, *font, {300, 0});
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::boundingSizeOfText(kRowLabel, *font, {300, 0}));
  }
}
BENCHMARK(BM_MeasureRowLabelCached);

void BM_DrawRowLabelAtScale2(benchmark::State& state) {
  const auto font = UIFont::systemFontOfSize(15);
  auto context = CGContext::makeForImage(600, 88, 2);
  for (auto _ : state) {
    context->clearRect(CGRectMake(0, 0, 300, 44));
    context->drawText(kRowLabel, CGRectMake(0, 0, 300, 44), *font, *UIColor::blackColor());
  }
}
BENCHMARK(BM_DrawRowLabelAtScale2);

void BM_DecodeJpeg640x480(benchmark::State& state) {
  std::vector<std::uint8_t> px(640 * 480 * 4, 255);
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (i % 4 != 3) px[i] = static_cast<std::uint8_t>((i / 4 % 640) ^ (i / 4 / 640) ^ (i % 4) * 40);
  }
  const std::string jpeg = UIImageJPEGRepresentation(UIImage(640, 480, px), 0.8);
  for (auto _ : state) benchmark::DoNotOptimize(UIImage::imageWithData(jpeg));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jpeg.size()));
}
BENCHMARK(BM_DecodeJpeg640x480);

void BM_EncodeCameraPhotoJpeg(benchmark::State& state) {
  const int w = 4000, h = 3000;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (i % 4 != 3) px[i] = static_cast<std::uint8_t>((i / 4 % w) ^ (i / 4 / w) ^ (i % 4) * 40);
  }
  const UIImage stored(w, h, std::move(px));
  const auto photo =
      UIImage::imageWithImage(stored, 1, static_cast<UIImageOrientation>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UIImageJPEGRepresentation(*photo, 0.6));
}
// 0: stored upright; 3: stored on its side, as a phone held upright stores it.
BENCHMARK(BM_EncodeCameraPhotoJpeg)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
