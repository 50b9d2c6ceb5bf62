#include "platform/net/HTTPClientTLS.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "platform/foundation/Log.h"

namespace platform::httpclient {
namespace {

std::string nameText(const X509_NAME* name) {
  if (!name) return "?";
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return "?";
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string text = length > 0 && data ? std::string(data, static_cast<std::size_t>(length)) : "?";
  BIO_free(bio);
  return text;
}

// The SSL context owns one reference to the exchange's note; the free
// function drops it with the context, which may outlive the exchange.
void freePeerNote(void*, void* pointer, CRYPTO_EX_DATA*, int, long, void*) {
  delete static_cast<PeerNoteHolder*>(pointer);
}

int peerNoteIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &freePeerNote);
  return index;
}

// Only looks: the verdict is OpenSSL's, passed on unchanged.
int notePeer(int verified, X509_STORE_CTX* store) {
  auto* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* holder =
      ssl ? static_cast<PeerNoteHolder*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), peerNoteIndex()))
          : nullptr;
  X509* certificate = X509_STORE_CTX_get_current_cert(store);
  if (!holder || !*holder || !certificate) return verified;
  PeerNote& note = **holder;
  if (!note.problem.empty()) return verified;  // the first failure tells most
  if (!verified) {
    note.problem = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
  } else if (X509_STORE_CTX_get_error_depth(store) != 0) {
    return verified;
  }
  note.subject = nameText(X509_get_subject_name(certificate));
  note.issuer = nameText(X509_get_issuer_name(certificate));
  return verified;
}

}  // namespace

Certificates loadAuthorities(const std::string& path) {
  Certificates out;
  BIO* bio = BIO_new_file(path.c_str(), "r");
  if (!bio) {
    log("trustedCAFile cannot be read: " + path);
    return out;
  }
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    out.emplace_back(certificate);
  }
  BIO_free(bio);
  ERR_clear_error();  // the end of the file reads as an error
  if (out.empty()) log("trustedCAFile holds no certificate: " + path);
  return out;
}

// Adds the extra authorities to the store curl has already filled with the
// system's and lets the exchange note the server's certificates; the
// verification itself stays curl's and OpenSSL's.
CURLcode setUpTLS(CURL*, void* sslContext, void* user) {
  auto* context = static_cast<SSL_CTX*>(sslContext);
  const auto& setUp = *static_cast<const TLSSetUp*>(user);
  if (setUp.authorities) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const auto& certificate : *setUp.authorities) {
      X509_STORE_add_cert(store, certificate.get());
    }
    ERR_clear_error();  // a certificate already in the store is not a failure
  }
  if (setUp.note && peerNoteIndex() >= 0) {
    auto holder = std::make_unique<PeerNoteHolder>(setUp.note);
    if (SSL_CTX_set_ex_data(context, peerNoteIndex(), holder.get()) == 1) {
      holder.release();  // owned by the context now
      SSL_CTX_set_verify(context, SSL_CTX_get_verify_mode(context), &notePeer);
    }
  }
  return CURLE_OK;
}

}  // namespace platform::httpclient
