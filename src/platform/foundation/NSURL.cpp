#include "platform/foundation/NSURL.h"

#include <curl/curl.h>
#include <idn2.h>

#include <algorithm>
#include <memory>

namespace {

// Any scheme: the app names its own ("talvenor://") and other apps' schemes.
constexpr unsigned kSetFlags = CURLU_NON_SUPPORT_SCHEME;

struct HandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using Handle = std::unique_ptr<CURLU, HandleDeleter>;

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(handle, which, &text, flags) != CURLUE_OK) return std::nullopt;
  std::string out = text ? text : "";
  curl_free(text);
  return out;
}

bool isASCIILetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowerASCII(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool isASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// RFC 3986: a letter, then letters, digits, "+", "-" or "."; lower-cased.
// nullopt when `text` does not start with a scheme and a colon.
std::optional<std::string> schemeOf(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isASCIILetter(text[0])) return std::nullopt;
  for (char c : text.substr(0, colon)) {
    if (!isASCIILetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  return lowerASCII(std::string(text.substr(0, colon)));
}

// The schemes browsers give a host and a path of their own rules; their
// addresses without "//" are read relative to a base of the same scheme.
bool isSpecialScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "ftp" ||
         scheme == "ws" || scheme == "wss";
}

// What the strict reading refuses: blanks, control characters, bytes outside
// ASCII and the characters an address must escape.
bool isStrictText(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f) return false;
    if (std::string_view("\"<>\\^`{|}").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

// As browsers clean an address written in a page: blanks and control
// characters around it go, tabs and line breaks inside go.
std::string cleanPageText(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// Percent-encodes what may not stand raw outside the host: blanks, controls,
// bytes outside ASCII and the characters browsers escape. The host (after
// "//") stays raw: an international name becomes punycode, not escapes.
std::string escapeOutsideHost(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t hostEnd = 0;
  if (auto scheme = schemeOf(text)) hostEnd = scheme->size() + 1;
  if (text.substr(hostEnd).starts_with("//")) {
    hostEnd = text.find_first_of("/?#", hostEnd + 2);
    if (hostEnd == std::string_view::npos) hostEnd = text.size();
  }
  std::string out(text.substr(0, hostEnd));
  bool inPath = true;
  for (char ch : text.substr(hostEnd)) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '?' || ch == '#') inPath = false;
    const bool escape = c <= 0x20 || c >= 0x7f || ch == '"' || ch == '<' || ch == '>' ||
                        ch == '`' || (inPath && (ch == '{' || ch == '}'));
    if (escape) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// The ASCII form of an international host name (IDNA2008 with the UTS #46
// mapping browsers use). libidn2 reads UTF-8 whatever the locale.
std::optional<std::string> asciiHost(const std::string& host) {
  char* out = nullptr;
  if (idn2_to_ascii_8z(host.c_str(), &out, IDN2_NONTRANSITIONAL) != IDN2_OK) return std::nullopt;
  std::string ascii = out;
  idn2_free(out);
  return ascii;
}

}  // namespace

struct NSURLParser {
  // An address with no "//" after its scheme, kept as written.
  static NSURL opaque(const std::string& scheme, std::string_view rest) {
    NSURL url;
    url.opaque_ = true;
    url.scheme_ = scheme;
    url.absolute_ = scheme + ":" + std::string(rest);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
      url.fragment_ = std::string(rest.substr(hash + 1));
      rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
      url.query_ = std::string(rest.substr(question + 1));
      rest = rest.substr(0, question);
    }
    url.path_ = std::string(rest);
    return url;
  }

  // The components of what `handle` holds, normalised. An international host is
  // refused unless `unicodeHost`.
  static std::optional<NSURL> fromHandle(CURLU* handle, bool unicodeHost) {
    NSURL url;
    url.scheme_ = lowerASCII(part(handle, CURLUPART_SCHEME).value_or(""));
    if (auto host = part(handle, CURLUPART_HOST)) {
      std::string name = *host;
      if (!isASCII(name)) {
        if (!unicodeHost) return std::nullopt;
        auto ascii = asciiHost(name);
        if (!ascii) return std::nullopt;
        name = *ascii;
      }
      name = lowerASCII(std::move(name));
      if (name != *host && curl_url_set(handle, CURLUPART_HOST, name.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
      }
      if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
      }
      url.host_ = std::move(name);
    }
    auto absolute = part(handle, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    if (!absolute) return std::nullopt;
    url.absolute_ = std::move(*absolute);
    // Only a port that was written and is not the scheme's default.
    if (auto port = part(handle, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) {
      url.port_ = std::stoi(*port);
    }
    url.user_ = part(handle, CURLUPART_USER).value_or("");
    url.password_ = part(handle, CURLUPART_PASSWORD).value_or("");
    url.path_ = part(handle, CURLUPART_PATH).value_or("/");
    url.query_ = part(handle, CURLUPART_QUERY);
    url.fragment_ = part(handle, CURLUPART_FRAGMENT);
    return url;
  }

  // A whole address. `page`: as written in a page (escaped beforehand,
  // international hosts allowed).
  static std::optional<NSURL> absolute(std::string_view text, bool page) {
    const auto scheme = schemeOf(text);
    if (!scheme) return std::nullopt;
    const std::string_view rest = text.substr(scheme->size() + 1);
    const bool hierarchical = rest.starts_with("//") || (page && isSpecialScheme(*scheme));
    if (!hierarchical) return opaque(*scheme, rest);
    Handle handle(curl_url());
    if (!handle) return std::nullopt;
    if (curl_url_set(handle.get(), CURLUPART_URL, std::string(text).c_str(), kSetFlags) ==
        CURLUE_OK) {
      return fromHandle(handle.get(), page);
    }
    // libcurl wants a host after "//"; other apps' addresses may have none.
    if (!isSpecialScheme(*scheme)) return opaque(*scheme, rest);
    return std::nullopt;
  }
};

std::optional<NSURL> NSURL::URLWithString(std::string_view text) {
  if (!isStrictText(text)) return std::nullopt;
  return NSURLParser::absolute(text, false);
}

std::optional<NSURL> NSURL::URLWithString(std::string_view text, const NSURL& base) {
  const std::string cleaned = escapeOutsideHost(cleanPageText(text));
  const std::string withoutFragment = base.absolute_.substr(0, base.absolute_.find('#'));
  if (cleaned.empty()) return NSURLParser::absolute(withoutFragment, true);
  if (cleaned.front() == '#') return NSURLParser::absolute(withoutFragment + cleaned, true);
  std::string relative = cleaned;
  if (const auto scheme = schemeOf(cleaned)) {
    const std::string_view rest = std::string_view(cleaned).substr(scheme->size() + 1);
    // "http:g" under an http page is "g" relative to it, as browsers read it.
    const bool sameSpecial =
        *scheme == base.scheme_ && isSpecialScheme(*scheme) && !rest.starts_with("//");
    if (!sameSpecial || base.opaque_) return NSURLParser::absolute(cleaned, true);
    relative = std::string(rest);
  }
  if (base.opaque_) return std::nullopt;
  Handle handle(curl_url());
  if (!handle ||
      curl_url_set(handle.get(), CURLUPART_URL, base.absolute_.c_str(), kSetFlags) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_URL, relative.c_str(), kSetFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  return NSURLParser::fromHandle(handle.get(), true);
}

bool NSURL::isWebAddress() const {
  return (scheme_ == "http" || scheme_ == "https") && !host_.empty();
}

std::optional<std::string> NSURL::fileSystemPath() const {
  if (!isFileURL() || opaque_) return std::nullopt;
  Handle handle(curl_url());
  if (!handle ||
      curl_url_set(handle.get(), CURLUPART_URL, absolute_.c_str(), kSetFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  auto decoded = part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  return decoded;
}

NSURL NSURL::URLByRemovingCredentials() const {
  if (opaque_ || !hasCredentials()) return *this;
  Handle handle(curl_url());
  if (!handle ||
      curl_url_set(handle.get(), CURLUPART_URL, absolute_.c_str(), kSetFlags) != CURLUE_OK) {
    return *this;
  }
  curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
  return NSURLParser::fromHandle(handle.get(), false).value_or(*this);
}

std::string NSURL::stringForLog() const {
  const std::string shown = URLByRemovingCredentials().absolute_;
  return shown.substr(0, shown.find_first_of("?#"));
}
