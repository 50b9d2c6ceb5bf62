// Single DES is only reachable through the low-level DES_* functions: OpenSSL
// 3's default provider refuses it through EVP. They are deprecated there, so
// this file alone asks for the deprecated API.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "platform/foundation/Crypto.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace platform::crypto {
namespace {

// These deleters let unique_ptr free the OpenSSL objects on every early return below.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns an empty vector when the digest fails, so a result of no bytes means an error and not
// the digest of empty data.
Bytes digest(const EVP_MD* md, ByteView data) {
  Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1) {
    platform::log("crypto: digest failed");
    return {};
  }
  out.resize(length);
  return out;
}

// An OpenSSL error's reason, for the log; it never carries key material.
std::string opensslReason() {
  // Takes the newest entry, then empties this thread's error queue, so a later failure cannot
  // report a reason left over from this one.
  const unsigned long code = ERR_peek_last_error();
  const char* reason = code ? ERR_reason_error_string(code) : nullptr;
  ERR_clear_error();
  return reason ? reason : "no detail";
}

// Never prompt for a passphrase: an encrypted key is refused instead.
int noPassphrase(char*, int, int, void*) {
  return -1;
}

// Zeros in the block pad a short key: "abc" becomes 61 62 63 and five zero bytes, and bytes after
// the eighth are ignored. The unchecked call accepts keys with wrong parity or weak values, so any
// key gives a schedule. The caller wipes the schedule after use.
DES_key_schedule desSchedule(ByteView key) {
  DES_cblock block{};
  std::memcpy(block, key.data(), std::min<std::size_t>(key.size(), sizeof block));
  DES_key_schedule schedule;
  DES_set_key_unchecked(&block, &schedule);
  OPENSSL_cleanse(block, sizeof block);
  return schedule;
}

// Size must be a multiple of 8, which both callers ensure. Each block is copied out before its
// result is written, so in and out may be the same buffer, as in encryption.
void desBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t size,
               DES_key_schedule& schedule, int direction) {
  for (std::size_t offset = 0; offset < size; offset += 8) {
    DES_cblock input;
    DES_cblock output;
    std::memcpy(input, in + offset, 8);
    DES_ecb_encrypt(&input, &output, &schedule, direction);
    std::memcpy(out + offset, output, 8);
  }
}

// Parses, then checks the type, then the key's numbers, and returns null with a log line when one
// of these refuses the key. Source only names the key's origin in the log. The error queue is
// cleared first so that the logged reason comes from this key.
PkeyPtr readRsaKey(std::string_view pem, std::string_view source) {
  ERR_clear_error();
  // The BIO reads straight from the caller's text without copying it, and the explicit length
  // means the text needs no terminating zero.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  PkeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
  if (!key) {
    platform::log("crypto: no usable private key in " + std::string(source) + " (" +
                  opensslReason() + ")");
    return nullptr;
  }
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
    platform::log("crypto: the private key in " + std::string(source) + " is not an RSA key");
    return nullptr;
  }
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(
      EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // A key can parse well and still hold numbers that don't belong together; this check tests that
  // they fit.
  if (!ctx || EVP_PKEY_check(ctx.get()) != 1) {
    platform::log("crypto: the RSA key in " + std::string(source) + " fails the key check (" +
                  opensslReason() + ")");
    return nullptr;
  }
  return key;
}

// Signs in two calls: the first, with no output buffer, only asks how much room a signature may
// need, and the second writes it. A 2048-bit key gives 256 bytes.
std::optional<Bytes> signSha1(EVP_PKEY* key, ByteView data) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  std::size_t length = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &length, data.data(), data.size()) != 1) {
    platform::log("crypto: RSA-SHA1 signing failed (" + opensslReason() + ")");
    return std::nullopt;
  }
  Bytes signature(length);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, data.data(), data.size()) != 1) {
    platform::log("crypto: RSA-SHA1 signing failed (" + opensslReason() + ")");
    return std::nullopt;
  }
  // The second call sets length to the bytes really written, which may be fewer than the first
  // call allowed for.
  signature.resize(length);
  return signature;
}

}  // namespace

