// HTTPError: why an HTTP exchange failed, as a domain, a code and a text for
// people.
//
// The codes are those of the phone's URL-loading errors, so code written
// against the phone (the request layer, the image downloader) compares with
// the same numbers; callers may make errors of their own in this domain too
// (the image downloader reports a refused status that way).
//
// Value type. Thread: any.
#pragma once

#include <string>

namespace platform {

struct HTTPError {
  static constexpr const char* kDomain = "NSURLErrorDomain";

  static constexpr long kUnknown = -1;
  static constexpr long kCancelled = -999;
  static constexpr long kBadURL = -1000;
  static constexpr long kTimedOut = -1001;
  // A scheme other than http and https, also as the target of a redirect.
  static constexpr long kUnsupportedURL = -1002;
  static constexpr long kCannotFindHost = -1003;
  static constexpr long kCannotConnectToHost = -1004;
  // The peer closed the connection before the reply was complete.
  static constexpr long kNetworkConnectionLost = -1005;
  static constexpr long kHTTPTooManyRedirects = -1007;
  static constexpr long kBadServerResponse = -1011;
  // The reply is larger than the client accepts (setting "maxReplyBytes").
  static constexpr long kDataLengthExceedsMaximum = -1103;
  // TLS could not be set up, or the server's key is not the pinned one.
  static constexpr long kSecureConnectionFailed = -1200;
  // The certificate chain or the host name did not verify.
  static constexpr long kServerCertificateUntrusted = -1202;

  std::string domain = kDomain;
  long code = kUnknown;
  std::string localizedDescription;

  // An error of this domain with the standard text for `code`, followed by
  // `detail` when given.
  static HTTPError withCode(long code, const std::string& detail = {});
};

}  // namespace platform
