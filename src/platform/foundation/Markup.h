// Markup: text made safe to stand inside a markup document, the one escaper
// behind the request layer's HTML escape (TLURICode), the font configuration
// the text engine writes for fontconfig and the artwork's property lists.
//
// Free functions, no state. Thread: any.
#pragma once

#include <string>
#include <string_view>

namespace platform::markup {

enum class Dialect {
  // "&", "<" and ">" as entities: enough for XML character data, and all
  // that XML itself defines without a DTD ("&nbsp;" would not parse).
  XML,
  // Those, '"' (so the text also fits in an attribute) and every space as
  // "&nbsp;", so a page keeps a run of spaces as it was typed.
  HTML,
};

std::string escape(std::string_view text, Dialect dialect);

}  // namespace platform::markup
