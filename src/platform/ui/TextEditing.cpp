/*
 * Edits a UTF-8 string whose ranges are counted in UTF-16 units, converting to byte offsets at
 * each cut. Typing through compose and deleting both rebuild the text with replacing, and marked
 * holds the range of an unfinished composition.
 */
#include "platform/ui/TextEditing.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace platform::ui_detail {

std::size_t TextEditing::length() const {
  return text::utf16Length(text);
}

NSRange TextEditing::insertionRange() const {
  if (marked) return *marked;
  return {length(), 0};
}

NSRange TextEditing::lastCharacterRange() const {
  const std::size_t end = length();
  if (end == 0) return {0, 0};
  // Going through bytes and back is for a last character of two units, where end - 1 falls inside
  // it.
  const std::size_t start =
      text::byteOffsetToUtf16Index(text, text::utf16IndexToByteOffset(text, end - 1));
  return {start, end - start};
}

std::string TextEditing::replacing(NSRange range, std::string_view with) const {
  const std::size_t total = length();
  // Ranges past the end are clamped: in "abc", {2, 5} replaces only "c" and {9, 1} appends.
  const std::size_t from = std::min(range.location, total);
  const std::size_t to = std::min(range.location + range.length, total);
  const std::size_t a = text::utf16IndexToByteOffset(text, from);
  const std::size_t b = text::utf16IndexToByteOffset(text, to);
  std::string result = text.substr(0, a);
  result.append(with);
  result.append(text, b);
  return result;
}

// Each call replaces the previous composition: after "ab", composing "k" marks {2, 1}, then "ka"
// gives "abka" and marks {2, 2}. Empty input removes it and ends the marking.
void TextEditing::compose(std::string_view composing) {
  const NSRange range = insertionRange();
  text = replacing(range, composing);
  const std::size_t units = text::utf16Length(composing);
  if (units == 0) {
    marked.reset();
  } else {
    marked = NSRange{range.location, units};
  }
}

bool TextEditing::deleteBackward(
    const std::function<bool(NSRange, const std::string&)>& shouldChange) {
  if (marked) {
    // The input method's own editing: the composition shrinks by a character.
    std::string composing = text::utf16Substring(text, marked->location, marked->length);
    // Steps back over UTF-8 continuation bytes, then resize drops the lead byte too.
    std::size_t end = composing.size();
    while (end > 0 && (static_cast<unsigned char>(composing[end - 1]) & 0xC0) == 0x80) --end;
    composing.resize(end > 0 ? end - 1 : 0);
    compose(composing);
    return true;
  }
  const NSRange range = lastCharacterRange();
  if (range.length == 0 || !shouldChange(range, "")) return false;
  text = replacing(range, "");
  return true;
}

}  // namespace platform::ui_detail
