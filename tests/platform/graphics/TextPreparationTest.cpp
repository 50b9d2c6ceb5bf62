// Texts prepared for drawing on a worker: the report comes back on the main
// loop whatever there was to prepare, a prepared text draws the very pixels
// it draws unprepared, and the main thread lays it out without shaping,
// whether the text was prepared by a job or by a thread of the caller's.
#include "platform/graphics/TextPreparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "platform/graphics/NSAttributedString.h"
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

TextLayout::Options laidOut(CGFloat width, NSLineBreakMode mode, int lines = 0,
                            NSTextAlignment alignment = NSTextAlignment::Left) {
  TextLayout::Options options;
  options.width = width;
  options.lineBreakMode = mode;
  options.numberOfLines = lines;
  options.alignment = alignment;
  return options;
}

// `layout` drawn at `origin` of a bitmap of `scale` pixels a point, turned
// by `turn` radians about its top left.
std::vector<std::uint8_t> pixelsOf(const TextLayout& layout, CGPoint origin, CGFloat scale,
                                   CGFloat turn = 0) {
  auto context = CGContext::makeForImage(static_cast<int>(130 * scale),
                                         static_cast<int>(90 * scale), scale, false);
  if (turn != 0) context->concatCTM(CGAffineTransformMakeRotation(turn));
  context->drawTextLayout(layout, origin, *UIColor::colorWithWhite(1, 0.8));
  const auto image = context->makeImage();
  return {image->pixels().begin(), image->pixels().end()};
}

void expectSameLines(const TextLayout& prepared, const TextLayout& shaped, const char* name) {
  EXPECT_EQ(prepared.size().width, shaped.size().width) << name;
  EXPECT_EQ(prepared.size().height, shaped.size().height) << name;
  ASSERT_EQ(prepared.lines().size(), shaped.lines().size()) << name;
  for (std::size_t i = 0; i < shaped.lines().size(); ++i) {
    const auto& a = prepared.lines()[i];
    const auto& b = shaped.lines()[i];
    EXPECT_TRUE(a.frame == b.frame && a.baseline == b.baseline && a.location == b.location &&
                a.length == b.length)
        << name << ", line " << i;
  }
}

TEST(TextPreparationTest, APreparedTextDrawsTheGlyphsPangoDraws) {
  const auto font = UIFont::systemFontOfSize(11);
  using Mode = NSLineBreakMode;
  const struct {
    const char* name;
    std::string text;
    TextLayout::Options options;
    bool prepared;
  } cases[] = {
      {"Chinese, wrapped", "高等数学与线性代数（下）", laidOut(41.875, Mode::ByWordWrapping), true},
      {"Latin, wrapped", "Quantitative Analysis", laidOut(41.875, Mode::ByWordWrapping), true},
      {"mixed, on lines of its own", "大学英语 III (B)\n第二课堂 Seminar 2",
       laidOut(60, Mode::ByWordWrapping), true},
      {"by characters", "Programming基础Programming", laidOut(37.5, Mode::ByCharWrapping), true},
      {"one line, unbounded", "体育 Physical Education 7", laidOut(0, Mode::ByWordWrapping), true},
      {"cut with an ellipsis", "计算机程序设计基础 Programming",
       laidOut(52, Mode::ByTruncatingTail, 1), true},
      {"cut in the middle", "Introduction to 马克思主义基本原理",
       laidOut(70, Mode::ByTruncatingMiddle, 1), true},
      {"clipped", "Electromagnetism 电磁学", laidOut(30, Mode::ByClipping, 1), true},
      {"wrapped within two lines", "数据结构 Data Structures", laidOut(45, Mode::ByWordWrapping, 2),
       true},
      // Cut again at its last line: only pango cuts it.
      {"cut at its second line", "数据结构与算法分析 Data Structures",
       laidOut(45, Mode::ByTruncatingTail, 2), false},
      {"centred", "线性代数\nLinear algebra",
       laidOut(90, Mode::ByWordWrapping, 0, NSTextAlignment::Center), true},
      {"right to left", "\u202EQuiz 课表 12\u202C", laidOut(0, Mode::ByWordWrapping), true},
      {"an emoji", "体育 \U0001F600", laidOut(60, Mode::ByWordWrapping), false},
      {"a glyph no font has", "مرحبا 课", laidOut(60, Mode::ByWordWrapping), false},
      {"justified", "Quantitative Analysis of Data",
       laidOut(60, Mode::ByWordWrapping, 0, NSTextAlignment::Justified), false},
  };
  for (const auto& c : cases) {
    platform::forgetPreparedTextsForTesting();
    const TextLayout shaped(c.text, *font, c.options);
    ASSERT_FALSE(shaped.isPreparedForTesting()) << c.name;
    ASSERT_TRUE(prepare({c.text}, *font, c.options, 2)) << c.name;
    const TextLayout prepared(c.text, *font, c.options);
    ASSERT_EQ(prepared.isPreparedForTesting(), c.prepared) << c.name;
    expectSameLines(prepared, shaped, c.name);
    for (const CGFloat scale : {1.0, 2.0, 3.0}) {
      for (const CGFloat phase : {0.0, 0.25, 0.5, 0.75}) {
        const CGPoint origin{3 + phase, 2.7 + phase / 3};
        const auto expected = pixelsOf(shaped, origin, scale);
        EXPECT_TRUE(pixelsOf(prepared, origin, scale) == expected)
            << c.name << " at " << scale << "x, phase " << phase;
        EXPECT_NE(std::count(expected.begin(), expected.end(), 0),
                  static_cast<std::ptrdiff_t>(expected.size()))
            << c.name;
      }
    }
    // The glyphs' places do not depend on the device's transform.
    EXPECT_TRUE(pixelsOf(prepared, {40.3, 5.1}, 2, 0.3) == pixelsOf(shaped, {40.3, 5.1}, 2, 0.3))
        << c.name << " turned";
  }
  platform::forgetPreparedTextsForTesting();
}

