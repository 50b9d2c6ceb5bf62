// NSURL: an address, parsed, normalised and resolved by libcurl's URL API.
//
// Every address the app opens, loads, resolves or logs goes through this
// type, so one parser decides what an address is. Two readings:
//
// - URLWithString(text) is the phone's strict reading: `text` must be a whole
//   address as it travels, with a scheme, and only characters an address
//   may carry (no blanks, control characters, bytes outside ASCII, nor any of
//   "<>\"\\^`{|}"). Servers' picture and download addresses, return
//   addresses and settings are read this way.
// - URLWithString(text, base) reads an address written in a page, as
//   browsers do, relative to `base`: blanks and control characters around it
//   are dropped, tabs and line breaks inside are dropped, blanks and non-ASCII
//   characters inside are percent-encoded, dot segments are removed; "?q" and
//   "#f" keep `base`'s path, "//host/x" takes `base`'s scheme, an address
//   with its own scheme stands alone.
//
// Parsed addresses are normalised: scheme and host in lower case, an
// international host name in its ASCII (punycode) form through libidn2
// (libcurl would convert through the process's locale, which is "C" here),
// the scheme's default port dropped, an empty path written "/". Addresses
// without "//" after their scheme ("mailto:", "about:blank", "javascript:")
// are kept as written, with no host. Percent-escapes are kept as written.
//
// Ownership: a value. Thread: any.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class NSURL {
 public:
  static std::optional<NSURL> URLWithString(std::string_view text);
  static std::optional<NSURL> URLWithString(std::string_view text, const NSURL& base);

  const std::string& absoluteString() const { return absolute_; }
  // Lower case.
  const std::string& scheme() const { return scheme_; }
  // Lower case ASCII, IPv6 addresses without brackets; empty when none.
  const std::string& host() const { return host_; }
  // Only when written and not the scheme's default.
  std::optional<int> port() const { return port_; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  bool hasCredentials() const { return !user_.empty() || !password_.empty(); }
  // Percent-escapes kept; for an address without "//", what follows the
  // scheme up to its query.
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  // http or https, with a host: what leaves the app and what the HTTP
  // client fetches.
  bool isWebAddress() const;
  bool isFileURL() const { return scheme_ == "file"; }
  // The file a file: address names, percent-escapes decoded.
  std::optional<std::string> fileSystemPath() const;

  NSURL URLByRemovingCredentials() const;
  // For log lines: no credentials, query or fragment, which may carry
  // secrets.
  std::string stringForLog() const;

  bool operator==(const NSURL& other) const { return absolute_ == other.absolute_; }

 private:
  NSURL() = default;
  friend struct NSURLParser;

  std::string absolute_;
  std::string scheme_;
  std::string host_;
  std::optional<int> port_;
  std::string user_;
  std::string password_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  // No "//" after the scheme: kept as written.
  bool opaque_ = false;
};
