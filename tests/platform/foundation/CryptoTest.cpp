/*
 * Checks the crypto functions against published vectors, round trips, malformed input and
 * signatures made by the openssl command-line tool. Most tests walk a table of cases, with
 * SCOPED_TRACE naming the row that failed, and compare raw bytes through two small helpers that
 * turn hex or text into Bytes. Decoders and the signer report refusal as a result that tests
 * false, which stays distinct from a valid but empty one. The signing tests share one set of
 * generated keys and a log sink that fills a global list, which must be cleared before each check
 * that reads it.
 */
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "support/OpenSSLKeys.h"

namespace crypto = platform::crypto;
using crypto::Bytes;

namespace {

// Reads two digits at a time in either letter case, so "85E8" gives 0x85, 0xE8. An odd last digit
// is dropped, and a pair such as "zz" makes std::stoi throw, so the vectors must be well formed.
Bytes fromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Copies the text byte for byte, embedded zeros included, with no terminator added.
Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace

// ---- digests

TEST(Crypto, Md5MatchesTheReferenceVectors) {
  constexpr std::string_view kEightyDigits =
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  struct Case {
    std::string_view input;
    std::string_view digest;
  };
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {kEightyDigits, "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(crypto::md5HexLower(c.input), c.digest);
    std::string upper(c.digest);
    // The cast to unsigned char comes first because std::toupper is undefined for negative values
    // other than EOF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(crypto::md5HexUpper(c.input), upper);
    EXPECT_EQ(crypto::md5(c.input), fromHex(c.digest));
  }
  // Bytes, not text: an embedded zero byte counts.
  EXPECT_EQ(crypto::md5HexLower(Bytes{'a', 0, 'b'}), crypto::md5HexLower(std::string("a\0b", 3)));
  // The explicit length 3 keeps the zero and the b; built from the literal alone, the string would
  // end at "a" and the two digests would agree.
  EXPECT_NE(crypto::md5HexLower(std::string("a\0b", 3)), crypto::md5HexLower("a"));
}

TEST(Crypto, Sha1MatchesTheStandardsVectors) {
  EXPECT_EQ(crypto::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(crypto::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(crypto::sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(crypto::sha1("abc"), fromHex("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

// ---- DES

TEST(Crypto, DesEncryptsTheClassicBlocks) {
  struct Case {
    std::string_view key, plain, cipher;
  };
  const std::vector<Case> cases = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // "Now is t"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const Bytes cipher = crypto::desEcbEncrypt(fromHex(c.plain), fromHex(c.key));
    // A whole block of plain text gains a whole block of padding.
    ASSERT_EQ(cipher.size(), 16u);
    // ECB encrypts each block on its own, so the first eight bytes are the plain DES result for
    // the vector and the other eight are the encrypted padding. The true argument asks for
    // upper-case digits, as in the table.
    EXPECT_EQ(crypto::hexString(Bytes(cipher.begin(), cipher.begin() + 8), true), c.cipher);
    EXPECT_EQ(crypto::desEcbDecrypt(cipher, fromHex(c.key)), fromHex(c.plain));
  }
}

TEST(Crypto, DesPadsEveryLengthAndRoundTrips) {
  const std::string key = "k3y-8byt";
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 100u}) {
    SCOPED_TRACE(length);
    const std::string plain(length, 'x');
    const Bytes cipher = crypto::desEcbEncrypt(plain, key);
    // Padding adds one to eight bytes, never none: 7 bytes become 8, 8 become 16 and 100 become
    // (12 + 1) * 8 = 104.
    EXPECT_EQ(cipher.size(), (length / 8 + 1) * 8);
    EXPECT_EQ(crypto::desEcbDecrypt(cipher, key), bytes(plain));
  }
}

TEST(Crypto, DesKeysAreCutOrZeroPaddedToEightBytes) {
  const std::string plain = "校园卡 0042";
  EXPECT_EQ(crypto::desEcbEncrypt(plain, "abc"),
            crypto::desEcbEncrypt(plain, Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0}));
  // Only the first eight bytes of a longer key count. The inequality below picks its keys with the
  // parity bit in mind: '8' is 0x38 and '0' is 0x30, which differ in a bit DES does use, whereas
  // '8' and '9' would differ in the lowest bit alone.
  EXPECT_EQ(crypto::desEcbEncrypt(plain, "12345678-and-more"),
            crypto::desEcbEncrypt(plain, "12345678"));
  // (Each key byte's lowest bit is parity, which DES ignores.)
  EXPECT_NE(crypto::desEcbEncrypt(plain, "12345678"), crypto::desEcbEncrypt(plain, "12345670"));
  EXPECT_EQ(crypto::desEcbDecrypt(crypto::desEcbEncrypt(plain, ""), ""), bytes(plain));
}

TEST(Crypto, DesDecryptionRefusesMalformedCipherText) {
  const std::string key = "k3y-8byt";
  // One block encrypted, then cut so that its padding is what we choose: the
  // first block of a two-block cipher text decrypts to the plain block alone.
  auto firstBlockOf = [&](Bytes plainBlock) {
    // plainBlock must be exactly eight bytes. Encryption then adds a separate padding block, and
    // the resize drops it, leaving the last bytes of plainBlock to be read as padding.
    Bytes cipher = crypto::desEcbEncrypt(plainBlock, key);
    cipher.resize(8);
    return cipher;
  };
  struct Case {
    const char* what;
    Bytes cipher;
  };
  // Five bytes pad to a single block of eight, so the rows below that drop or add a byte give
  // lengths of 7 and 9.
  const Bytes good = crypto::desEcbEncrypt("hello", key);
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not whole blocks", Bytes(good.begin(), good.end() - 1)},
      {"one byte more",
       [&] {
         Bytes b = good;
         b.push_back(0);
         return b;
       }()},
      {"padding byte zero", firstBlockOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 0})},
      {"padding byte over 8", firstBlockOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 9})},
      {"padding bytes differ", firstBlockOf({'A', 'B', 'C', 'D', 'E', 'F', 1, 2})},
      {"padding longer than the text", firstBlockOf({1, 2, 3, 4, 5, 6, 7, 8})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(crypto::desEcbDecrypt(c.cipher, key));
  }
  // The fixture is sound: an untouched cut with valid padding decrypts.
  EXPECT_EQ(crypto::desEcbDecrypt(firstBlockOf({'A', 'B', 'C', 'D', 'E', 'F', 2, 2}), key),
            bytes("ABCDEF"));
}

