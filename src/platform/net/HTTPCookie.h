// HTTPCookie: one cookie as a server set it, after the jar has resolved its
// domain, path and expiry.
//
// Value type, made by the CookieJar. Thread: any.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct HTTPCookie {
  std::string name;
  std::string value;
  // Lower case, without a leading dot. With hostOnly the cookie goes back to
  // exactly this host; otherwise to it and every host below it.
  std::string domain;
  bool hostOnly = true;
  std::string path = "/";
  // Sent over https only.
  bool secure = false;
  // Kept as the server said; nothing in this app runs scripts against the jar.
  bool httpOnly = false;
  // Run-loop clock, seconds since 1970. A cookie without an expiry lives for
  // this launch only and is never written to disk.
  std::optional<double> expires;
  double created = 0;

  bool isSessionOnly() const { return !expires.has_value(); }
  // The same cookie slot: a later cookie with these three replaces it.
  bool sameSlot(const HTTPCookie& other) const {
    return name == other.name && domain == other.domain && path == other.path;
  }
};

}  // namespace platform
