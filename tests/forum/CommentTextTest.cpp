// Comment texts with inline emoji: keys to emoji texts on a small table,
// bracket segments, the styled runs, heights and drawing through one layout,
// a missing picture that keeps its gap, and the bundled tables in a row.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "forum/CommentDetailView.h"
#include "forum/CommentManager.h"
#include "forum/TLEmojiManager.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"
#include "support/NSAttributedStringTestApi.h"
#include "support/RendererTestApi.h"
#include "support/Snapshot.h"

namespace comment_text_test {
namespace {

using nlohmann::json;

// "#E-01" → "[微笑]" → "wx"; "#E-02" has a text but is not shown; "#E-07"
// names a picture nobody drew; "#E-012" joins the table only when asked.
TLEmojiManager table(bool withSixCharacterKey = false) {
  json texts = {{"#E-01", "[微笑]"}, {"#E-02", "[大笑]"}, {"#E-07", "[无图]"}};
  json pictures = {{"#E-01", "wx"}, {"#E-02", "dx"}, {"#E-07", "no_such_picture"}};
  json keys = json::array({"#E-01", "#E-07"});
  if (withSixCharacterKey) {
    texts["#E-012"] = "[偷笑]";
    pictures["#E-012"] = "tx";
    keys.push_back("#E-012");
  }
  return TLEmojiManager(keys, texts, pictures);
}

// The runs as "text" for plain ones and "<file>" for each emoji (equal
// neighbours share one run, each of its characters a box of its own).
std::vector<std::string> runsOf(const NSAttributedString& text) {
  std::vector<std::string> runs;
  for (const auto& run : text.runs()) {
    if (run.attributes.placeholder) {
      for (std::size_t i = 0; i < run.range.length; ++i) {
        runs.push_back("<" + run.attributes.placeholder->name + ">");
      }
    } else {
      runs.push_back(NSAttributedStringTestApi::substring(text, run.range));
    }
  }
  return runs;
}

TEST(CommentTextTest, KeysAndBracketsBecomeRunsAsTheTablesSay) {
  struct Case {
    const char* text;
    bool sixCharacterKey;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"你好#E-01", false, {"你好", "<wx.png>"}},
      {"#E-012", true, {"<tx.png>"}},
      {"#E-012", false, {"<wx.png>", "2"}},
      {"abc#E-1", false, {"abc#E-1"}},
      {"#E-02 不显示", false, {"#E-02 不显示"}},  // a text, but not among the shown keys
      {"我也[微笑]了", false, {"我也", "<wx.png>", "了"}},
      {"[]", false, {"[]"}},
      {"[没有]", false, {"[没有]"}},
      {"a]b[微笑]", false, {"a]b", "<wx.png>"}},
      {"#E-01#E-01", false, {"<wx.png>", "<wx.png>"}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    const auto styled = CommentManager::transferToAttributeString(c.text, table(c.sixCharacterKey));
    EXPECT_EQ(runsOf(*styled), c.runs) << c.text;
  }
  // The emoji run is one "_" with the box and nothing else; plain runs carry
  // the comment's font, colour and spacing.
  const auto styled = CommentManager::transferToAttributeString("你好#E-01", table());
  ASSERT_EQ(styled->runs().size(), 2u);
  const auto& plain = styled->runs()[0].attributes;
  ASSERT_TRUE(plain.font);
  EXPECT_EQ(plain.font->pointSize(), 14);
  EXPECT_EQ(plain.lineSpacing, 3);
  EXPECT_TRUE(plain.foregroundColor);
  const auto& emoji = styled->runs()[1].attributes;
  EXPECT_EQ(styled->string(), "你好_");
  EXPECT_EQ(emoji.placeholder, (NSTextPlaceholder{"wx.png", 18, 0, 21}));
  EXPECT_FALSE(emoji.font);
  EXPECT_FALSE(emoji.foregroundColor);
  EXPECT_FALSE(emoji.lineSpacing);
}

TEST(CommentTextTest, PiecesOfKeysAndBrackets) {
  std::vector<std::string> segments;
  CommentManager::getImageRange("a]b[c]", segments);
  EXPECT_EQ(segments, (std::vector<std::string>{"a]b", "[c]", ""}));
  segments.clear();
  CommentManager::getImageRange("ab[c]d", segments);
  EXPECT_EQ(segments, (std::vector<std::string>{"ab", "[c]", "d"}));

  segments.clear();
  table().getTransferKeyRange(segments, "x#E-01y#E-0");
  EXPECT_EQ(segments, (std::vector<std::string>{"x", "#E-01", "y", "#E-0"}));
  // A cut never splits a character outside the basic plane: nothing is lost.
  segments.clear();
  table().getTransferKeyRange(segments, "#E-0\xF0\x9F\x98\x80z");
  std::string joined;
  for (const auto& segment : segments) joined += segment;
  EXPECT_EQ(joined, "#E-0\xF0\x9F\x98\x80z");

  EXPECT_EQ(table().getImageNameByText("微笑"), "wx");
  EXPECT_EQ(table().getImageNameByText(""), "");
  EXPECT_EQ(table().getImageNameByText("哭"), "");
  // Several texts contain "笑": the keys are walked in sorted order.
  EXPECT_EQ(table(true).getImageNameByText("笑"), "wx");
  EXPECT_EQ(
      TLEmojiManager(json::array(), {{"#E-09", "[笑]"}}, json::object()).getImageNameByText("笑"),
      std::nullopt)
      << "a key without a picture";
  EXPECT_EQ(TLEmojiManager("not a table", 3, nullptr).getTransferTextWithKey("#E-01"), "#E-01");

  // Only the text elements and values of the tables are kept.
  const TLEmojiManager mixed(json::array({"#E-01", 2, nullptr, "#E-02"}),
                             {{"#E-01", "[微笑]"}, {"#E-02", 7}},
                             {{"#E-01", "wx"}, {"#E-02", json::array()}});
  EXPECT_EQ(mixed.emojiKeyArray(), (std::vector<std::string>{"#E-01", "#E-02"}));
  EXPECT_EQ(mixed.emojiKeyStringDic(), (std::map<std::string, std::string>{{"#E-01", "[微笑]"}}));
  EXPECT_EQ(mixed.emojiKeyImageDic(), (std::map<std::string, std::string>{{"#E-01", "wx"}}));
  EXPECT_TRUE(TLEmojiManager("not a table", 3, nullptr).emojiKeyArray().empty());
}

TEST(CommentTextTest, AnEmojiLineIsTallerAndEmptyTextMeasuresNothing) {
  const CGFloat width = 247;
  const auto plain = CommentManager::transferToAttributeString("你好", table());
  const auto withEmoji = CommentManager::transferToAttributeString("你好#E-01", table());
  const auto empty = CommentManager::transferToAttributeString("", table());
  EXPECT_GT(CommentManager::heightForAttributedString(*withEmoji, width),
            CommentManager::heightForAttributedString(*plain, width));
  EXPECT_EQ(CommentManager::heightForAttributedString(*empty, width), 0);

  // Two lines are apart by the spacing: the height is not a multiple of one.
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "字";
  const auto twoLines = CommentManager::transferToAttributeString(longText, table());
  const auto layout = CommentManager::layoutFor(*twoLines, width);
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_NEAR(layout.lines()[1].frame.minY() - layout.lines()[0].frame.maxY(), 3, 0.01);
}

// Whether any pixel of `image` within `rect` (points) has colour.
bool inkWithin(const UIImage& image, const CGRect& rect) {
  const auto scale = image.scale();
  const auto& pixels = image.pixels();
  for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale);
       ++y) {
    for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale);
         ++x) {
      if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
      if (pixels[static_cast<std::size_t>((y * image.pixelWidth() + x) * 4 + 3)] != 0) return true;
    }
  }
  return false;
}

