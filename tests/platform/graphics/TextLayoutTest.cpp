// Fonts, measurement and layout: the relations labels and cells rely on, and
// the pinned fonts really being the ones drawn with.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "support/NSAttributedStringTestApi.h"

using platform::boundingSizeOfText;
using platform::sizeOfText;
using platform::TextLayout;
using platform::TextLine;

namespace {

const std::string kParagraph =
    "这是一个很长的句子，用来测试换行和截断。The quick brown fox jumps over the lazy dog 12345.";

TextLayout::Options width(CGFloat w, NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping,
                          int lines = 0) {
  TextLayout::Options options;
  options.width = w;
  options.lineBreakMode = mode;
  options.numberOfLines = lines;
  return options;
}

}  // namespace

TEST(UIFontTest, EachKindOfFontDrawsWithItsPinnedFace) {
  struct Case {
    const char* kind;
    std::shared_ptr<UIFont> font;
    const char* family;
    bool bold;
  };
  const Case cases[] = {
      {"system", UIFont::systemFontOfSize(17), "Noto Sans CJK SC", false},
      {"bold system", UIFont::boldSystemFontOfSize(17), "Noto Sans CJK SC", true},
      {"emoji", UIFont::emojiFontOfSize(17), "Noto Color Emoji", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.font->familyName(), c.family);
    EXPECT_EQ(c.font->isBold(), c.bold);
    EXPECT_EQ(c.font->pointSize(), 17);
    // Another size keeps the face.
    const auto larger = c.font->fontWithSize(20);
    EXPECT_EQ(larger->pointSize(), 20);
    EXPECT_EQ(larger->familyName(), c.family);
    EXPECT_EQ(larger->isBold(), c.bold);
  }
}

// The pinned CJK face has ascent 1.160 em and descent 0.288 em; another
// font leaking in through the system's configuration would change these.
TEST(UIFontTest, MetricsAreThePinnedFacesInAbsolutePoints) {
  for (CGFloat size : {10.0, 15.0, 24.0}) {
    const auto font = UIFont::systemFontOfSize(size);
    EXPECT_NEAR(font->ascender(), 1.160 * size, 0.01 * size);
    EXPECT_NEAR(font->descender(), -0.288 * size, 0.01 * size);
    EXPECT_NEAR(font->lineHeight(), font->ascender() - font->descender(), 1e-9);
  }
}

// The fonts text may be drawn with are the pinned files' Simplified Chinese
// faces and the emoji face, nothing else: not another installed font, and
// not the collections' other regional and monospaced faces, which fontconfig
// would sort and merge again for every new font size.
TEST(UIFontTest, OnlyThePinnedFacesAreKnown) {
  ASSERT_GT(sizeOfText("字", *UIFont::systemFontOfSize(13)).width, 0);
  FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
  ASSERT_NE(fonts, nullptr);
  std::multiset<std::string> faces;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family);
    FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &style);
    faces.insert(std::string(reinterpret_cast<const char*>(family)) + " " +
                 reinterpret_cast<const char*>(style));
  }
  EXPECT_EQ(faces, (std::multiset<std::string>{"Noto Sans CJK SC Regular", "Noto Sans CJK SC Bold",
                                               "Noto Color Emoji Regular"}));
}

// A Han character drawn from a real CJK face is one em wide; a missing-glyph
// box or a fallback font would not give exact multiples of the size.
TEST(TextMeasurementTest, ChineseIsMeasuredWithARealCjkFace) {
  for (CGFloat size : {12.0, 15.0, 20.0}) {
    const auto font = UIFont::systemFontOfSize(size);
    EXPECT_DOUBLE_EQ(TextLayout("中", *font, {}).size().width, size);
    EXPECT_DOUBLE_EQ(TextLayout("龘蠢鬱", *font, {}).size().width, 3 * size);
    EXPECT_DOUBLE_EQ(TextLayout("食堂一楼", *font, {}).size().height, font->lineHeight());
  }
}

