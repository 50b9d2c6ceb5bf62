#include "net/TLReplyParsing.h"

#include <cstdint>

#include <nlohmann/json.hpp>

bool isValidUTF8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<std::uint8_t>(bytes[i + k]);
      if ((cc & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::optional<NSError> parseJSONReply(std::string_view bytes, nlohmann::json& object) {
  object = nullptr;
  const NSError unreadable{kParserJsonErrorDomain, kParserJsonErrorUnreadable,
                           kParserJsonUnreadableText};
  if (bytes.empty() || (bytes.front() != '{' && bytes.front() != '[')) return unreadable;
  // Read in one pass where the bytes lie. The reader accepts well-formed
  // UTF-8 only, so bytes that are not UTF-8 are told apart when it refuses.
  try {
    object = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {
    // The reader produced nothing it would stand by.
    object = nullptr;
    if (!isValidUTF8(bytes)) return unreadable;
    return NSError{kJSONReaderErrorDomain, kJSONReaderErrorCode, e.what()};
  }
  if (object.is_null()) return unreadable;
  if (bytes == "{}" || bytes == "[]") {
    return NSError{kParserJsonErrorDomain, kParserJsonErrorEmpty, kParserJsonEmptyText};
  }
  return std::nullopt;
}

bool isStorableReply(const nlohmann::json& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("code");
  return it != reply.end() && it->is_string() && it->get_ref<const std::string&>() == "0";
}

std::string compactJSONText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
