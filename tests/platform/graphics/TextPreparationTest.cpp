// Texts prepared for drawing on a worker: the report comes back on the main
// loop whatever there was to prepare, and a prepared text draws the very
// pixels it draws unprepared.
#include "platform/graphics/TextPreparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

namespace text_preparation_test {

using platform::RunLoop;
using platform::TextLayout;

constexpr double kWatchdog = 10;  // seconds; only a hung test waits this long

TextLayout::Options wrappedIn(CGFloat width) {
  TextLayout::Options options;
  options.width = width;
  return options;
}

// Prepares `texts` and runs the loop until the report; false when it never came.
bool prepare(std::vector<std::string> texts, const UIFont& font, const TextLayout::Options& options,
             CGFloat scale) {
  bool done = false;
  const auto main = std::this_thread::get_id();
  bool onMain = false;
  platform::prepareTextsForDrawing(std::move(texts), font, options, scale, [&] {
    done = true;
    onMain = std::this_thread::get_id() == main;
  });
  EXPECT_FALSE(done) << "reported before it returned";
  return RunLoop::main().runUntil([&] { return done; }, kWatchdog) && onMain;
}

TEST(TextPreparationTest, TheReportComesBackOnTheMainLoopWhateverThereIsToPrepare) {
  const auto font = UIFont::systemFontOfSize(11);
  const struct {
    const char* name;
    std::vector<std::string> texts;
    CGFloat scale;
  } cases[] = {
      {"no texts", {}, 2},
      {"an empty text among names", {"", "线性代数", "大学英语"}, 2},
      {"invalid UTF-8", {"\xff\xfe 高等数学"}, 2},
      {"no scale", {"体育"}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(prepare(c.texts, *font, wrappedIn(41.875), c.scale)) << c.name;
  }
}

// What a label at a fractional position of a scale 2 window draws.
std::vector<std::uint8_t> drawn(const std::string& text, const UIFont& font,
                                const TextLayout::Options& options) {
  auto context = CGContext::makeForImage(120, 80, 2, false);
  const TextLayout layout(text, font, options);
  context->drawTextLayout(layout, {3.3, 2.7}, *UIColor::whiteColor());
  const auto image = context->makeImage();
  return {image->pixels().begin(), image->pixels().end()};
}

// Where the process the test starts leaves its pixels for the test's process.
std::filesystem::path pixelsFileOf(pid_t testProcess) {
  return std::filesystem::temp_directory_path() /
         ("text-preparation-" + std::to_string(testProcess) + ".pixels");
}

TEST(TextPreparationTest, APreparedTextDrawsThePixelsItDrawsUnprepared) {
  // A size and characters no other test draws, so this process's font
  // caches start without them, as the other process's do.
  const auto font = UIFont::systemFontOfSize(11.25);
  const std::string text = "饕餮鳜鲈麒麟 Quiz";
  const auto options = wrappedIn(41.875);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process draws it with nothing prepared.
  EXPECT_EXIT(
      {
        const auto pixels = drawn(text, *font, options);
        std::ofstream(pixelsFileOf(::getppid()), std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()),
                   static_cast<std::streamsize>(pixels.size()));
        // No exit handlers: only the pixels matter here.
        ::_exit(0);
      },
      testing::ExitedWithCode(0), "");
  const auto unpreparedFile = pixelsFileOf(::getpid());
  std::ifstream in(unpreparedFile, std::ios::binary);
  const std::vector<std::uint8_t> unprepared{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(unpreparedFile);

  ASSERT_TRUE(prepare({text}, *font, options, 2));
  const auto prepared = drawn(text, *font, options);
  ASSERT_EQ(prepared.size(), unprepared.size());
  EXPECT_TRUE(prepared == unprepared);
  // Not a blank picture that would match any other.
  EXPECT_NE(std::count(prepared.begin(), prepared.end(), 0),
            static_cast<std::ptrdiff_t>(prepared.size()));
}

}  // namespace text_preparation_test
