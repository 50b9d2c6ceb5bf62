/*
 * Turns a numeric failure code into an HTTPError whose text is a fixed English sentence, with the
 * caller's detail added in brackets.
 */
#include "platform/net/HTTPError.h"

namespace platform {
namespace {

// Returns string literals, valid for the whole run and never to be freed.
const char* standardText(long code) {
  switch (code) {
    case HTTPError::kCancelled:
      return "The exchange was cancelled.";
    case HTTPError::kBadURL:
      return "The address is not valid.";
    case HTTPError::kTimedOut:
      return "The request timed out.";
    case HTTPError::kUnsupportedURL:
      return "The address uses a scheme other than http or https.";
    case HTTPError::kCannotFindHost:
      return "The server's name could not be resolved.";
    case HTTPError::kCannotConnectToHost:
      return "Could not connect to the server.";
    case HTTPError::kNetworkConnectionLost:
      return "The connection was lost before the reply was complete.";
    case HTTPError::kHTTPTooManyRedirects:
      return "Too many redirects.";
    case HTTPError::kBadServerResponse:
      return "The server sent a reply that could not be read.";
    case HTTPError::kDataLengthExceedsMaximum:
      return "The reply is larger than allowed.";
    case HTTPError::kSecureConnectionFailed:
      return "A secure connection to the server could not be made.";
    case HTTPError::kServerCertificateUntrusted:
      return "The server's certificate is not trusted.";
    // kUnknown has no case of its own, so -1 ends here with every unlisted number.
    default:
      return "The exchange failed.";
  }
}

}  // namespace

HTTPError HTTPError::withCode(long code, const std::string& detail) {
  // The domain keeps its default, kDomain; an unlisted code is still stored as given.
  HTTPError error;
  error.code = code;
  error.localizedDescription = standardText(code);
  // kTimedOut with "30 s" reads "The request timed out. (30 s)"; an empty detail adds no brackets.
  if (!detail.empty()) error.localizedDescription += " (" + detail + ")";
  return error;
}

}  // namespace platform
