// CookieJar: the cookies servers have set, sent back by domain and path.
//
// A subset of RFC 6265 written for this app: Domain (host-only when absent),
// Path (the request's folder when absent), Secure, Max-Age over Expires,
// HttpOnly kept but not acted on. A Domain attribute must match the
// request's host and must not be a public suffix ("co.uk"; libpsl's list).
// Expires dates are read by libcurl's date parser; addresses by NSURL. Time
// is the run loop's clock, so tests expire cookies by advancing it.
//
// Cookies with an expiry are kept on disk (one JSON file, written atomically,
// readable by the owner only) and survive a restart; session cookies stay in
// memory. The jar also remembers which cookies arrived during this launch
// (sessionCookies()): the user manager keeps that list after a login. Cookie
// values are never logged.
//
// Ownership: shared. shared() is the process's jar (a platform::SharedObject;
// a new one loads the file again), used by every exchange of
// the shared HTTP client, stored at Library/Cookies/cookies.json. Thread:
// any; every function takes the jar's lock.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HTTPCookie.h"

namespace platform {

class CookieJar {
 public:
  // Limits against a server that floods the jar.
  static constexpr std::size_t kMaxCookiesPerDomain = 50;
  static constexpr std::size_t kMaxCookieBytes = 4096;

  static std::shared_ptr<CookieJar> shared();
  static std::filesystem::path defaultFile();

  // Loads the persistent cookies of `file` (none when it is missing or
  // damaged). An empty path keeps every cookie in memory only.
  explicit CookieJar(std::filesystem::path file);
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // Takes the Set-Cookie values of a reply from `url`. Cookies whose domain
  // does not fit the URL's host are refused; an expiry in the past deletes.
  void setCookiesFromResponse(std::string_view url, const std::vector<std::string>& setCookie);

  // The cookies to send to `url`, longest path first, and as one Cookie
  // header value ("a=1; b=2"; empty when there are none).
  std::vector<HTTPCookie> cookiesForURL(std::string_view url) const;
  std::string cookieHeaderForURL(std::string_view url) const;

  // Those received during this launch, and every live cookie.
  std::vector<HTTPCookie> sessionCookies() const;
  std::vector<HTTPCookie> cookiesForTesting() const;

  // Deletes the cookie in the same slot (name, domain, path).
  void deleteCookie(const HTTPCookie& cookie);
  // Deletes every cookie that would be sent to `host` (a host name, or a URL
  // whose host is taken), whatever its path; logout uses it.
  void clearCookiesForHost(std::string_view host);
  // Deletes every cookie received during this launch and empties that list.
  void clearSession();
  void removeAll();

 private:
  void dropExpiredLocked(double now) const;
  void eraseLocked(const HTTPCookie& cookie);
  void saveLocked() const;
  void load();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  // mutable: reading drops what has expired.
  mutable std::vector<HTTPCookie> cookies_;
  mutable std::vector<HTTPCookie> session_;
};

}  // namespace platform
