// Text measurement and layout in points, with pango, for labels, buttons and
// the kit's size computations. The same text and font give the same sizes on
// every machine (the fonts are pinned).
//
// The free functions may be called on any thread; their results are cached
// (a bounded cache shared by all threads). A TextLayout belongs to the thread
// that made it: pango's objects are not thread-safe, so each thread lays out
// with a pango context of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

class CGContext;
class NSAttributedString;
class UIFont;

enum class NSLineBreakMode {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

namespace platform {

// The size of `text` on one line (no wrapping; explicit line breaks still
// start new lines). Sizes are rounded up to whole points; empty text is zero.
CGSize sizeOfText(std::string_view text, const UIFont& font);

// The size `text` takes within `constraint` (a width or height of 0 or less
// means unbounded), wrapping by words or characters as `mode` says, at most
// `numberOfLines` lines (0: no limit). Clipping and truncating modes keep
// each paragraph on one line unless `numberOfLines` is above 1, when they
// wrap by words and the last line is cut. A bounded height keeps the lines
// that fit (at least one). Rounded up to whole points, never wider than a
// bounded width that the text fits.
CGSize boundingSizeOfText(std::string_view text, const UIFont& font, CGSize constraint,
                          NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping,
                          int numberOfLines = 0);

// The same for attributed text; runs without a font use `font`, else the
// system font at 12 points. Not kept in the measurement cache below (its
// shaped lines are kept for this thread's drawing, as any layout's).
CGSize boundingSizeOfAttributedText(const NSAttributedString& text, CGSize constraint,
                                    NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping,
                                    int numberOfLines = 0, const UIFont* font = nullptr);

// Starts this thread's text engine finding the faces `font` draws with and
// returns without waiting for them. The engine looks a font size up on
// threads of its own the first time it is used, and a layout then waits for
// them; a screen asks for the sizes it will draw with when it loads, while
// it waits for its data, so its first layout finds them found.
void prepareFontForLayout(const UIFont& font);

// The measurement cache of the two functions above: least recently used out
// past 65,536 entries or 16 MB. Tests read its figures, and set smaller
// limits (0: the default), which also empties it and zeroes the counts.
struct TextMeasurementCacheStats {
  std::size_t entries;
  std::size_t bytes;
  std::size_t hits;
  std::size_t misses;
};
TextMeasurementCacheStats textMeasurementCacheStatsForTesting();
void setTextMeasurementCacheLimitsForTesting(std::size_t entries, std::size_t bytes);

// How many layouts this thread has shaped anew rather than taken from the
// ones it shaped before or from the texts shaped ahead on another thread
// (prepareTextsForDrawing).
std::size_t textLayoutsShapedOnThisThreadForTesting();

// Texts shaped ahead on a worker (prepareTextsForDrawing) are kept for
// every thread's layouts, this many at most, the least recently used out.
inline constexpr std::size_t kPreparedTextCapacity = 512;

// How many texts shaped ahead are kept, and forgetting them all.
std::size_t preparedTextsForTesting();
void forgetPreparedTextsForTesting();

// One laid-out line, in the layout's coordinates (origin at the top left).
struct TextLine {
  CGRect frame;
  CGFloat baseline = 0;      // y of the baseline
  std::size_t location = 0;  // the line's characters, in UTF-16 units
  std::size_t length = 0;
};

// Where a placeholder of the text landed.
struct TextPlaceholderBox {
  std::string name;
  CGRect frame;
  std::size_t location = 0;  // UTF-16 index of its character
};

// Text laid out within a width: lines, baselines, placeholders, hit-testing,
// and drawing through CGContext::drawTextLayout.
class TextLayout {
 public:
  struct Options {
    CGFloat width = 0;   // 0 or less: unbounded
    CGFloat height = 0;  // 0 or less: unbounded; else only lines that fit (at least one)
    NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;
    int numberOfLines = 0;
    NSTextAlignment alignment = NSTextAlignment::Left;  // within `width` when bounded
  };

  TextLayout(std::string_view text, const UIFont& font, const Options& options);
  // Runs without a font use `font`, else the system font at 12 points.
  TextLayout(const NSAttributedString& text, const Options& options, const UIFont* font = nullptr);
  ~TextLayout();
  TextLayout(TextLayout&&) noexcept;
  TextLayout& operator=(TextLayout&&) noexcept;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The extent of the shown lines, not rounded: the widest line by the
  // bottom of the last line.
  CGSize size() const;
  // The shown lines (after the line limit and the height).
  const std::vector<TextLine>& lines() const;
  // Placeholders on the shown lines, in text order; one cut by truncation
  // is left out.
  const std::vector<TextPlaceholderBox>& placeholders() const;
  // The UTF-16 index of the character under `point`; none off the text.
  std::optional<std::size_t> characterIndexAtPoint(CGPoint point) const;
  // The text as laid out (invalid UTF-8 replaced).
  const std::string& text() const;
  // Whether its lines and glyphs came from a text shaped ahead.
  bool isPreparedForTesting() const;

  // Defined inside the graphics folder only.
  struct Impl;

 private:
  friend class ::CGContext;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