// ---- Base64

TEST(Crypto, Base64EncodesTheRfcVectors) {
  struct Case {
    std::string_view plain, encoded;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(crypto::base64Encode(c.plain), c.encoded);
    EXPECT_EQ(crypto::base64Decode(c.encoded), bytes(c.plain));
  }
  // Every byte value, and the alphabet's last two symbols.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(crypto::base64Decode(crypto::base64Encode(all)), all);
  // The bits of 0xfb, 0xff split into 62, 63 and, filled up with two zero bits, 60, which are '+',
  // '/' and '8'; one '=' completes the group of four.
  EXPECT_EQ(crypto::base64Encode(Bytes{0xfb, 0xff}), "+/8=");
}

TEST(Crypto, Base64BreaksLinesBetweenButNotAfter) {
  struct Case {
    std::size_t bytes;
    int lineLength;
    std::string_view separator;
    std::vector<std::size_t> lines;  // lengths of the lines
  };
  // Three bytes make four symbols, rounded up to whole groups: 49 bytes give 17 groups, or 68
  // symbols, split as 64 + 4. 200 bytes give 67 groups, or 268 symbols, split as 3 * 76 + 40.
  const std::vector<Case> cases = {
      {48, 64, "\r\n", {64}},  // exactly one full line: no separator at all
      {49, 64, "\r\n", {64, 4}},
      {100, 64, "\r\n", {64, 64, 8}},
      {57, 76, "\r\n", {76}},
      {58, 76, "\n", {76, 4}},  // the line-feed-only option
      {200, 76, "\r\n", {76, 76, 76, 40}},
      {200, 0, "\r\n", {268}},  // no line length: one line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, lines of " + std::to_string(c.lineLength));
    const Bytes data(c.bytes, 0xA5);
    const std::string encoded = crypto::base64Encode(data, c.lineLength, c.separator);
    std::vector<std::size_t> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = encoded.find(c.separator, start)) != std::string::npos;
         start = at + c.separator.size()) {
      lines.push_back(at - start);
    }
    // What follows the last separator is a line too. If the encoder ended its output with a
    // separator, this would add a length of 0, such as {64, 0} for 48 bytes, and the comparison
    // would fail.
    lines.push_back(encoded.size() - start);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(crypto::base64Decode(encoded), data);
  }
}

