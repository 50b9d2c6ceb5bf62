// Why an exchange failed: its error code and its one log line, in plain
// words, naming the method and the address for the log (never a header,
// cookie or body).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/foundation/NSURL.h"
#include "platform/net/HTTPClientCore.h"

namespace platform {
namespace httpclient {

// A pure table from libcurl's result to the error code a caller sees; a result not listed,
// CURLE_OK included, becomes kUnknown. failureLine also asks it which results are TLS failures, so
// moving a code into or out of the kSecureConnectionFailed group changes the log's wording too.
long errorCodeFor(CURLcode result, bool tooLarge) {
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HTTPError::kUnsupportedURL;
    case CURLE_URL_MALFORMAT:
      return HTTPError::kBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HTTPError::kCannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return HTTPError::kCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
      return HTTPError::kTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
      return HTTPError::kHTTPTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
      return HTTPError::kDataLengthExceedsMaximum;
    // libcurl gives this result whenever a write callback takes fewer bytes than it was handed,
    // whatever the reason; only the flag tells a reply over the cap from another refusal.
    case CURLE_WRITE_ERROR:
      return tooLarge ? HTTPError::kDataLengthExceedsMaximum : HTTPError::kUnknown;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return HTTPError::kServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return HTTPError::kSecureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return HTTPError::kNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
      return HTTPError::kBadServerResponse;
    default:
      return HTTPError::kUnknown;
  }
}

}  // namespace httpclient

using namespace httpclient;

// Text that does not parse is replaced by a fixed phrase, not echoed, since it could still hold a
// password or a query.
std::string HTTPClient::addressForLog(std::string_view url) {
  const auto address = NSURL::URLWithString(url);
  return address ? address->stringForLog() : std::string("(not an address)");
}

// The order of the tests matters. The time-out comes first because `timedOut` is set apart from
// `result`, which need not say so; the size cap comes before the switch, where a write error would
// get only libcurl's general words.
std::string HTTPClient::Core::failureLine(const Transfer& t, CURLcode result, bool timedOut) const {
  std::string cause;
  // Adds what is known of the peer to `what`: the noted problem if there is one, else libcurl's
  // error buffer, then the subject and issuer when a subject was noted. With no note and an empty
  // buffer, `what` stands alone.
  auto certificate = [&t](std::string_view what) {
    const PeerNote note = t.tls.note ? *t.tls.note : PeerNote{};
    std::string text(what);
    if (!note.problem.empty()) {
      text += " (" + note.problem + ")";
    } else if (t.errorBuffer[0]) {
      text += std::string(" (") + t.errorBuffer + ")";
    }
    if (!note.subject.empty()) {
      text += ": subject \"" + note.subject + "\", issuer \"" + note.issuer + "\"";
    }
    return text;
  };
  if (timedOut || result == CURLE_OPERATION_TIMEDOUT) {
    char seconds[32];
    // %g drops trailing zeros: 60.0 gives "60" and 2.5 gives "2.5", where std::to_string would
    // give "60.000000".
    std::snprintf(seconds, sizeof seconds, "%g", t.out.timeOut);
    cause = std::string("time-out after ") + seconds + " s";
  } else if (result == CURLE_OK) {
    // The empty string means there is nothing to log: status 200 ends here, while 404 goes on to
    // "HTTP status 404".
    if (t.status < 400) return {};
    cause = "HTTP status " + std::to_string(t.status);
  } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    cause = "reply too large (over " + std::to_string(options.maxReplyBytes) + " bytes)";
  } else {
    // Must be a long, the type curl_easy_getinfo writes for this query. It stays 0 without a
    // handle, and the connect case then names no system error.
    long osError = 0;
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osError);
    switch (result) {
      case CURLE_COULDNT_RESOLVE_HOST:
        cause = "name not resolved";
        break;
      case CURLE_COULDNT_RESOLVE_PROXY:
        cause = "proxy name not resolved";
        break;
      case CURLE_COULDNT_CONNECT:
        if (osError == ECONNREFUSED) {
          cause = "connection refused";
        } else {
          cause = "cannot connect";
          if (osError) cause += std::string(": ") + std::strerror(static_cast<int>(osError));
        }
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
        cause = certificate("certificate not trusted");
        break;
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        cause = certificate("pinned key mismatch");
        break;
      case CURLE_SSL_CACERT_BADFILE:
        cause = "the trusted certificate authorities cannot be read";
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
        cause = "not an http or https address";
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        cause = "more than " + std::to_string(kMaxRedirects) + " redirects";
        break;
      case CURLE_GOT_NOTHING:
        cause = "connection closed with no reply";
        break;
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_PARTIAL_FILE:
        cause = "connection lost before the reply was complete";
        break;
      // Asking errorCodeFor spares a second list of TLS codes: CURLE_SSL_CIPHER, for one, gets the
      // certificate details here. Passing false loses nothing, as a reply over the cap was dealt
      // with above.
      default:
        // curl's own words for the code: they never carry the address's query.
        cause = errorCodeFor(result, false) == HTTPError::kSecureConnectionFailed
                    ? certificate("secure connection failed")
                    : std::string(curl_easy_strerror(result));
        break;
    }
  }
  // Built from the exchange's own copy of the request, so the network thread need not touch the
  // request object.
  return "exchange failed: " + t.out.method + " " + addressForLog(t.out.url) + ": " + cause;
}

}  // namespace platform
