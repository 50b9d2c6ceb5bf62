#include "net/TLReplyParsing.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

// Whether bytes at `p` begin one well-formed UTF-8 sequence (no overlong
// forms, surrogates or values past U+10FFFF); its length, else 0.
std::size_t utf8SequenceLength(const char* p, const char* end) {
  const auto c = static_cast<std::uint8_t>(*p);
  if (c < 0x80) return 1;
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
    return 0;
  }
  if (static_cast<std::size_t>(end - p) <= extra) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cc = static_cast<std::uint8_t>(p[k]);
    if ((cc & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return extra + 1;
}

void appendUTF8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A reader for the replies a server sends, in one pass over the bytes where
// they lie: strings are copied a run at a time, not a character at a time.
// It reads what RFC 8259 allows and gives the library's values for it
// (whole numbers as unsigned or signed 64-bit, others as doubles, a later
// key replacing an earlier one). Anything it does not read plainly (an
// error, a number out of range, nesting past kMaxDepth) it leaves to the
// library's reader, which decides and names the error.
class ReplyReader {
 public:
  explicit ReplyReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  // The elements of the list under `key` at the top go to `element`, one
  // at a time, instead of into the value read.
  ReplyReader(std::string_view text, std::string_view key,
              const std::function<void(const nlohmann::json&)>& element)
      : p_(text.data()), end_(text.data() + text.size()), listKey_(key), element_(&element) {}
  bool listRead() const { return listRead_; }

  bool read(nlohmann::json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  static constexpr int kMaxDepth = 128;
  static constexpr std::size_t kFirstListRoom = 4;

  char peek() const { return p_ < end_ ? *p_ : '\0'; }
  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word) {
      return false;
    }
    p_ += word.size();
    return true;
  }

  bool value(nlohmann::json& out, int depth) {
    switch (peek()) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"':
        // Read straight into the value's own text.
        out = nlohmann::json::value_t::string;
        return string(out.get_ref<std::string&>());
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default:
        return number(out);
    }
  }

  // Reads the members or elements of a container that starts at p_, one
  // `item` at a time, up to `close`.
  template <typename Item>
  bool items(char close, int depth, Item item) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    skipSpace();
    if (peek() == close) {
      ++p_;
      return true;
    }
    for (;;) {
      if (!item()) return false;
      skipSpace();
      const char next = peek();
      ++p_;
      if (next == close) return true;
      if (next != ',') return false;
      skipSpace();
    }
  }

  bool object(nlohmann::json& out, int depth) {
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    return items('}', depth, [&] {
      std::string key;
      if (peek() != '"' || !string(key)) return false;
      skipSpace();
      if (peek() != ':') return false;
      ++p_;
      skipSpace();
      if (depth == 0 && element_ && peek() == '[' && key == listKey_) {
        // A second such list would replace elements handed over already:
        // the library's reader decides that reply.
        if (listRead_) return false;
        listRead_ = true;
        members.erase(key);
        return list(depth + 1);
      }
      // Read into its place: a later member of the key replaces the earlier.
      return value(members.try_emplace(std::move(key)).first->second, depth + 1);
    });
  }

  bool array(nlohmann::json& out, int depth) {
    out = nlohmann::json::array();
    auto& elements = out.get_ref<nlohmann::json::array_t&>();
    return items(']', depth, [&] {
      // A reply's lists are mostly short: room for a few at the first
      // element, not grown from one.
      if (elements.empty()) elements.reserve(kFirstListRoom);
      return value(elements.emplace_back(), depth + 1);
    });
  }

  // The streamed list: each element read, handed over and let go of.
  bool list(int depth) {
    nlohmann::json element;
    return items(']', depth, [&] {
      if (!value(element, depth + 1)) return false;
      (*element_)(element);
      releaseReply(element);
      return true;
    });
  }

  bool hex4(std::uint32_t& cp) {
    if (end_ - p_ < 4) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      cp <<= 4;
      if (c >= '0' && c <= '9') {
        cp |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        cp |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        cp |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  bool escape(std::string& out) {
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u': {
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          std::uint32_t low = 0;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
          p_ += 2;
          if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUTF8(out, cp);
        return true;
      }
      default:
        return false;
    }
  }

  bool string(std::string& out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c >= 0x80) {
        const std::size_t length = utf8SequenceLength(p_, end_);
        if (length == 0) return false;
        p_ += length;
        continue;
      }
      if (c < 0x20) return false;
      out.append(run, p_);
      ++p_;
      if (c == '"') return true;
      if (!escape(out)) return false;
      run = p_;
    }
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool number(nlohmann::json& out) {
    const char* start = p_;
    const bool negative = peek() == '-';
    if (negative) ++p_;
    if (peek() == '0') {
      ++p_;
    } else if (isDigit(peek())) {
      while (isDigit(peek())) ++p_;
    } else {
      return false;
    }
    bool whole = true;
    if (peek() == '.') {
      ++p_;
      if (!isDigit(peek())) return false;
      while (isDigit(peek())) ++p_;
      whole = false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (!isDigit(peek())) return false;
      while (isDigit(peek())) ++p_;
      whole = false;
    }
    if (whole) {
      if (negative) {
        std::int64_t n = 0;
        const auto [end, error] = std::from_chars(start, p_, n);
        if (error == std::errc() && end == p_) {
          out = n;
          return true;
        }
      } else {
        std::uint64_t n = 0;
        const auto [end, error] = std::from_chars(start, p_, n);
        if (error == std::errc() && end == p_) {
          out = n;
          return true;
        }
      }
    }
    // Past 64 bits the library reads a double; so does this reader.
    double d = 0;
    const auto [end, error] = std::from_chars(start, p_, d);
    if (error != std::errc() || end != p_) return false;
    out = d;
    return true;
  }

  const char* p_;
  const char* end_;
  std::string_view listKey_;
  const std::function<void(const nlohmann::json&)>* element_ = nullptr;
  bool listRead_ = false;
};

}  // namespace