TEST(TextMeasurementTest, EmojiAreScaledToTheAskedSize) {
  for (CGFloat size : {15.0, 30.0}) {
    const CGSize emoji = TextLayout("😀", *UIFont::systemFontOfSize(size), {}).size();
    EXPECT_GT(emoji.width, 0.9 * size);
    EXPECT_LT(emoji.width, 1.5 * size);
    EXPECT_LT(emoji.height, 1.6 * size);
  }
}

TEST(TextMeasurementTest, SizesAreWholePointsAndEmptyTextIsZero) {
  const auto font = UIFont::systemFontOfSize(15);
  const CGSize size = sizeOfText("Hello 世界 123", *font);
  EXPECT_EQ(size.width, std::ceil(size.width));
  EXPECT_EQ(size.height, std::ceil(font->lineHeight()));
  EXPECT_EQ(sizeOfText("", *font), CGSizeZero);
  EXPECT_EQ(boundingSizeOfText("", *font, {100, 100}), CGSizeZero);
}

TEST(TextMeasurementTest, BoldIsAtLeastAsWideAsRegular) {
  for (const char* text : {"Campus card 校园卡", "1234567890", "Wi"}) {
    SCOPED_TRACE(text);
    EXPECT_GE(sizeOfText(text, *UIFont::boldSystemFontOfSize(15)).width,
              sizeOfText(text, *UIFont::systemFontOfSize(15)).width);
  }
  EXPECT_GT(sizeOfText("Campus card 校园卡", *UIFont::boldSystemFontOfSize(15)).width,
            sizeOfText("Campus card 校园卡", *UIFont::systemFontOfSize(15)).width);
}

TEST(TextMeasurementTest, WrappingWithinAWidth) {
  const auto font = UIFont::systemFontOfSize(15);
  const CGSize oneLine = sizeOfText(kParagraph, *font);
  for (auto mode : {NSLineBreakMode::ByWordWrapping, NSLineBreakMode::ByCharWrapping}) {
    for (CGFloat w : {60.0, 120.5, 200.0}) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " width " << w);
      const CGSize wrapped = boundingSizeOfText(kParagraph, *font, {w, 0}, mode);
      EXPECT_LE(wrapped.width, w);
      EXPECT_GT(wrapped.height, 2 * oneLine.height);
      const TextLayout layout(kParagraph, *font, width(w, mode));
      EXPECT_GT(layout.lines().size(), 2u);
      EXPECT_NEAR(layout.size().height, layout.lines().size() * font->lineHeight(), 1e-6);
    }
  }
  // A narrower width never takes fewer lines.
  EXPECT_GE(boundingSizeOfText(kParagraph, *font, {60, 0}).height,
            boundingSizeOfText(kParagraph, *font, {200, 0}).height);
  // Text that fits keeps its one-line size.
  EXPECT_EQ(boundingSizeOfText("短", *font, {300, 0}), sizeOfText("短", *font));
}

TEST(TextMeasurementTest, LineLimitsAndHeightsCapTheLines) {
  const auto font = UIFont::systemFontOfSize(15);
  const CGFloat line = font->lineHeight();
  struct Case {
    CGSize constraint;
    NSLineBreakMode mode;
    int lines;
    int expectedLines;
  };
  const Case cases[] = {
      {{100, 0}, NSLineBreakMode::ByWordWrapping, 2, 2},
      {{100, 0}, NSLineBreakMode::ByCharWrapping, 1, 1},
      {{100, 0}, NSLineBreakMode::ByTruncatingTail, 3, 3},
      {{100, 2.5 * line}, NSLineBreakMode::ByWordWrapping, 0, 2},
      {{100, 2.5 * line}, NSLineBreakMode::ByWordWrapping, 1, 1},
      {{100, 0.5 * line}, NSLineBreakMode::ByWordWrapping, 0, 1},  // at least one line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << c.lines << " height " << c.constraint.height);
    const CGSize size = boundingSizeOfText(kParagraph, *font, c.constraint, c.mode, c.lines);
    EXPECT_EQ(size.height, std::ceil(c.expectedLines * line));
    EXPECT_LE(size.width, c.constraint.width);
  }
}

