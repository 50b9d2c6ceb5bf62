// The editing core shared by text fields and text views: the text, the
// input method's composition within it, and edits by UTF-16 range.
// Internal to the ui folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/NSRange.h"

namespace platform::ui_detail {

struct TextEditing {
  std::string text;
  std::optional<NSRange> marked;

  std::size_t length() const;
  // Where typing goes: the composition, else the end.
  NSRange insertionRange() const;
  // The last character (one code point, 1 or 2 units) before the end; empty
  // when there is no text.
  NSRange lastCharacterRange() const;
  std::string replacing(NSRange range, std::string_view with) const;
  // Replaces the composition (or adds one at the end) with `composing`.
  void compose(std::string_view composing);
  // The delete key: shortens the composition when there is one, else removes
  // the last character if `shouldChange` allows. True when the text changed.
  bool deleteBackward(const std::function<bool(NSRange, const std::string&)>& shouldChange);
};

}  // namespace platform::ui_detail