TEST(CommentTextTest, PicturesStandInTheirBoxesAndAMissingOneLeavesItsGap) {
  const auto render = [](const std::shared_ptr<NSAttributedString>& text) {
    auto view = UIView::make<CommentDetailView>(CGRectMake(0, 0, 200, 30));
    view->setCommentText(text);
    return platform::RendererTestApi(platform::Renderer(2)).renderView(*view);
  };
  const auto drawn = CommentManager::transferToAttributeString("#E-01", table());
  const auto missing = CommentManager::transferToAttributeString("#E-07", table());
  const auto layout = CommentManager::layoutFor(*missing, 200);
  ASSERT_EQ(layout.placeholders().size(), 1u);
  EXPECT_EQ(layout.placeholders()[0].frame.width(), 21);
  const CGFloat baseline = layout.lines().at(0).baseline;
  const CGRect box = CGRectMake(0, baseline - 15, 18, 18);
  EXPECT_TRUE(inkWithin(*render(drawn), box));
  EXPECT_FALSE(inkWithin(*render(missing), CGRectMake(0, 0, 200, 30)))
      << "neither the picture nor the placeholder character";
  EXPECT_FALSE(inkWithin(*render(CommentManager::transferToAttributeString("", table())),
                         CGRectMake(0, 0, 200, 30)));
}

// A row's text comes with the layout it was measured by: drawn at that
// width it shows what laying the text out again shows; a view of another
// width lays its text out at its own.
TEST(CommentTextTest, AViewDrawsByItsMeasuredLayoutOnlyAtTheWidthItWasMadeAt) {
  const auto text = CommentManager::transferToAttributeString(
      "期末加油#E-01，图书馆见，一起复习到很晚也不怕", table());
  const auto measured =
      std::make_shared<const platform::TextLayout>(CommentManager::layoutFor(*text, 200));
  const auto render = [&](CGFloat width, bool withLayout) {
    auto view = UIView::make<CommentDetailView>(CGRectMake(0, 0, width, 80));
    if (withLayout) {
      view->setCommentText(text, measured, 200);
    } else {
      view->setCommentText(text);
    }
    return platform::RendererTestApi(platform::Renderer(2)).renderView(*view)->pixels();
  };
  ASSERT_GT(measured->lines().size(), 1u);
  EXPECT_TRUE(render(200, true) == render(200, false));
  EXPECT_TRUE(render(120, true) == render(120, false));
}

TEST(CommentTextTest, ATwoLineCommentWithTheBundledEmoji) {
  // The shared tables come from the bundled property lists.
  EXPECT_EQ(TLEmojiManager::shareEmojiMangager().getTransferTextWithKey("#E-01#E-011"),
            "[微笑][偷笑]");
  auto host = UIView::make<UIView>(CGRectMake(0, 0, 247, 50));
  host->setBackgroundColor(UIColor::whiteColor());
  auto view = UIView::make<CommentDetailView>(CGRectMake(0, 0, 247, 50));
  view->setCommentText(CommentManager::transferToAttributeString(
      "期末加油#E-12，图书馆见#E-01#E-05，一起复习到很晚也不怕#E-17#E-20"));
  host->addSubview(view);
  const auto result = platform::viewMatchesSnapshot(*host, "comment_two_lines_emoji");
  EXPECT_TRUE(result.matched) << result.message;
}

}  // namespace
}  // namespace comment_text_test