TEST(TextMeasurementTest, TruncationKeepsOneLineWithinTheWidth) {
  const auto font = UIFont::systemFontOfSize(15);
  for (auto mode : {NSLineBreakMode::ByTruncatingTail, NSLineBreakMode::ByTruncatingHead,
                    NSLineBreakMode::ByTruncatingMiddle, NSLineBreakMode::ByClipping}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const CGSize size = boundingSizeOfText(kParagraph, *font, {150, 0}, mode);
    EXPECT_EQ(size.height, std::ceil(font->lineHeight()));
    EXPECT_LE(size.width, 150);
    const TextLayout layout(kParagraph, *font, width(150, mode));
    ASSERT_EQ(layout.lines().size(), 1u);
  }
  // The tail-truncated line ends in an ellipsis: its last characters are gone
  // from what is drawn but it still starts at the text's start.
  const TextLayout tail(kParagraph, *font, width(150, NSLineBreakMode::ByTruncatingTail));
  EXPECT_EQ(tail.lines()[0].location, 0u);
  EXPECT_LE(tail.lines()[0].frame.size.width, 150);
}

// Layouts of one text, font and width share their shaped lines on a thread
// (a label is measured, then drawn). A layout cut to a line limit cuts its
// own copy: the same text's other layouts, made before or after, stay whole.
TEST(TextLayoutTest, ACutLayoutLeavesTheSameTextsOtherLayoutsWhole) {
  const auto font = UIFont::systemFontOfSize(15);
  const TextLayout before(kParagraph, *font, width(100));
  ASSERT_GT(before.lines().size(), 3u);
  const TextLayout cut(kParagraph, *font, width(100, NSLineBreakMode::ByTruncatingTail, 2));
  ASSERT_EQ(cut.lines().size(), 2u);
  const TextLayout after(kParagraph, *font, width(100));
  for (const TextLayout* whole : {&before, &after}) {
    ASSERT_EQ(whole->lines().size(), before.lines().size());
    EXPECT_EQ(whole->size(), before.size());
    EXPECT_EQ(whole->lines()[1].length, before.lines()[1].length);
  }
  // Drawn centred, the shared lines move; the measured ones stay put.
  TextLayout::Options centred = width(100);
  centred.alignment = NSTextAlignment::Center;
  const TextLayout moved(kParagraph, *font, centred);
  EXPECT_GT(moved.lines().back().frame.minX(), before.lines().back().frame.minX());
  EXPECT_EQ(before.lines().back().frame.minX(), after.lines().back().frame.minX());
}

namespace {

// What a layout shows, taken out of the thread that made it.
struct Shown {
  CGSize size;
  std::vector<TextLine> lines;
  std::vector<platform::TextPlaceholderBox> placeholders;
};

Shown shown(const TextLayout& layout) {
  return {layout.size(), layout.lines(), layout.placeholders()};
}

void expectAlike(const Shown& a, const Shown& b) {
  EXPECT_EQ(a.size, b.size);
  ASSERT_EQ(a.lines.size(), b.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    EXPECT_EQ(a.lines[i].frame, b.lines[i].frame) << "line " << i;
    EXPECT_EQ(a.lines[i].baseline, b.lines[i].baseline) << "line " << i;
    EXPECT_EQ(a.lines[i].location, b.lines[i].location) << "line " << i;
    EXPECT_EQ(a.lines[i].length, b.lines[i].length) << "line " << i;
  }
  ASSERT_EQ(a.placeholders.size(), b.placeholders.size());
  for (std::size_t i = 0; i < a.placeholders.size(); ++i) {
    EXPECT_EQ(a.placeholders[i].frame, b.placeholders[i].frame);
    EXPECT_EQ(a.placeholders[i].name, b.placeholders[i].name);
  }
}

// Laid out on a thread of its own, which has shaped nothing before.
template <class Make>
Shown laidOutAfresh(Make make) {
  Shown result;
  std::thread([&] { result = shown(make()); }).join();
  return result;
}

}  // namespace