// The high four bits come first: 0x3F gives "3f", or "3F" in upper case.
std::string hexString(ByteView bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0F]);
  }
  return out;
}

// Every request's key is an MD5: through EVP each digest makes, sets up and
// frees a context of its own, which costs more than the digest of a
// request's text, so the plain function does it.
Bytes md5(ByteView data) {
  Bytes out(MD5_DIGEST_LENGTH);
  MD5(data.data(), data.size(), out.data());
  return out;
}
// The hex forms digest on the stack: only the text is made on the heap.
std::string md5HexLower(ByteView data) {
  std::array<std::uint8_t, MD5_DIGEST_LENGTH> digest;
  MD5(data.data(), data.size(), digest.data());
  return hexString(std::span<const std::uint8_t>(digest), false);
}
std::string md5HexUpper(ByteView data) {
  std::array<std::uint8_t, MD5_DIGEST_LENGTH> digest;
  MD5(data.data(), data.size(), digest.data());
  return hexString(std::span<const std::uint8_t>(digest), true);
}
// Fetched once: through EVP_sha1() each digest looks the implementation up
// again, which costs three times what the digest of a short text does (a
// password's thousands of rounds, on the main thread at a login).
namespace {
const EVP_MD* sha1Method() {
  // A static local is initialised once even with several threads, and others arriving meanwhile
  // wait for it. The fetched method is kept for the life of the process; if the fetch fails,
  // EVP_sha1 serves instead.
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return fetched ? fetched : EVP_sha1();
}
}  // namespace
Bytes sha1(ByteView data) {
  return digest(sha1Method(), data);
}
// A jthread joins when destroyed, so the caller must hold on to the result: dropping it at once
// would wait for the work on the calling thread.
std::jthread prepareInBackground() {
  return std::jthread([] { sha1Method(); });
}
std::string sha1Hex(ByteView data) {
  return hexString(sha1(data), false);
}

Bytes desEcbEncrypt(ByteView plain, ByteView key) {
  // Always 1 to 8, so decryption can rely on finding padding: 5 bytes of text gain three bytes of
  // 03, and 8 bytes gain a whole block of 08.
  const std::size_t padding = 8 - plain.size() % 8;
  Bytes buffer(plain.begin(), plain.end());
  buffer.insert(buffer.end(), padding, static_cast<std::uint8_t>(padding));
  DES_key_schedule schedule = desSchedule(key);
  desBlocks(buffer.data(), buffer.data(), buffer.size(), schedule, DES_ENCRYPT);
  OPENSSL_cleanse(&schedule, sizeof schedule);
  return buffer;
}

std::optional<Bytes> desEcbDecrypt(ByteView cipher, ByteView key) {
  // Beyond refusing partial blocks, this makes sure plain has a last byte to read as the padding
  // length.
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  Bytes plain(cipher.size());
  DES_key_schedule schedule = desSchedule(key);
  desBlocks(cipher.data(), plain.data(), cipher.size(), schedule, DES_DECRYPT);
  OPENSSL_cleanse(&schedule, sizeof schedule);
  const std::uint8_t padding = plain.back();
  if (padding == 0 || padding > 8) return std::nullopt;
  // Every padding byte must repeat the length: a final 03 needs two more 03 before it. Eight bytes
  // of 08 as the only block give an empty text, which is a valid result.
  for (std::size_t i = plain.size() - padding; i < plain.size(); ++i) {
    if (plain[i] != padding) return std::nullopt;
  }
  plain.resize(plain.size() - padding);
  return plain;
}

// Parses and checks the key anew at each call; none means either the key was refused or signing
// failed, and the log tells which.
std::optional<Bytes> rsaSha1Sign(std::string_view privateKeyPem, ByteView data) {
  PkeyPtr key = readRsaKey(privateKeyPem, "the given text");
  if (!key) return std::nullopt;
  return signSha1(key.get(), data);
}

