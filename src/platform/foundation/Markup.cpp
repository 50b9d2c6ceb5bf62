/*
 * Escapes in one pass over the input, so the "&" that opens an entity just written is not escaped
 * again; bytes of multi-byte UTF-8 characters pass through unchanged.
 */
#include "platform/foundation/Markup.h"

namespace platform::markup {

std::string escape(std::string_view text, Dialect dialect) {
  const bool html = dialect == Dialect::HTML;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (html && c == '"') {
      out += "&quot;";
    } else if (html && c == ' ') {
      out += "&nbsp;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform::markup