// A text laid out on one line (a label's measurement) and then within a
// width (its drawing) takes the one-line lines where they fit the width and
// the width could not change them; where it breaks or justifies them, the
// text is shaped anew. Either way the lines are those of the text laid out
// at that width alone.
TEST(TextLayoutTest, ATextThatFitsItsWidthTakesItsOneLineLines) {
  using Mode = NSLineBreakMode;
  struct Case {
    const char* name;
    std::string text;
    CGFloat widthOverOneLine;
    Mode mode;
    NSTextAlignment alignment;
    int lines;
    bool takesOneLineLines;
  };
  const Case cases[] = {
      {"wrapped, exactly as wide", "12", 0, Mode::ByWordWrapping, NSTextAlignment::Left, 0, true},
      {"wrapped by characters, two paragraphs", "高等数学A\n实验班", 6, Mode::ByCharWrapping,
       NSTextAlignment::Center, 0, true},
      {"cut at the tail, one line", "线性代数（实验班）", 0.5, Mode::ByTruncatingTail,
       NSTextAlignment::Right, 1, true},
      {"cut in the middle, two lines at most", "概率论 Probability", 3, Mode::ByTruncatingMiddle,
       NSTextAlignment::Left, 2, true},
      {"narrower: wrapped", kParagraph, -40, Mode::ByWordWrapping, NSTextAlignment::Left, 0, false},
      {"narrower by a hair: cut", "大学英语（三）", -0.01, Mode::ByTruncatingTail,
       NSTextAlignment::Left, 1, false},
      {"justified", "体育 Sports day\n实验班", 4, Mode::ByWordWrapping, NSTextAlignment::Justified,
       0, false},
  };
  const auto font = UIFont::systemFontOfSize(13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout oneLine(c.text, *font, {});
    TextLayout::Options options = width(oneLine.size().width + c.widthOverOneLine, c.mode, c.lines);
    options.alignment = c.alignment;
    const std::size_t shapedBefore = platform::textLayoutsShapedOnThisThreadForTesting();
    const TextLayout drawn(c.text, *font, options);
    EXPECT_EQ(platform::textLayoutsShapedOnThisThreadForTesting() - shapedBefore,
              c.takesOneLineLines ? 0u : 1u);
    expectAlike(shown(drawn), laidOutAfresh([&] { return TextLayout(c.text, *font, options); }));
    if (!c.takesOneLineLines && c.alignment != NSTextAlignment::Justified) {
      EXPECT_LT(drawn.size().width, oneLine.size().width);
    }
  }
}