bool isValidRsaPrivateKey(std::string_view privateKeyPem) {
  return readRsaKey(privateKeyPem, "the given text") != nullptr;
}

bool rsaSha1Verify(std::string_view publicKeyPem, ByteView data, ByteView signature) {
  ERR_clear_error();
  std::unique_ptr<BIO, BioFree> bio(
      BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
  PkeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key) {
    platform::log("crypto: no usable public key (" + opensslReason() + ")");
    return false;
  }
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
    platform::log("crypto: the public key is not an RSA key");
    return false;
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Compared with 1 because a mismatch gives 0 and other errors may give a negative number, which
  // would count as true on its own.
  const bool verified =
      ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
      EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) ==
          1;
  // A signature that doesn't match can leave entries in the error queue; they are dropped so that
  // later calls don't report them.
  ERR_clear_error();
  return verified;
}

std::optional<RsaKeyPair> generateRsaKeyPair(unsigned bits, const std::atomic<bool>* cancelled) {
  ERR_clear_error();
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(
      EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* made = nullptr;
  if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 &&
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), static_cast<int>(bits)) == 1) {
    if (cancelled) {
      // OpenSSL asks this callback at every step of the prime search; 0 stops it.
      EVP_PKEY_CTX_set_app_data(ctx.get(), const_cast<std::atomic<bool>*>(cancelled));
      // OpenSSL takes a plain function pointer, so the lambda can capture nothing and gets the
      // flag through the context's app data. The flag must outlive the generation.
      EVP_PKEY_CTX_set_cb(ctx.get(), [](EVP_PKEY_CTX* c) {
        return static_cast<std::atomic<bool>*>(EVP_PKEY_CTX_get_app_data(c))->load() ? 0 : 1;
      });
    }
    if (EVP_PKEY_keygen(ctx.get(), &made) != 1) made = nullptr;
  }
  PkeyPtr key(made);
  // Tested before the failure branch so that a cancelled search isn't logged as an error. A key
  // finished before the flag was seen is still returned.
  if (!key && cancelled && cancelled->load()) {
    ERR_clear_error();
    return std::nullopt;
  }
  // The private key's text goes to a BIO that uses OpenSSL's secure heap where one is set up; the
  // public key needs only ordinary memory.
  std::unique_ptr<BIO, BioFree> privateBio(BIO_new(BIO_s_secmem()));
  std::unique_ptr<BIO, BioFree> publicBio(BIO_new(BIO_s_mem()));
  if (!key || !privateBio || !publicBio ||
      PEM_write_bio_PKCS8PrivateKey(privateBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                    nullptr) != 1 ||
      PEM_write_bio_PUBKEY(publicBio.get(), key.get()) != 1) {
    platform::log("crypto: RSA key generation failed (" + opensslReason() + ")");
    return std::nullopt;
  }
  // The data pointer refers to the BIO's own buffer, which has no terminating zero, so the text is
  // copied by length while the BIO is still alive.
  const auto text = [](BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
  };
  return RsaKeyPair{text(privateBio.get()), text(publicBio.get())};
}

void wipe(std::string& secret) {
  // Must come before clear, which sets the size to zero and would leave nothing to overwrite.
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

std::string uuidString() {
  std::array<std::uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // Only a broken entropy source gets here; the OS generator still serves.
    ERR_clear_error();
    std::random_device device;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
  }
  // The upper half of byte 6 becomes 4 and the lower half stays random: A7 turns into 47.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Fixes the top two bits to 10, so the fourth group starts with 8, 9, A or B: FF turns into BF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string hex = hexString(std::span<const std::uint8_t>(bytes), true);
  // The 32 digits split into 8, 4, 4, 4 and 12, which with four hyphens makes 36 characters.
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' +
         hex.substr(16, 4) + '-' + hex.substr(20);
}

}  // namespace platform::crypto