bool isValidUTF8(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const std::size_t length = utf8SequenceLength(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

std::optional<NSError> parseJSONReply(std::string_view bytes, nlohmann::json& object) {
  object = nullptr;
  const NSError unreadable{kParserJsonErrorDomain, kParserJsonErrorUnreadable,
                           kParserJsonUnreadableText};
  if (bytes.empty() || (bytes.front() != '{' && bytes.front() != '[')) return unreadable;
  // Read in one pass where the bytes lie. Both readers accept well-formed
  // UTF-8 only, so bytes that are not UTF-8 are told apart when they refuse.
  try {
    if (!ReplyReader(bytes).read(object)) object = nlohmann::json::parse(bytes);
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

std::optional<NSError> parseJSONReplyReadingList(
    std::string_view bytes, nlohmann::json& object, std::string_view listKey,
    const std::function<void(const nlohmann::json& element)>& element,
    const std::function<void()>& startOver, bool& listRead) {
  listRead = false;
  object = nullptr;
  if (bytes.empty() || (bytes.front() != '{' && bytes.front() != '[')) {
    return parseJSONReply(bytes, object);
  }
  ReplyReader reader(bytes, listKey, element);
  if (reader.read(object)) {
    listRead = reader.listRead();
    if (bytes == "{}" || bytes == "[]") {
      return NSError{kParserJsonErrorDomain, kParserJsonErrorEmpty, kParserJsonEmptyText};
    }
    return std::nullopt;
  }
  // The library's reader decides; its list is handed over from the value.
  if (reader.listRead()) startOver();
  auto error = parseJSONReply(bytes, object);
  if (error || !object.is_object()) return error;
  const auto found = object.find(listKey);
  if (found == object.end() || !found->is_array()) return error;
  listRead = true;
  for (const auto& item : *found) element(item);
  releaseReply(*found);
  object.erase(found);
  return error;
}

namespace {

void releaseValues(nlohmann::json& value, int depth) {
  if (depth >= kReleasedDepth) return;
  if (value.is_object()) {
    auto& members = value.get_ref<nlohmann::json::object_t&>();
    for (auto& [key, member] : members) {
      if (member.is_structured()) releaseValues(member, depth + 1);
    }
    members.clear();
  } else if (value.is_array()) {
    auto& elements = value.get_ref<nlohmann::json::array_t&>();
    for (auto& element : elements) {
      if (element.is_structured()) releaseValues(element, depth + 1);
    }
    elements.clear();
  }
}

}  // namespace

void releaseReply(nlohmann::json& reply) {
  releaseValues(reply, 0);
  reply = nullptr;
}

bool isStorableReply(const nlohmann::json& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("code");
  return it != reply.end() && it->is_string() && it->get_ref<const std::string&>() == "0";
}

namespace {

// Appends a text value as the library writes it, for a text that is
// well-formed UTF-8 with no control character: only '"' and '\\' are
// escaped. False, with `out` partly written, for any other text.
bool appendPlainText(std::string& out, const std::string& text) {
  out += '"';
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(p, end);
      if (length == 0) return false;
      p += length;
      continue;
    }
    if (c < 0x20) return false;
    if (c == '"' || c == '\\') {
      out.append(run, p);
      out += '\\';
      out += static_cast<char>(c);
      run = ++p;
      continue;
    }
    ++p;
  }
  out.append(run, end);
  out += '"';
  return true;
}

// Appends the compact text of the values whose text is plain to write
// (texts as above, whole numbers, booleans, null and containers of them)
// exactly as the library writes it. False for anything else (a floating
// number, bytes, a text to escape or repair), which the library writes.
bool appendPlainJSON(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      out += "null";
      return true;
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return true;
    case nlohmann::json::value_t::string:
      return appendPlainText(out, value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
      char digits[24];
      const auto [end, error] =
          value.is_number_unsigned()
              ? std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>())
              : std::to_chars(digits, digits + sizeof digits, value.get<std::int64_t>());
      if (error != std::errc()) return false;
      out.append(digits, end);
      return true;
    }
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        if (!appendPlainText(out, key)) return false;
        out += ':';
        if (!appendPlainJSON(out, member)) return false;
      }
      out += '}';
      return true;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        if (!appendPlainJSON(out, element)) return false;
      }
      out += ']';
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::string compactJSONText(const nlohmann::json& value) {
  // Every call's parameters pass here: most are texts and whole numbers,
  // written without setting up the library's writer.
  std::string text;
  text.reserve(64);
  if (appendPlainJSON(text, value)) return text;
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
