// The HTTP client's TLS set-up: the extra certificate authorities of the
// "trustedCAFile" setting, added to the store libcurl fills with the
// system's, and a note of what the certificate check saw of the server, for
// the log line of a failed exchange. The verification itself stays
// libcurl's and OpenSSL's.
//
// Ownership: the client holds the authorities (Options); each exchange holds
// its note, shared with the SSL context it was noted in. Thread: the
// exchange's.
#pragma once

#include <curl/curl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::httpclient {

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificates = std::vector<std::unique_ptr<X509, X509Free>>;

// The certificates of a PEM file; none (and a log line) when it cannot be
// read or holds none.
Certificates loadAuthorities(const std::string& path);

// What the certificate check saw of the server, for the log line of a
// failed exchange: the first certificate that failed and why, else the
// server's own certificate. Written and read on the thread of the exchange.
struct PeerNote {
  std::string subject;
  std::string issuer;
  std::string problem;
};
using PeerNoteHolder = std::shared_ptr<PeerNote>;

// What the SSL context callback of an exchange is handed: the client's
// extra authorities (none: the system's alone) and the exchange's note.
struct TLSSetUp {
  const Certificates* authorities = nullptr;
  PeerNoteHolder note;
};

// libcurl's SSL context callback (CURLOPT_SSL_CTX_FUNCTION), `user` the
// exchange's TLSSetUp: adds the extra authorities and lets the exchange note
// the server's certificates.
CURLcode setUpTLS(CURL*, void* sslContext, void* user);

}  // namespace platform::httpclient