TEST(Crypto, Base64DecodingSkipsWhiteSpaceAndRefusesJunk) {
  struct Case {
    std::string_view text;
    // Holds nullopt where decoding must be refused; an empty text here means a successful decode
    // to no bytes.
    std::optional<std::string_view> plain;
  };
  // Padding may be left out entirely but not in part: "Zg" and "Zg==" both hold one byte, while
  // "Zg=" is refused. A lone symbol carries six bits, too few for a byte, so a length of 4n + 1
  // symbols is refused as well.
  const std::vector<Case> cases = {
      {"Zm9v\r\nYmFy", "foobar"},
      {" Zm9v YmE=\n", "fooba"},
      {"Zm\t9v\nYg", "foob"},  // missing padding
      {"Zm8", "fo"},
      {"Zg", "f"},
      {"Zm9vYg=\n=", "foob"},
      {"", ""},
      {"\r\n", ""},
      {"Zm9v!", std::nullopt},
      {"Zm9-", std::nullopt},  // URL-safe alphabet
      {"Zm9_", std::nullopt},
      {"Zg=x", std::nullopt},  // data after padding
      {"Zg==Zm8=", std::nullopt},
      {"Z", std::nullopt},  // a lone symbol holds no whole byte
      {"Zm9vY", std::nullopt},
      {"Zg=", std::nullopt},  // padding that stops short
      {"Zg===", std::nullopt},
      {"Zm9v=", std::nullopt},
      {"====", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto decoded = crypto::base64Decode(c.text);
    if (c.plain) {
      EXPECT_EQ(decoded, bytes(*c.plain));
    } else {
      EXPECT_FALSE(decoded);
    }
  }
  // The length of 5 keeps the zero byte in the view. Without it the view would end at "Zm9v",
  // which decodes.
  EXPECT_FALSE(crypto::base64Decode(std::string_view("Zm9v\0", 5)));
}

// ---- UUID

TEST(Crypto, WipeZeroesASecretBeforeEmptyingIt) {
  std::string secret = "a key of more than fifteen bytes, off the small buffer";
  // Pointer and size are taken before the wipe, since size() is zero afterwards and the pointer
  // shows whether the string still has the same buffer.
  const char* bytes = secret.data();
  const std::size_t size = secret.size();
  platform::crypto::wipe(secret);
  EXPECT_TRUE(secret.empty());
  // The buffer is still the string's own: its old bytes must be zero.
  EXPECT_EQ(secret.data(), bytes);
  EXPECT_EQ(std::string(bytes, size), std::string(size, '\0'));
}

TEST(Crypto, UuidsAreRandomVersion4InUpperCase) {
  // The fixed 4 is the version digit, and [89AB] is the digit whose top two bits are the variant,
  // 10. regex_match must cover the whole string, so extra characters fail.
  const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string uuid = crypto::uuidString();
    EXPECT_TRUE(std::regex_match(uuid, shape)) << uuid;
    seen.insert(uuid);
  }
  // The set drops duplicates, so 64 entries mean that no two of the UUIDs were equal.
  EXPECT_EQ(seen.size(), 64u);
}

// ---- RSA signing