// Attributed texts share shaped lines with equal ones only: the same
// characters in another colour, font or placeholder box are shaped anew.
TEST(TextLayoutTest, AttributedTextsShareShapedLinesOnlyWithEqualRuns) {
  const auto font = UIFont::systemFontOfSize(15);
  const auto make = [](std::shared_ptr<UIColor> colour, CGFloat size, CGFloat boxWidth) {
    NSTextAttributes coloured, sized, box;
    coloured.foregroundColor = std::move(colour);
    sized.font = UIFont::systemFontOfSize(size);
    box.placeholder = NSTextPlaceholder{"smile", 14, 3, boxWidth};
    auto text = std::make_shared<NSMutableAttributedString>("第1楼：", coloured);
    text->appendAttributedString(NSAttributedString("同意楼上", sized));
    text->appendAttributedString(NSAttributedString("_", box));
    return text;
  };
  const auto shapings = [&](const std::shared_ptr<NSMutableAttributedString>& made) {
    const NSAttributedString& text = *made;
    const std::size_t before = platform::textLayoutsShapedOnThisThreadForTesting();
    const TextLayout layout(text, width(300), font.get());
    EXPECT_EQ(shown(layout).placeholders.size(), 1u);
    expectAlike(shown(layout),
                laidOutAfresh([&] { return TextLayout(text, width(300), font.get()); }));
    return platform::textLayoutsShapedOnThisThreadForTesting() - before;
  };
  EXPECT_EQ(shapings(make(UIColor::redColor(), 15, 20)), 1u);
  EXPECT_EQ(shapings(make(UIColor::redColor(), 15, 20)), 0u);
  EXPECT_EQ(shapings(make(UIColor::colorWithRed(0, 1, 0, 1), 15, 20)), 1u);
  EXPECT_EQ(shapings(make(UIColor::redColor(), 17, 20)), 1u);
  EXPECT_EQ(shapings(make(UIColor::redColor(), 15, 26)), 1u);
  // Measured within a width, then drawn in a box of that width and the
  // measured height: shaped once.
  const auto made = make(UIColor::colorWithRed(0, 0.5, 0, 1), 16, 20);
  const NSAttributedString& text = *made;
  const std::size_t before = platform::textLayoutsShapedOnThisThreadForTesting();
  const CGSize measured = platform::boundingSizeOfAttributedText(
      text, {300, 0}, NSLineBreakMode::ByWordWrapping, 0, font.get());
  TextLayout::Options box = width(300);
  box.height = measured.height;
  const TextLayout drawn(text, box, font.get());
  EXPECT_EQ(std::ceil(drawn.size().height), measured.height);
  EXPECT_EQ(platform::textLayoutsShapedOnThisThreadForTesting() - before, 1u);
}

TEST(TextLayoutTest, LinesCoverTheTextInUtf16WithRisingBaselines) {
  const auto font = UIFont::systemFontOfSize(15);
  const std::string text = "😀😀表情 emoji text that wraps 多行文字排版测试";
  const TextLayout layout(text, *font, width(80));
  ASSERT_GT(layout.lines().size(), 2u);
  std::size_t next = 0;
  CGFloat lastBaseline = -1;
  for (const auto& line : layout.lines()) {
    EXPECT_EQ(line.location, next);
    next = line.location + line.length;
    EXPECT_GT(line.baseline, lastBaseline);
    EXPECT_GT(line.baseline, line.frame.minY());
    EXPECT_LT(line.baseline, line.frame.maxY());
    lastBaseline = line.baseline;
  }
  // Two emoji of two UTF-16 units each, 2 Han, 23 ASCII and 8 Han: 37 units.
  EXPECT_EQ(next, 37u);
}