// A post's comments: runs of their own fonts, colours (one see-through)
// and line spacing, shaped ahead whole; runs with picture boxes or marks
// under them are left to be shaped where they show.
TEST(TextPreparationTest, AnAttributedTextPreparedDrawsItsRunsColoursAsPangoDoes) {
  const auto plain = [](std::string text, const std::shared_ptr<UIColor>& color, CGFloat size) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(size);
    a.foregroundColor = color;
    a.lineSpacing = 3;
    return NSAttributedString(std::move(text), a);
  };
  const auto grey = UIColor::colorWithRed(0.4, 0.4, 0.45, 1);
  const auto faint = UIColor::colorWithRed(0.9, 0.2, 0.1, 0.5);
  const auto comment = [&](std::initializer_list<NSAttributedString> parts) {
    auto text = std::make_shared<NSMutableAttributedString>();
    for (const auto& part : parts) text->appendAttributedString(part);
    return std::shared_ptr<const NSAttributedString>(text);
  };
  NSTextAttributes underlined;
  underlined.underlineStyle = NSUnderlineStyle::Single;
  NSTextAttributes boxed;
  boxed.placeholder = NSTextPlaceholder{"face.png", 12, 0, 14};
  const struct {
    const char* name;
    std::shared_ptr<const NSAttributedString> text;
    bool prepared;
  } cases[] = {
      {"one colour, wrapped by characters",
       comment({plain("这门课的作业什么时候交？Deadline is Friday", grey, 14)}), true},
      {"two colours and sizes, one see-through",
       comment({plain("回复 ", grey, 14), plain("小明：", faint, 13), plain("好的", grey, 14)}),
       true},
      {"a run without attributes", comment({plain("同学", grey, 14), NSAttributedString("你好")}),
       true},
      {"underlined", comment({plain("链接", grey, 14), NSAttributedString("here", underlined)}),
       false},
      {"a picture's box", comment({plain("赞", grey, 14), NSAttributedString("\uFFFC", boxed)}),
       false},
  };
  TextLayout::Options options;
  options.width = 120;
  options.lineBreakMode = NSLineBreakMode::ByCharWrapping;
  for (const auto& c : cases) {
    platform::forgetPreparedTextsForTesting();
    const TextLayout shaped(*c.text, options);
    ASSERT_FALSE(shaped.isPreparedForTesting()) << c.name;
    bool done = false;
    platform::prepareTextsForDrawing({}, *UIFont::systemFontOfSize(12), {c.text}, options, 2,
                                     [&] { done = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, kWatchdog)) << c.name;
    const std::size_t before = platform::textLayoutsShapedOnThisThreadForTesting();
    const TextLayout prepared(*c.text, options);
    ASSERT_EQ(prepared.isPreparedForTesting(), c.prepared) << c.name;
    if (c.prepared) {
      EXPECT_EQ(platform::textLayoutsShapedOnThisThreadForTesting(), before) << c.name;
    }
    expectSameLines(prepared, shaped, c.name);
    for (const CGFloat scale : {1.0, 2.0}) {
      for (const CGFloat phase : {0.0, 0.5}) {
        const CGPoint origin{3 + phase, 2.7 + phase / 3};
        EXPECT_TRUE(pixelsOf(prepared, origin, scale) == pixelsOf(shaped, origin, scale))
            << c.name << " at " << scale << "x, phase " << phase;
      }
    }
    // Asked of pango after all, it answers for the attributed text.
    const CGPoint point{60, prepared.lines().back().frame.midY()};
    EXPECT_EQ(prepared.characterIndexAtPoint(point), shaped.characterIndexAtPoint(point)) << c.name;
  }
  platform::forgetPreparedTextsForTesting();
}