namespace {

std::vector<std::string> gCryptoLogLines;
void recordCryptoLog(std::string_view line) {
  // Stores a copy, because the view need not outlive the call.
  gCryptoLogLines.emplace_back(line);
}

std::string readText(const std::filesystem::path& path) {
  std::string text;
  // An EXPECT, since gtest's fatal assertions work only in functions returning void. After a
  // failed read the caller still gets a string and goes on.
  EXPECT_TRUE(platform::readFile(path, text)) << path;
  return text;
}

// Keys and reference signatures come from the openssl command-line tool, so
// the signatures are checked against an independent signer.
class RsaSigning : public testing::Test {
 protected:
  // Runs once for the suite, so the tests share one set of keys. The steps are chained with &&, so
  // the first failure stops the rest. pkcs1.pem and pkcs8.pem hold the same RSA key, which lets
  // one reference signature serve for both.
  static void SetUpTestSuite() {
    keys_.make("talvenor-rsa",
               "openssl genrsa -traditional -out pkcs1.pem 2048"
               " && openssl pkcs8 -topk8 -nocrypt -in pkcs1.pem -out pkcs8.pem"
               " && openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem"
               " && openssl pkcs8 -topk8 -v2 aes-128-cbc -passout pass:secret -in pkcs1.pem"
               "    -out encrypted.pem"
               " && printf 'partner=\"2088\"&subject=\"饭卡充值\"&total_fee=\"0.01\"' > message.txt"
               " && openssl dgst -sha1 -sign pkcs1.pem -out message.sig message.txt");
  }
  static void TearDownTestSuite() { keys_.remove(); }
  void SetUp() override {
    // A missing tool skips the test, but a tool that is present and fails to make the keys is an
    // error.
    if (keys_.toolMissing()) GTEST_SKIP() << "the openssl command-line tool is not available";
    ASSERT_TRUE(keys_.ready()) << "the openssl tool could not make the test keys in "
                               << keys_.folder();
    gCryptoLogLines.clear();
    platform::setLogSinkForTesting(recordCryptoLog);
  }
  // gtest calls this even when SetUp skipped or failed, so it must also work with no sink
  // installed.
  void TearDown() override { platform::setLogSinkForTesting(nullptr); }

  static std::filesystem::path path(const char* name) { return keys_.path(name); }

  static inline test_support::OpenSSLKeys keys_;
};

}  // namespace

TEST_F(RsaSigning, SignaturesMatchTheOpensslToolForBothKeyForms) {
  const std::string message = readText(path("message.txt"));
  const Bytes expected = bytes(readText(path("message.sig")));
  // An RSA signature is as long as the modulus: 2048 bits are 256 bytes.
  ASSERT_EQ(expected.size(), 256u);
  ASSERT_NE(readText(path("pkcs1.pem")).find("BEGIN RSA PRIVATE KEY"), std::string::npos);
  ASSERT_NE(readText(path("pkcs8.pem")).find("BEGIN PRIVATE KEY"), std::string::npos);

  for (const char* key : {"pkcs1.pem", "pkcs8.pem"}) {
    SCOPED_TRACE(key);
    // SHA-1 signing with PKCS#1 v1.5 padding uses no randomness, so the two signers must agree
    // byte for byte.
    EXPECT_EQ(crypto::rsaSha1Sign(readText(path(key)), message), expected);
    EXPECT_TRUE(crypto::isValidRsaPrivateKey(readText(path(key))));
  }
  // A different message gives a different signature.
  EXPECT_NE(crypto::rsaSha1Sign(readText(path("pkcs1.pem")), message + " "), expected);
  EXPECT_TRUE(gCryptoLogLines.empty());
}

TEST_F(RsaSigning, BadKeysFailCleanlyWithoutLoggingTheKey) {
  const std::string goodKey = readText(path("pkcs8.pem"));
  // The end line is put back, so the PEM frame looks whole and only the body is cut short.
  std::string truncated = goodKey.substr(0, goodKey.size() / 2) + "\n-----END PRIVATE KEY-----\n";
  std::string corrupted = goodKey;
  // Swaps in a different Base64 letter whatever stood there, so the text still decodes but the key
  // data has changed.
  corrupted[corrupted.size() / 2] = corrupted[corrupted.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string pem;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not a key", "hello"},
      {"truncated", truncated},
      {"corrupted", corrupted},
      {"not RSA", readText(path("ec.pem"))},
      // Refused, never prompting for a passphrase on the terminal.
      {"encrypted", readText(path("encrypted.pem"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the later check for a logged line cannot be met by an earlier
    // case.
    gCryptoLogLines.clear();
    EXPECT_FALSE(crypto::rsaSha1Sign(c.pem, "data"));
    EXPECT_FALSE(crypto::isValidRsaPrivateKey(c.pem));
    ASSERT_FALSE(gCryptoLogLines.empty());
    // No line of the key's body reaches the log.
    for (const std::string& line : gCryptoLogLines) {
      // The PKCS#8 header line takes 28 characters with its line feed, so offset 40 lies 12 into
      // the first body line and the 32 characters stay within it. "MII" is how the Base64 of a
      // long DER sequence starts, which also covers the encrypted key's different body.
      EXPECT_EQ(line.find(goodKey.substr(40, 32)), std::string::npos) << line;
      EXPECT_EQ(line.find("MII"), std::string::npos) << line;
    }
  }
}
