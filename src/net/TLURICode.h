// TLURICode: escaping for URL components and HTML text.
//
// Two escape sets that must not be mixed up: escapeURIComponent (the values
// of a GET query) keeps only letters, digits and "-._~"; escapeCacheKey
// (the reply cache's key) keeps letters, digits and "-_.[]".
//
// Free functions (class operations), no state; none in gives none out.
// Thread: any.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TLURICode {
 public:
  static std::optional<std::string> escapeURIComponent(std::optional<std::string_view> text);
  // None when the decoded bytes are not UTF-8.
  static std::optional<std::string> unescapeURIComponent(std::optional<std::string_view> text);
  static std::optional<std::string> escapeHTML(std::optional<std::string_view> text);
  static std::optional<std::string> unescapeHTML(std::optional<std::string_view> text);

  static std::string escapeCacheKey(std::string_view text);
};