// A course block's label: measured in its bounds, then drawn in the height
// it measured, as the kit's label does.
TEST(TextPreparationTest, TheMainThreadLaysOutAndDrawsAPreparedTextWithoutShapingIt) {
  const auto font = UIFont::systemFontOfSize(11);
  const std::string name = "数据结构与算法 Data Structures";
  const auto options = wrappedIn(41.875);
  platform::forgetPreparedTextsForTesting();
  platform::setTextMeasurementCacheLimitsForTesting(0, 0);
  const TextLayout shaped(name, *font, options);
  const auto hit = shaped.characterIndexAtPoint({20, shaped.lines().back().frame.midY()});
  ASSERT_TRUE(hit);

  ASSERT_TRUE(prepare({name}, *font, options, 2));
  platform::setTextMeasurementCacheLimitsForTesting(0, 0);
  const std::size_t before = platform::textLayoutsShapedOnThisThreadForTesting();
  const CGSize used = platform::boundingSizeOfText(name, *font, {41.875, 85});
  TextLayout::Options drawn = options;
  drawn.height = used.height;
  const TextLayout label(name, *font, drawn);
  pixelsOf(label, {3, 3}, 2);
  EXPECT_EQ(platform::textLayoutsShapedOnThisThreadForTesting(), before);
  EXPECT_TRUE(label.isPreparedForTesting());
  EXPECT_EQ(used.height, std::ceil(shaped.size().height - 1e-6));

  // Hit-testing needs pango: it shapes then, and answers as before.
  EXPECT_EQ(label.characterIndexAtPoint({20, label.lines().back().frame.midY()}), hit);
  platform::forgetPreparedTextsForTesting();
}

// A screen's own queue shapes a text as it makes a row and hands the row
// over when it is done: the main thread then finds the text ready.
TEST(TextPreparationTest, ATextPreparedOnAnotherThreadIsReadyWhenThatThreadReturns) {
  const auto font = UIFont::systemFontOfSize(14);
  const std::string text = "第 12 条：校园卡充值没到账，请帮忙查一下，谢谢！";
  TextLayout::Options options = wrappedIn(203);
  options.lineBreakMode = NSLineBreakMode::ByCharWrapping;
  platform::forgetPreparedTextsForTesting();
  std::thread worker([&] {
    platform::prepareTextOnThisThread(text, *font, options);
    platform::prepareTextOnThisThread("", *font, options);  // nothing to keep
  });
  worker.join();
  EXPECT_EQ(platform::preparedTextsForTesting(), 1u);
  const std::size_t before = platform::textLayoutsShapedOnThisThreadForTesting();
  const TextLayout label(text, *font, options);
  EXPECT_TRUE(label.isPreparedForTesting());
  EXPECT_EQ(platform::textLayoutsShapedOnThisThreadForTesting(), before);
  // Another breaking width is another layout: shaped where it shows.
  EXPECT_FALSE(TextLayout(text, *font, wrappedIn(150)).isPreparedForTesting());
  platform::forgetPreparedTextsForTesting();
}

TEST(TextPreparationTest, TheTextsShapedAheadAreBounded) {
  const auto font = UIFont::systemFontOfSize(11);
  platform::forgetPreparedTextsForTesting();
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < platform::kPreparedTextCapacity + 20; ++i) {
    texts.push_back("课" + std::to_string(i));
  }
  ASSERT_TRUE(prepare(texts, *font, wrappedIn(41.875), 2));
  EXPECT_EQ(platform::preparedTextsForTesting(), platform::kPreparedTextCapacity);
  // The most recent are kept, the first given up.
  EXPECT_TRUE(TextLayout(texts.back(), *font, wrappedIn(41.875)).isPreparedForTesting());
  EXPECT_FALSE(TextLayout(texts.front(), *font, wrappedIn(41.875)).isPreparedForTesting());
  platform::forgetPreparedTextsForTesting();
}

}  // namespace text_preparation_test