TEST(TextLayoutTest, CharacterIndexAtPointCountsUtf16) {
  const auto font = UIFont::systemFontOfSize(20);
  // "😀" is two UTF-16 units, "中" and "文" one each; each CJK cell is 20 wide.
  const TextLayout layout("中😀文", *font, {});
  const CGFloat emoji = layout.size().width - 40;
  const CGFloat mid = font->lineHeight() / 2;
  struct Case {
    CGPoint point;
    std::optional<std::size_t> index;
  };
  const Case cases[] = {
      {{1, mid}, 0},
      {{19, mid}, 0},
      {{21, mid}, 1},
      {{20 + emoji + 1, mid}, 3},
      {{-1, mid}, std::nullopt},
      {{layout.size().width + 1, mid}, std::nullopt},
      {{5, layout.size().height + 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(layout.characterIndexAtPoint(c.point), c.index);
  }
}

TEST(TextLayoutTest, AlignmentPlacesLinesWithinTheWidth) {
  const auto font = UIFont::systemFontOfSize(10);
  TextLayout::Options options = width(100);
  const CGFloat w = 30;  // three CJK cells
  for (auto [alignment, x] :
       {std::pair{NSTextAlignment::Left, 0.0}, std::pair{NSTextAlignment::Center, (100 - w) / 2},
        std::pair{NSTextAlignment::Right, 100 - w}}) {
    options.alignment = alignment;
    const TextLayout layout("一二三", *font, options);
    EXPECT_DOUBLE_EQ(layout.lines()[0].frame.minX(), x);
    EXPECT_TRUE(layout.characterIndexAtPoint({x + 11, 5}) == std::optional<std::size_t>(1));
  }
}

TEST(TextLayoutTest, PlaceholdersTakeTheirBoxAndKeepTheirNames) {
  const auto font = UIFont::systemFontOfSize(20);
  const auto placeholderRun = [](NSTextPlaceholder placeholder) {
    NSTextAttributes attributes;
    attributes.placeholder = std::move(placeholder);
    return NSAttributedString("_", attributes);
  };
  NSMutableAttributedString text("文");
  text.appendAttributedString(placeholderRun({"smile", 16, 4, 24}));
  text.appendAttributedString(placeholderRun({"smile", 16, 4, 24}));
  text.appendAttributedString(NSAttributedString("字"));
  text.appendAttributedString(placeholderRun({"cry", 30, 6, 10}));

  const TextLayout layout(text, {}, font.get());
  const auto& boxes = layout.placeholders();
  ASSERT_EQ(boxes.size(), 3u);
  const CGFloat baseline = layout.lines()[0].baseline;
  EXPECT_EQ(boxes[0].name, "smile");
  EXPECT_EQ(boxes[0].location, 1u);
  EXPECT_EQ(boxes[0].frame, CGRectMake(20, baseline - 16, 24, 20));
  EXPECT_EQ(boxes[1].frame, CGRectMake(44, baseline - 16, 24, 20));
  EXPECT_EQ(boxes[2].name, "cry");
  EXPECT_EQ(boxes[2].location, 4u);
  EXPECT_EQ(boxes[2].frame.origin.x, 88);
  EXPECT_DOUBLE_EQ(layout.size().width, 20 + 24 + 24 + 20 + 10);
  // A placeholder taller than the font lifts the line's top.
  EXPECT_GE(baseline, 30);

  // Cut by a tail truncation, the last placeholder is not shown.
  TextLayout::Options narrow = width(70, NSLineBreakMode::ByTruncatingTail);
  const TextLayout cut(text, narrow, font.get());
  EXPECT_LE(cut.size().width, 70);
  ASSERT_FALSE(cut.placeholders().empty());
  EXPECT_EQ(cut.placeholders().front().name, "smile");
  for (const auto& box : cut.placeholders()) EXPECT_NE(box.name, "cry");
}

TEST(TextLayoutTest, AttributedRunsChangeTheLayout) {
  const auto small = UIFont::systemFontOfSize(10);
  const auto big = UIFont::systemFontOfSize(30);
  NSTextAttributes bigRun;
  bigRun.font = big;

  NSMutableAttributedString text("小字大字小字");
  const CGFloat plain = TextLayout(text, {}, small.get()).size().width;
  text.addAttributes(bigRun, {2, 2});
  const TextLayout mixed(text, {}, small.get());
  EXPECT_DOUBLE_EQ(mixed.size().width, 4 * 10 + 2 * 30);
  EXPECT_DOUBLE_EQ(plain, 60);
  EXPECT_DOUBLE_EQ(mixed.size().height, big->lineHeight());

  // Line spacing goes between lines, not after the last one.
  NSTextAttributes spaced;
  spaced.lineSpacing = 7;
  NSMutableAttributedString lines("一行\n二行\n三行", spaced);
  const TextLayout layout(lines, {}, small.get());
  ASSERT_EQ(layout.lines().size(), 3u);
  EXPECT_NEAR(layout.size().height, 3 * small->lineHeight() + 2 * 7, 1e-6);
  EXPECT_EQ(platform::boundingSizeOfAttributedText(lines, {}, NSLineBreakMode::ByWordWrapping, 0,
                                                   small.get())
                .height,
            std::ceil(3 * small->lineHeight() + 2 * 7));
}

TEST(NSAttributedStringTest, RunsSplitMergeAndCountUtf16) {
  NSTextAttributes red;
  red.underlineStyle = NSUnderlineStyle::Single;
  NSTextAttributes struck;
  struck.strikethroughStyle = NSUnderlineStyle::Single;

  NSMutableAttributedString text("ab😀cd");
  EXPECT_EQ(text.length(), 6u);
  text.addAttributes(red, {1, 3});     // "b😀"
  text.addAttributes(struck, {3, 2});  // the emoji's second half and "c"
  ASSERT_EQ(text.runs().size(), 5u);
  NSAttributedString::Range range;
  EXPECT_FALSE(NSAttributedStringTestApi::attributesAtIndex(text, 0, &range).underlineStyle);
  EXPECT_EQ(range, (NSAttributedString::Range{0, 1}));
  EXPECT_TRUE(NSAttributedStringTestApi::attributesAtIndex(text, 2, &range).underlineStyle);
  EXPECT_EQ(range, (NSAttributedString::Range{1, 2}));
  const auto& both = NSAttributedStringTestApi::attributesAtIndex(text, 3, &range);
  EXPECT_TRUE(both.underlineStyle && both.strikethroughStyle);
  EXPECT_EQ(range, (NSAttributedString::Range{3, 1}));
  EXPECT_FALSE(NSAttributedStringTestApi::attributesAtIndex(text, 4, &range).underlineStyle);
  EXPECT_EQ(range, (NSAttributedString::Range{4, 1}));

  // Replacing keeps the attributes around the replaced range.
  text.addAttributes(red, {0, 1});
  text.replaceCharactersInRange({1, 3}, NSAttributedString("中文"));
  EXPECT_EQ(text.string(), "a中文cd");
  EXPECT_EQ(text.length(), 5u);
  EXPECT_TRUE(NSAttributedStringTestApi::attributesAtIndex(text, 0).underlineStyle);
  EXPECT_FALSE(NSAttributedStringTestApi::attributesAtIndex(text, 1).underlineStyle);
  EXPECT_EQ(NSAttributedStringTestApi::substring(text, {1, 2}), "中文");

  // Invalid UTF-8 is replaced, so indexes stay meaningful.
  EXPECT_EQ(NSAttributedString(std::string("a\xff"
                                           "b"))
                .string(),
            "a\xEF\xBF\xBD"
            "b");
}

// Each thread measures with its own pango context; results must not differ.
TEST(TextMeasurementTest, ThreadsMeasureAlike) {
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i)
    texts.push_back("第" + std::to_string(i * 7919) + "号 食堂窗口 排队");
  std::vector<CGSize> expected;
  for (const auto& t : texts) {
    expected.push_back(TextLayout(t, *UIFont::systemFontOfSize(15), width(90)).size());
  }
  std::vector<std::vector<CGSize>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&texts, &result] {
      for (const auto& t : texts) {
        result.push_back(TextLayout(t, *UIFont::systemFontOfSize(15), width(90)).size());
        boundingSizeOfText(t, *UIFont::systemFontOfSize(15), {90, 0});
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

// A long chat's texts all stay: measuring them again in the same order (as
// a reload does) finds every one, where a smaller cache would lose each just
// before it is asked again.
TEST(TextMeasurementCacheTest, HoldsALongChatThroughAReload) {
  platform::setTextMeasurementCacheLimitsForTesting(0, 0);
  const auto font = UIFont::systemFontOfSize(15);
  const int kTexts = 10'000;
  std::vector<CGSize> first;
  for (int i = 0; i < kTexts; ++i) {
    first.push_back(boundingSizeOfText("消息 " + std::to_string(i), *font, {240, 0}));
  }
  const auto afterFirst = platform::textMeasurementCacheStatsForTesting();
  EXPECT_EQ(afterFirst.entries, static_cast<std::size_t>(kTexts));
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_EQ(boundingSizeOfText("消息 " + std::to_string(i), *font, {240, 0}),
              first[static_cast<std::size_t>(i)]);
  }
  const auto afterSecond = platform::textMeasurementCacheStatsForTesting();
  EXPECT_EQ(afterSecond.hits - afterFirst.hits, static_cast<std::size_t>(kTexts));
  EXPECT_EQ(afterSecond.misses, afterFirst.misses);
}

TEST(TextMeasurementCacheTest, TheLeastRecentlyUsedGoFirstByCountAndByBytes) {
  const auto font = UIFont::systemFontOfSize(15);
  const auto measure = [&font](const std::string& text) {
    const auto before = platform::textMeasurementCacheStatsForTesting();
    sizeOfText(text, *font);
    return platform::textMeasurementCacheStatsForTesting().hits > before.hits ? "hit" : "miss";
  };
  platform::setTextMeasurementCacheLimitsForTesting(3, 0);
  for (const char* text : {"a", "b", "c"}) measure(text);
  EXPECT_STREQ(measure("a"), "hit");   // now the most recent
  EXPECT_STREQ(measure("d"), "miss");  // "b" leaves
  EXPECT_STREQ(measure("a"), "hit");
  EXPECT_STREQ(measure("c"), "hit");
  EXPECT_STREQ(measure("b"), "miss");
  EXPECT_EQ(platform::textMeasurementCacheStatsForTesting().entries, 3u);

  // Long texts count by their size: a budget for a few of them.
  platform::setTextMeasurementCacheLimitsForTesting(0, 3 * 1'200);
  const std::string longText(1'000, 'x');
  for (char c : std::string("pqrst")) measure(c + longText);
  const auto stats = platform::textMeasurementCacheStatsForTesting();
  EXPECT_LE(stats.bytes, 3u * 1'200);
  EXPECT_EQ(stats.entries, 3u);
  EXPECT_STREQ(measure("t" + longText), "hit");
  EXPECT_STREQ(measure("p" + longText), "miss");
  platform::setTextMeasurementCacheLimitsForTesting(0, 0);
}

namespace {

// The threads the text engine starts to look a font size up: counted as
// they are made, by standing in front of GLib's thread maker.
std::atomic<int> lookUpThreadsMade{0};

}  // namespace

// GLib's own declaration, in plain C types (a thread handle, its body).
extern "C" void* g_thread_new(const char* name, void* (*func)(void*), void* data) {
  using Maker = void* (*)(const char*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Maker>(dlsym(RTLD_NEXT, "g_thread_new"));
  if (name && std::string(name).starts_with("[pango] FcFontSet")) ++lookUpThreadsMade;
  return real(name, func, data);
}

TEST(TextLayoutTest, APreparedFontSizeIsLaidOutWithoutStartingTheLookUpThreads) {
  // A thread of its own: a text engine that has looked no size up yet.
  std::thread([] {
    const auto laidOutAt = [](CGFloat size, bool prepared) {
      const auto font = UIFont::systemFontOfSize(size);
      if (prepared) platform::prepareFontForLayout(*font);
      const int before = lookUpThreadsMade;
      const platform::TextLayout layout("高等数学A（实验班）12", *font, {});
      EXPECT_GT(layout.size().width, 0);
      return lookUpThreadsMade - before;
    };
    // Without it, the first layout starts them (and waits for them), so
    // the count would see a preparation that did nothing.
    EXPECT_GT(laidOutAt(23, false), 0);
    EXPECT_EQ(laidOutAt(27, true), 0);
  }).join();
}
