/*
 * Turns a comment's text into an attributed string, then measures and draws it. The emoji tables
 * first rewrite the text, getImageRange cuts it into bracketed and plain segments, and the
 * segments are joined again with a placeholder box for each recognised emoji. Measuring and
 * drawing both use layoutFor, so at the same width they break the lines alike.
 */
#include "forum/CommentManager.h"

#include "forum/TLEmojiManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "ui/UIColorQorvCategory.h"

std::shared_ptr<NSAttributedString> CommentManager::transferToAttributeString(
    std::string_view text) {
  return transferToAttributeString(text, TLEmojiManager::shareEmojiMangager());
}

std::shared_ptr<NSAttributedString> CommentManager::transferToAttributeString(
    std::string_view text, const TLEmojiManager& emoji) {
  auto styled = std::make_shared<NSMutableAttributedString>();
  std::vector<std::string> segments;
  getImageRange(emoji.getTransferTextWithKey(text), segments);
  for (const auto& segment : segments) {
    // getImageRange ends with whatever follows the last bracket, which is empty when the text is
    // empty or ends with an emoji.
    if (segment.empty()) continue;
    if (segment.size() >= 2 && segment.front() == '[' && segment.back() == ']') {
      // The name is looked up without its brackets. If no picture is found, the segment falls
      // through to the plain branch and is shown as typed, brackets included.
      const auto picture = emoji.getImageNameByText(segment.substr(1, segment.size() - 2));
      if (picture && !picture->empty()) {
        const auto file = *picture + ".png";
        NSTextAttributes box;
        box.placeholder = NSTextPlaceholder{file, kEmojiAscent, 0, kEmojiWidth};
        styled->appendAttributedString(NSAttributedString(kEmojiCharacter, box));
        continue;
      }
    }
    NSTextAttributes plain;
    plain.font = UIFont::systemFontOfSize(kFontSize);
    plain.foregroundColor = colorWithHex(kTextColor);
    plain.lineSpacing = kLineSpacing;
    styled->appendAttributedString(NSAttributedString(segment, plain));
  }
  return styled;
}

// Pairs the first "[" with the next "]" and repeats on the rest: "a[x]b" gives "a", "[x]" and "b".
// An unclosed bracket leaves the rest whole, so "a[b" stays one segment, and brackets do not nest:
// "[a[b]" is one segment too. Earlier contents of `segments` are kept.
void CommentManager::getImageRange(std::string_view text, std::vector<std::string>& segments) {
  while (true) {
    const auto open = text.find('[');
    // A missing "[" is passed on as npos, so the one check below covers both a missing opening and
    // a missing closing bracket.
    const auto close = open == std::string_view::npos ? open : text.find(']', open);
    if (close == std::string_view::npos) {
      segments.emplace_back(text);
      return;
    }
    if (open > 0) segments.emplace_back(text.substr(0, open));
    segments.emplace_back(text.substr(open, close - open + 1));
    text = text.substr(close + 1);
  }
}

platform::TextLayout CommentManager::layoutFor(const NSAttributedString& text, CGFloat width) {
  platform::TextLayout::Options options;
  options.width = width;
  options.lineBreakMode = NSLineBreakMode::ByCharWrapping;
  return platform::TextLayout(text, options);
}

CGFloat CommentManager::heightForAttributedString(const NSAttributedString& text, CGFloat width) {
  if (text.length() == 0) return 0;
  return layoutFor(text, width).size().height;
}

void CommentManager::drawAttributeString(const NSAttributedString& text, const CGRect& rect,
                                         CGContext& context) {
  if (text.length() == 0) return;
  drawTextLayout(layoutFor(text, rect.width()), rect, context);
}

void CommentManager::drawTextLayout(const platform::TextLayout& layout, const CGRect& rect,
                                    CGContext& context) {
  context.saveGState();
  context.drawTextLayout(layout, rect.origin, *colorWithHex(kTextColor));
  for (const auto& box : layout.placeholders()) {
    const auto picture = UIImage::imageNamed(box.name);
    if (!picture) continue;
    // Used if no line claims the box: with a descent of 0, the box's bottom lies on the baseline
    // anyway.
    CGFloat baseline = box.frame.maxY();
    for (const auto& line : layout.lines()) {
      if (box.location >= line.location && box.location < line.location + line.length) {
        baseline = line.baseline;
        break;
      }
    }
    // With the baseline at 20, the 18-point picture covers y 5 to 23, so it hangs 3 points below
    // the text's baseline. Its box is 21 wide, which leaves a 3-point gap before the next
    // character.
    context.drawImageInRect(*picture, CGRectMake(rect.origin.x + box.frame.minX(),
                                                 rect.origin.y + baseline - kPictureAboveBaseline,
                                                 kPictureSide, kPictureSide));
  }
  context.restoreGState();
}
