/*
 * Parses Set-Cookie lines into cookies, keeps them in memory and on disk, and picks the ones that
 * fit a request's URL. A reply's lines are resolved against its address, replace what sits in the
 * same slot, and may push out an older cookie of a full domain. Two lists share one mutex:
 * cookies_ holds every live cookie, session_ those received since the jar was made, and whatever
 * is in session_ is in cookies_ too. Functions ending in Locked expect the caller to hold the
 * mutex. The file is rewritten only when a change may affect a persistent cookie, or when
 * everything is removed.
 */
#include "platform/net/CookieJar.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <libpsl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct URLParts {
  std::string scheme;
  std::string host;
  std::string path;
};

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trim(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<URLParts> parseURL(std::string_view url) {
  const auto address = NSURL::URLWithString(url);
  if (!address) return std::nullopt;
  return URLParts{address->scheme(), address->host(), address->path()};
}

bool isIPAddress(const std::string& host) {
  // Sixteen bytes hold an IPv6 address, the larger of the two; only the return codes are used.
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

bool domainMatches(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  return !isIPAddress(host) && host.size() > domain.size() &&
         host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  if (requestPath == cookiePath) return true;
  if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
  // The prefix must end at a folder boundary: "/foo" covers "/foo/bar" but not "/foobar". The
  // paths differ here and one begins with the other, so the request's path is the longer and the
  // index is valid.
  return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// The folder of the request's path: the default for a cookie without Path.
std::string defaultPath(const std::string& requestPath) {
  if (requestPath.empty() || requestPath.front() != '/') return "/";
  auto slash = requestPath.rfind('/');
  // "/a/b" gives "/a", "/a/" gives "/a", and "/a" gives "/".
  return slash == 0 ? "/" : requestPath.substr(0, slash);
}

bool sendsTo(const HTTPCookie& cookie, const URLParts& url) {
  // A host-only cookie needs the exact host; the others also go to subdomains.
  if (cookie.hostOnly ? url.host != cookie.domain : !domainMatches(url.host, cookie.domain)) {
    return false;
  }
  if (cookie.secure && url.scheme != "https") return false;
  return pathMatches(url.path.empty() ? "/" : url.path, cookie.path);
}

// Cookie dates go through libcurl's date parser, the one its own cookie
// engine uses: the formats servers send (RFC 1123, RFC 850, asctime), with
// their time zone. It answers -1 for what it cannot read (and 0 for the last
// second of 1969, which servers send to delete a cookie).
std::optional<double> parseCookieDate(std::string_view text) {
  // Copied into a string because curl_getdate needs a terminating null, which a view does not
  // promise.
  const std::time_t seconds = curl_getdate(std::string(text).c_str(), nullptr);
  if (seconds == -1) return std::nullopt;
  return static_cast<double>(seconds);
}

// Whether `domain` is a public suffix ("com", "co.uk", "github.io"), where
// no site may set a cookie for its neighbours. The newest list libpsl has:
// the system's file when installed, else the one built into the library.
// Names under no listed suffix count as suffixes themselves ("localhost");
// with no list at all, no cookie may widen its domain.
bool isPublicSuffix(const std::string& domain) {
  // Never freed: cookie exchanges may run until the process ends.
  static const psl_ctx_t* const list = [] {
    const psl_ctx_t* latest = psl_latest(nullptr);
    return latest ? latest : psl_builtin();
  }();
  return list == nullptr || psl_is_public_suffix(list, domain.c_str()) != 0;
}

// One Set-Cookie value, resolved against the URL it came from. nullopt when
// the cookie must be ignored.
std::optional<HTTPCookie> parseSetCookie(std::string_view line, const URLParts& url, double now) {
  std::string_view pair = line.substr(0, line.find(';'));
  // Split at the first equals sign, so "a=b=c" is the cookie "a" with the value "b=c".
  auto equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  HTTPCookie cookie;
  cookie.name = std::string(trim(pair.substr(0, equals)));
  cookie.value = std::string(trim(pair.substr(equals + 1)));
  if (cookie.name.empty() ||
      cookie.name.size() + cookie.value.size() > CookieJar::kMaxCookieBytes) {
    return std::nullopt;
  }
  // Kept apart until all attributes are read, so that Max-Age wins over Expires in whichever order
  // they come.
  std::optional<double> maxAgeExpiry, dateExpiry;
  std::string domainAttribute;
  std::string pathAttribute;
  std::string_view rest = pair.size() < line.size() ? line.substr(pair.size() + 1) : "";
  // Of a repeated attribute the last usable one counts: an unreadable date or a malformed Max-Age
  // leaves the earlier value alone. Unknown names are skipped.
  while (!rest.empty()) {
    auto semicolon = rest.find(';');
    std::string_view av = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? "" : rest.substr(semicolon + 1);
    auto eq = av.find('=');
    std::string name = lower(trim(av.substr(0, eq)));
    std::string_view value = eq == std::string_view::npos ? "" : trim(av.substr(eq + 1));
    if (name == "expires") {
      if (auto date = parseCookieDate(value)) dateExpiry = date;
    } else if (name == "max-age") {
      // Accepts digits with an optional leading minus; "-", "+5" and "1.5" are ignored as if the
      // attribute were absent.
      bool valid = !value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) ||
                                      (value[0] == '-' && value.size() > 1));
      for (std::size_t k = 1; valid && k < value.size(); ++k) {
        valid = std::isdigit(static_cast<unsigned char>(value[k])) != 0;
      }
      if (valid) {
        double delta = std::strtod(std::string(value).c_str(), nullptr);
        // With the clock at 1000, "60" expires at 1060. Zero or less becomes 0, an expiry in the
        // past, which setCookiesFromResponse treats as a deletion.
        maxAgeExpiry = delta <= 0 ? 0.0 : now + delta;
      }
    } else if (name == "domain") {
      if (!value.empty()) {
        // One leading dot carries no meaning: ".Example.com" is stored as "example.com".
        if (value.front() == '.') value.remove_prefix(1);
        domainAttribute = lower(value);
      }
    } else if (name == "path") {
      pathAttribute = std::string(value);
    } else if (name == "secure") {
      cookie.secure = true;
    } else if (name == "httponly") {
      cookie.httpOnly = true;
    }
  }
  if (maxAgeExpiry) {
    cookie.expires = maxAgeExpiry;
  } else if (dateExpiry) {
    cookie.expires = dateExpiry;
  }
  if (domainAttribute.empty() || domainAttribute == url.host) {
    cookie.domain = url.host;
    // A host that is itself a public suffix keeps its cookies to itself.
    cookie.hostOnly = domainAttribute.empty() || isPublicSuffix(domainAttribute);
  } else {
    // The domain may only widen to a parent of the host: "a.example.com" may name "example.com",
    // but not "b.example.com".
    if (!domainMatches(url.host, domainAttribute) || isPublicSuffix(domainAttribute)) {
      return std::nullopt;
    }
    cookie.domain = domainAttribute;
    cookie.hostOnly = false;
  }
  cookie.path = (pathAttribute.empty() || pathAttribute.front() != '/') ? defaultPath(url.path)
                                                                        : pathAttribute;
  cookie.created = now;
  return cookie;
}

double clockNow() {
  return RunLoop::main().now();
}

}  // namespace

