/*
 * Scans UTF-8 text once from left to right for web links. At each place where a link may start it
 * looks for a prefix, lets linkEnd find the end, and keeps the link only if NSURL reads it and
 * finds a host. Positions are bytes during the scan and become UTF-16 units when a link is stored.
 */
#include "platform/foundation/NSDataDetector.h"

#include <string>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The prefix must be given in lower case, since only the text is folded; `at` must not be past the
// end.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[at + i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

bool isLinkCharacter(unsigned char c) {
  if (c <= 0x20 || c >= 0x7f) return false;
  switch (c) {
    case '<':
    case '>':
    case '"':
    case '`':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
      return false;
    default:
      return true;
  }
}

// The end of the link that starts at `begin`, trailing punctuation dropped.
std::size_t linkEnd(std::string_view text, std::size_t begin) {
  std::size_t end = begin;
  while (end < text.size() && isLinkCharacter(static_cast<unsigned char>(text[end]))) ++end;
  for (;;) {
    if (end == begin) return end;
    const char last = text[end - 1];
    if (last == '.' || last == ',' || last == ';' || last == ':' || last == '!' || last == '?' ||
        last == '\'') {
      --end;
      continue;
    }
    if (last == ')' || last == ']') {
      const char open = last == ')' ? '(' : '[';
      const auto body = text.substr(begin, end - begin);
      std::size_t opens = 0, closes = 0;
      for (char c : body) {
        opens += c == open;
        closes += c == last;
      }
      if (closes > opens) {
        --end;
        continue;
      }
    }
    return end;
  }
}

}  // namespace

std::vector<TextLinkMatch> detectLinks(std::string_view text) {
  std::vector<TextLinkMatch> links;
  std::size_t countedBytes = 0, countedUnits = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char before = pos == 0 ? ' ' : static_cast<unsigned char>(text[pos - 1]);
    const bool boundary = pos == 0 || !(isAsciiAlnum(before) || before == '.');
    std::size_t prefix = 0;
    bool www = false;
    if (boundary) {
      if (startsWithNoCase(text, pos, "https://")) {
        prefix = 8;
      } else if (startsWithNoCase(text, pos, "http://")) {
        prefix = 7;
      } else if (startsWithNoCase(text, pos, "www.")) {
        prefix = 4;
        www = true;
      }
    }
    if (prefix == 0) {
      ++pos;
      continue;
    }
    const std::size_t end = linkEnd(text, pos);
    if (end <= pos + prefix) {
      pos += prefix;
      continue;
    }
    const std::string_view linkText = text.substr(pos, end - pos);
    const auto url =
        NSURL::URLWithString(www ? "http://" + std::string(linkText) : std::string(linkText));
    if (url && !url->host().empty()) {
      countedUnits += text::utf16Length(text.substr(countedBytes, pos - countedBytes));
      countedBytes = pos;
      links.push_back({countedUnits, text::utf16Length(linkText), *url});
    }
    pos = end;
  }
  return links;
}

}  // namespace platform
