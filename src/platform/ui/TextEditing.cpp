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
  const std::size_t start =
      text::byteOffsetToUtf16Index(text, text::utf16IndexToByteOffset(text, end - 1));
  return {start, end - start};
}

std::string TextEditing::replacing(NSRange range, std::string_view with) const {
  const std::size_t total = length();
  const std::size_t from = std::min(range.location, total);
  const std::size_t to = std::min(range.location + range.length, total);
  const std::size_t a = text::utf16IndexToByteOffset(text, from);
  const std::size_t b = text::utf16IndexToByteOffset(text, to);
  std::string result = text.substr(0, a);
  result.append(with);
  result.append(text, b);
  return result;
}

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

}  // namespace platform::ui_detail