std::shared_ptr<CookieJar> CookieJar::shared() {
  static SharedObject<CookieJar> slot({
      .stage = SharedObjectStage::Service,
      .make = [] { return std::make_shared<CookieJar>(defaultFile()); },
  });
  return slot.get();
}

fs::path CookieJar::defaultFile() {
  return AppFolders::library() / "Cookies" / "cookies.json";
}

CookieJar::CookieJar(fs::path file) : file_(std::move(file)) {
  load();
}

void CookieJar::setCookiesFromResponse(std::string_view url,
                                       const std::vector<std::string>& setCookie) {
  if (setCookie.empty()) return;
  auto parsed = parseURL(url);
  if (!parsed || parsed->host.empty()) return;
  const double now = clockNow();
  std::lock_guard lock(mutex_);
  // Done first, so that expired cookies neither count towards the domain's limit nor pass their
  // creation time to a new one.
  dropExpiredLocked(now);
  bool persistentChanged = false;
  for (const auto& line : setCookie) {
    auto cookie = parseSetCookie(line, *parsed, now);
    if (!cookie) continue;
    auto old = std::find_if(cookies_.begin(), cookies_.end(),
                            [&](const HTTPCookie& c) { return c.sameSlot(*cookie); });
    if (old != cookies_.end()) {
      // A replacement keeps its place in the sending order, which falls back on the creation time.
      cookie->created = old->created;
      // Checked on the old cookie as well: when a session cookie replaces a persistent one, the
      // old one must still leave the file.
      persistentChanged = persistentChanged || !old->isSessionOnly();
      eraseLocked(*old);
    }
    // Comes after the old cookie was erased, so the deletion has taken effect and there is nothing
    // to add.
    if (cookie->expires && *cookie->expires <= now) continue;  // a deletion
    const auto sameDomain = [&](const HTTPCookie& c) { return c.domain == cookie->domain; };
    // With 50 cookies already under this exact domain string, the one created first makes room, so
    // the count stays at 50. A replacement has freed its own slot above and pushes nobody out.
    if (static_cast<std::size_t>(std::count_if(cookies_.begin(), cookies_.end(), sameDomain)) >=
        kMaxCookiesPerDomain) {
      auto oldest = std::find_if(cookies_.begin(), cookies_.end(), sameDomain);
      for (auto it = oldest; it != cookies_.end(); ++it) {
        if (sameDomain(*it) && it->created < oldest->created) oldest = it;
      }
      persistentChanged = persistentChanged || !oldest->isSessionOnly();
      // Erased through a copy, because eraseLocked compares against its argument while it moves
      // the vector's elements.
      eraseLocked(HTTPCookie(*oldest));
    }
    persistentChanged = persistentChanged || !cookie->isSessionOnly();
    cookies_.push_back(*cookie);
    // Persistent cookies go in here too: this list records arrival, not lifetime.
    session_.push_back(*cookie);
  }
  if (persistentChanged) saveLocked();
}

