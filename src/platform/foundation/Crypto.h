// platform::crypto: the digests, ciphers and encodings the app's requests and
// payment signing use, on OpenSSL's libcrypto.
//
// Everything here is a free function over bytes; text arguments are taken as
// their UTF-8 bytes. Functions that can meet bad input (a wrong ciphertext,
// a bad key, junk in Base64) return std::optional and never throw.
//
// Thread: any.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;

// A read-only view of bytes that text and byte buffers both convert to, so
// each function needs a single signature.
class ByteView {
 public:
  ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  ByteView(const Bytes& bytes) : bytes_(bytes) {}
  ByteView(std::string_view text)
      : bytes_(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) {}
  ByteView(const std::string& text) : ByteView(std::string_view(text)) {}
  ByteView(const char* text) : ByteView(std::string_view(text)) {}

  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  auto begin() const { return bytes_.begin(); }
  auto end() const { return bytes_.end(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Hexadecimal text of bytes, two digits a byte.
std::string hexString(ByteView bytes, bool upperCase = false);

// MD5 (16 bytes) and SHA-1 (20 bytes).
Bytes md5(ByteView data);
std::string md5HexLower(ByteView data);
std::string md5HexUpper(ByteView data);
Bytes sha1(ByteView data);
std::string sha1Hex(ByteView data);

// Readies libcrypto on a thread of its own, called at the top of main beside
// libcurl's loading: its first use in a process (reading its configuration,
// starting its default provider, finding SHA-1, which every first request's
// device identifier digests) costs about half a millisecond to two, which
// would otherwise fall in the first request's frame. A digest asked for
// meanwhile waits for it; without it (tests, tools) the first one readies it.
std::jthread prepareInBackground();

// Single DES in ECB mode with PKCS#7 padding. The key's first 8 bytes are
// used; a shorter key is padded with zero bytes, as the phone's API reads a
// short key from a zeroed 8-byte buffer. Decryption gives none when the
// ciphertext is empty or not whole 8-byte blocks, or its padding is wrong.
Bytes desEcbEncrypt(ByteView plain, ByteView key);
std::optional<Bytes> desEcbDecrypt(ByteView cipher, ByteView key);

// Base64 in the standard alphabet with "=" padding. With a line length
// (64 or 76 on the phone), lines are joined by `lineSeparator`, "\r\n" as the
// phone does, with none after the last line.
std::string base64Encode(ByteView data, int lineLength = 0,
                         std::string_view lineSeparator = "\r\n");
// Lenient where text has been carried through mail or forms: spaces, tabs
// and line breaks anywhere are skipped, and missing padding is accepted.
// Anything else outside the alphabet, padding that is not at the end (or is
// too long), or a length no encoder makes gives none.
std::optional<Bytes> base64Decode(std::string_view text);

std::optional<Bytes> rsaSha1Sign(std::string_view privateKeyPem, ByteView data);
// Whether the PEM text holds an RSA private key that passes the key check.
bool isValidRsaPrivateKey(std::string_view privateKeyPem);

// Whether `signature` is the RSA PKCS#1 v1.5 signature over the SHA-1 of
// `data` by the key of the PEM public key (SubjectPublicKeyInfo, "BEGIN
// PUBLIC KEY"). False, with a log line, when the key cannot be read or is
// not RSA; false without one when the signature does not verify.
bool rsaSha1Verify(std::string_view publicKeyPem, ByteView data, ByteView signature);

// A fresh RSA key pair as PEM: the private key unencrypted PKCS#8, the public
// key SubjectPublicKeyInfo. None, with a log line, when generation fails.
// A search for primes takes a while (a tenth of a second to a second): when
// `cancelled` is given and turns true meanwhile, generation stops soon after
// and answers none without a log line.
struct RsaKeyPair {
  std::string privateKeyPem;
  std::string publicKeyPem;
};
std::optional<RsaKeyPair> generateRsaKeyPair(unsigned bits = 2048,
                                             const std::atomic<bool>* cancelled = nullptr);

// Overwrites the text's bytes with zeros in a way the compiler keeps, then
// empties it: for keys and passwords once they have been used.
void wipe(std::string& secret);

// A random (version 4) UUID as the phone prints it: 36 characters,
// upper-case hexadecimal, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuidString();

}  // namespace platform::crypto
