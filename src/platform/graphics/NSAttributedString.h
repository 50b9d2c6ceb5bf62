// NSAttributedString: text with runs of attributes over UTF-16 ranges, as the
// app counts them: font, colour, underline, strike-through, line spacing and
// inline placeholders (a box of fixed ascent, descent and width that carries
// a name; the forum's and chat's inline emoji pictures are drawn into it
// later). NSMutableAttributedString is the editable kind.
//
// Reference counted (std::make_shared). An NSAttributedString is not changed
// after it is made, so any thread may read it; an NSMutableAttributedString
// is used by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIColor;
class UIFont;

enum class NSUnderlineStyle : int { None = 0, Single = 1, Thick = 2, Double = 9 };

struct NSTextPlaceholder {
  std::string name;
  CGFloat ascent = 0;   // above the baseline
  CGFloat descent = 0;  // below the baseline
  CGFloat width = 0;
  friend bool operator==(const NSTextPlaceholder&, const NSTextPlaceholder&) = default;
};

// The attributes of one run; an unset field means "the default" (the
// layout's font, the drawing colour, no line, no extra spacing).
struct NSTextAttributes {
  std::shared_ptr<UIFont> font;
  std::shared_ptr<UIColor> foregroundColor;
  std::optional<NSUnderlineStyle> underlineStyle;
  std::optional<NSUnderlineStyle> strikethroughStyle;
  // Extra space between lines; a layout uses the largest in its text.
  std::optional<CGFloat> lineSpacing;
  // The character it is set on takes the placeholder's box instead of a
  // glyph.
  std::optional<NSTextPlaceholder> placeholder;

  // The fields set in `other` replace these.
  void merge(const NSTextAttributes& other);
  // Fonts compare by face and size, colours by components.
  bool isEqual(const NSTextAttributes& other) const;
};

class NSMutableAttributedString;

class NSAttributedString : public NSObject {
 public:
  struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const Range&, const Range&) = default;
  };
  struct Run {
    Range range;
    NSTextAttributes attributes;
  };

  // Invalid UTF-8 in `text` is replaced by U+FFFD.
  explicit NSAttributedString(std::string text = {}, const NSTextAttributes& attributes = {});

  const std::string& string() const { return text_; }
  // In UTF-16 units.
  std::size_t length() const { return length_; }
  // Cover the whole text in order; neighbours differ.
  const std::vector<Run>& runs() const { return runs_; }
  std::shared_ptr<NSMutableAttributedString> mutableCopy() const;

 protected:
  // Splits the run at `index` so a run starts there; returns that run's position.
  std::size_t splitRunAt(std::size_t index);
  void coalesceRuns();
  Range clampRange(Range range) const;

  std::string text_;
  std::size_t length_ = 0;
  std::vector<Run> runs_;
};

class NSMutableAttributedString : public NSAttributedString {
 public:
  using NSAttributedString::NSAttributedString;

  void appendAttributedString(const NSAttributedString& other);
  // Replaces the characters in `range` (clamped to the text) with `other`.
  void replaceCharactersInRange(Range range, const NSAttributedString& other);
  // Sets the fields `attributes` has over `range`; others stay.
  void addAttributes(const NSTextAttributes& attributes, Range range);
};