std::vector<HTTPCookie> CookieJar::cookiesForURL(std::string_view url) const {
  {
    std::lock_guard lock(mutex_);
    if (cookies_.empty()) return {};  // spares parsing the URL on every exchange
  }
  auto parsed = parseURL(url);
  if (!parsed) return {};
  // The lock was released while the URL was parsed, so the list is read afresh here.
  std::lock_guard lock(mutex_);
  // Does not rewrite the file; an expired entry may stay there until the next save, and load skips
  // it.
  dropExpiredLocked(clockNow());
  std::vector<HTTPCookie> out;
  for (const auto& c : cookies_) {
    if (sendsTo(c, *parsed)) out.push_back(c);
  }
  // "/docs/a" goes before "/docs", then "/". Cookies from one reply can share a creation time; the
  // stable sort then keeps their order in the jar.
  std::stable_sort(out.begin(), out.end(), [](const HTTPCookie& a, const HTTPCookie& b) {
    if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();
    return a.created < b.created;
  });
  return out;
}

std::string CookieJar::cookieHeaderForURL(std::string_view url) const {
  std::string header;
  for (const auto& c : cookiesForURL(url)) {
    if (!header.empty()) header += "; ";
    header += c.name + "=" + c.value;
  }
  return header;
}

std::vector<HTTPCookie> CookieJar::cookiesForTesting() const {
  std::lock_guard lock(mutex_);
  dropExpiredLocked(clockNow());
  return cookies_;
}

std::vector<HTTPCookie> CookieJar::sessionCookies() const {
  std::lock_guard lock(mutex_);
  dropExpiredLocked(clockNow());
  return session_;
}

void CookieJar::deleteCookie(const HTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  // Must be asked before erasing, while the cookie is still there to look at.
  bool persistent = std::any_of(cookies_.begin(), cookies_.end(), [&](const HTTPCookie& c) {
    return c.sameSlot(cookie) && !c.isSessionOnly();
  });
  eraseLocked(cookie);
  if (persistent) saveLocked();
}

void CookieJar::clearCookiesForHost(std::string_view host) {
  std::string name;
  if (host.find("://") != std::string_view::npos) {
    // A URL that cannot be parsed clears nothing.
    auto parsed = parseURL(host);
    if (!parsed) return;
    name = parsed->host;
  } else {
    name = lower(host);
  }
  std::lock_guard lock(mutex_);
  bool persistent = false;
  // Collected first, because eraseLocked changes the list being walked.
  std::vector<HTTPCookie> doomed;
  for (const auto& c : cookies_) {
    if (c.hostOnly ? c.domain == name : domainMatches(name, c.domain)) {
      doomed.push_back(c);
      persistent = persistent || !c.isSessionOnly();
    }
  }
  for (const auto& c : doomed) eraseLocked(c);
  if (persistent) saveLocked();
}

void CookieJar::clearSession() {
  std::lock_guard lock(mutex_);
  bool persistent = false;
  // Walks a copy, since eraseLocked removes from session_ itself. Cookies loaded from disk and not
  // set again since stay in the jar.
  for (const auto& c : std::vector<HTTPCookie>(session_)) {
    persistent = persistent || !c.isSessionOnly();
    eraseLocked(c);
  }
  session_.clear();
  if (persistent) saveLocked();
}

void CookieJar::removeAll() {
  std::lock_guard lock(mutex_);
  cookies_.clear();
  session_.clear();
  // Saved unconditionally, leaving a file with an empty list.
  saveLocked();
}

void CookieJar::dropExpiredLocked(double now) const {
  // A cookie is already gone at the exact moment of its expiry.
  auto expired = [now](const HTTPCookie& c) { return c.expires && *c.expires <= now; };
  std::erase_if(cookies_, expired);
  std::erase_if(session_, expired);
}

void CookieJar::eraseLocked(const HTTPCookie& cookie) {
  auto same = [&](const HTTPCookie& c) { return c.sameSlot(cookie); };
  std::erase_if(cookies_, same);
  std::erase_if(session_, same);
}

void CookieJar::saveLocked() const {
  if (file_.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : cookies_) {
    if (c.isSessionOnly()) continue;
    list.push_back({{"name", c.name},
                    {"value", c.value},
                    {"domain", c.domain},
                    {"hostOnly", c.hostOnly},
                    {"path", c.path},
                    {"secure", c.secure},
                    {"httpOnly", c.httpOnly},
                    {"expires", *c.expires},
                    {"created", c.created}});
  }
  nlohmann::json document = {{"version", 1}, {"cookies", std::move(list)}};
  // The folder and the file hold session tokens: the owner alone reads them.
  PrivateFiles::writeAtomically(file_, document.dump());
}

// Takes no lock: it runs only from the constructor, before another thread can hold the jar.
void CookieJar::load() {
  if (file_.empty()) return;
  std::string bytes;
  if (!readFile(file_, bytes)) return;
  // With exceptions turned off, broken JSON gives a discarded value, which the is_object test
  // below rejects.
  auto document = nlohmann::json::parse(bytes, nullptr, false);
  if (!document.is_object() || !document.contains("cookies") || !document["cookies"].is_array()) {
    log("cookie file " + file_.string() + " is damaged; starting with no cookies");
    return;
  }
  const double now = clockNow();
  for (const auto& item : document["cookies"]) {
    if (!item.is_object()) continue;
    HTTPCookie c;
    // Name, value, domain and expiry are required; the rest have defaults. A missing or wrongly
    // typed field costs only its own entry, and the others still load.
    try {
      c.name = item.at("name").get<std::string>();
      c.value = item.at("value").get<std::string>();
      c.domain = item.at("domain").get<std::string>();
      // The default is the narrower choice: without the field, the cookie goes to its exact host
      // alone.
      c.hostOnly = item.value("hostOnly", true);
      c.path = item.value("path", std::string("/"));
      c.secure = item.value("secure", false);
      c.httpOnly = item.value("httpOnly", false);
      c.expires = item.at("expires").get<double>();
      c.created = item.value("created", now);
    } catch (const nlohmann::json::exception&) {
      continue;
    }
    if (c.name.empty() || c.domain.empty() || *c.expires <= now) continue;
    // Not added to session_, which starts empty at each launch.
    cookies_.push_back(std::move(c));
  }
}

}  // namespace platform
