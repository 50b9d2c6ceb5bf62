// The device identity: the DES cipher against vectors computed elsewhere,
// the "uuid" of a readable and an unreadable hardware address, and the key
// phrase, which is a deployment secret or else kept per installation.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/DESS.h"
#include "net/TLSecrets.h"
#include "net/TLUtil.h"
#include "net/UIDeviceTLCategory.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"

namespace {

using json = nlohmann::json;
using platform::Settings;

// 26 characters, as deployments have them; only "testkey1" is the DES key.
constexpr const char* kTestPhrase = "testkey1-for-the-test-only";

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

class DeviceIdentityTest : public testing::Test {
 protected:
  void SetUp() override {
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
    TLSecrets::resetForTesting();
    TLUtilResetDeviceCipherIdentifierForTesting();
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    TLSecrets::resetForTesting();
    TLUtilResetDeviceCipherIdentifierForTesting();
    Settings::setForTesting(json::object());
  }
  static void use(const std::string& interfaceName, const char* phrase = kTestPhrase) {
    json values = {{Settings::kNetworkInterface, interfaceName}};
    if (phrase) values[Settings::kDeviceKeyPhrase] = phrase;
    Settings::setForTesting(values);
  }
};

TEST_F(DeviceIdentityTest, CipherMatchesIndependentVectorsAndDeciphersBack) {
  // From `openssl enc -des-ecb` (legacy provider) with the key "testkey1".
  struct Case {
    const char* plain;
    const char* base64;
  };
  for (const auto& c :
       {Case{"0A1B2C3D4E5F", "YZeBK/muDMBRTYIpJg9E7Q=="},
        Case{"000000000000", "yXQBxpFg8GDdWb+rP/2zKA=="}, Case{"", "FsO3KUzON6M="}}) {
    EXPECT_EQ(DESS::doEncryptWithString(c.plain, kTestPhrase), c.base64) << c.plain;
    EXPECT_EQ(DESS::doDecryptWithString(c.base64, kTestPhrase), c.plain) << c.plain;
  }
}

TEST_F(DeviceIdentityTest, DecipheringRefusesMalformedPaddingAndInput) {
  // A block enciphered without padding: its plain text ends in 'H', no padding byte.
  const auto bare = DESS::doCipher(DESS::ByteView("ABCDEFGH"), DESS::ByteView("testkey1"),
                                   DESS::Operation::Encrypt, DESS::kECBMode);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->size(), 8u);
  int status = 0;
  EXPECT_EQ(DESS::doCipher(DESS::ByteView(*bare), DESS::ByteView("testkey1"),
                           DESS::Operation::Decrypt, DESS::kECBMode, &status),
            std::nullopt);
  EXPECT_EQ(status, DESS::kDecodeError);
  EXPECT_EQ(DESS::doDecryptWithString("not base64!", kTestPhrase), std::nullopt);
  EXPECT_EQ(DESS::doCipherWithAction("AAAA", "testkey1", DESS::Operation::Decrypt), "ALIGNMENT");
}

TEST_F(DeviceIdentityTest, ReadableAddressGivesAStableTwentyFourCharacterIdentifier) {
  use("lo");  // the loopback's link-level address is all zeros
  EXPECT_EQ(UIDeviceTLCategory::macaddress(), "000000000000");
  const std::string uuid = TLUtil.deviceCipherIdentifier();
  EXPECT_EQ(uuid, "yXQBxpFg8GDdWb+rP/2zKA==");
  EXPECT_EQ(DESS::doDecryptWithString(uuid, kTestPhrase), "000000000000");

  use("lo", "otherkey-for-the-test-only");
  EXPECT_EQ(TLUtil.deviceCipherIdentifier(), uuid) << "kept for the process";
  EXPECT_EQ(TLUtil.sharedDeviceCipherIdentifier(), uuid);
  EXPECT_EQ(UIDeviceTLCategory::uniqueGlobalDeviceIdentifier(),
            TLUtil.md5HexUpper(json("000000000000")));
}

TEST_F(DeviceIdentityTest, UnreadableAddressGivesOnePaddingBlock) {
  use("nosuchif0");
  testing::internal::CaptureStdout();
  EXPECT_EQ(UIDeviceTLCategory::macaddress(), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error\n");
  testing::internal::CaptureStdout();
  const std::string uuid = UIDeviceTLCategory::desUniqueGlobalDeviceIdentifier();
  EXPECT_EQ(UIDeviceTLCategory::uniqueDeviceIdentifier(), std::nullopt);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(uuid, "FsO3KUzON6M=");
}

TEST_F(DeviceIdentityTest, TheIdentifierIsEncipheredUnderExactlyTheKeyWithACleanLog) {
  // The same cipher text as the whole phrase gave, since only its first 8
  // bytes ever were the key; but no complaint about the key's size.
  for (const char* phrase : {kTestPhrase, "testkey1"}) {
    SCOPED_TRACE(phrase);
    logLines().clear();
    TLUtilResetDeviceCipherIdentifierForTesting();
    use("lo", phrase);
    EXPECT_EQ(UIDeviceTLCategory::desUniqueGlobalDeviceIdentifier(), "yXQBxpFg8GDdWb+rP/2zKA==");
    EXPECT_EQ(TLUtil.deviceCipherIdentifier(), "yXQBxpFg8GDdWb+rP/2zKA==");
    EXPECT_EQ(logLines(), std::vector<std::string>{});
  }
}

TEST_F(DeviceIdentityTest, DiagnosticsNameTheProblemButNeverTheKey) {
  // The cipher itself still says when it is handed a key of the wrong size.
  EXPECT_EQ(DESS::doEncryptWithString("000000000000", kTestPhrase), "yXQBxpFg8GDdWb+rP/2zKA==");
  EXPECT_NE(std::find(logLines().begin(), logLines().end(), "Disjoint choices for key size."),
            logLines().end())
      << "a 26-character phrase is not an 8-byte key";
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("testkey1"), std::string::npos) << line;
  }
}

TEST_F(DeviceIdentityTest, WithoutAConfiguredPhraseOneIsKeptPerInstallation) {
  use("lo", nullptr);
  const std::string phrase = TLSecrets::deviceKeyPhrase();
  EXPECT_EQ(phrase.size(), TLSecrets::kKeyPhraseLength);
  EXPECT_EQ(TLSecrets::deviceKeyPhrase(), phrase);
  TLSecrets::resetForTesting();
  EXPECT_EQ(TLSecrets::deviceKeyPhrase(), phrase) << "read back from the keychain";
  // The keychain writes behind the caller; its end at exit leaves the file.
  const std::string salt = TLSecrets::listDigestSalt();
  platform::endSharedObjects();
  TLSecrets::resetForTesting();
  EXPECT_EQ(TLSecrets::deviceKeyPhrase(), phrase) << "read back from the keychain's file";
  EXPECT_EQ(TLSecrets::listDigestSalt(), salt);
  EXPECT_EQ(TLSecrets::listDigestSalt().size(), TLSecrets::kSaltLength);
  EXPECT_NE(TLSecrets::listDigestSalt(), phrase.substr(0, TLSecrets::kSaltLength));

  platform::Keychain::resetForTesting();
  TLSecrets::resetForTesting();
  EXPECT_NE(TLSecrets::deviceKeyPhrase(), phrase) << "a new installation makes its own";
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find(phrase), std::string::npos) << line;
  }
}

TEST_F(DeviceIdentityTest, WithoutAKeychainThePhraseLastsForTheRun) {
  use("lo", nullptr);
  platform::Keychain::setFailureForTesting(true);
  const std::string phrase = TLSecrets::deviceKeyPhrase();
  EXPECT_EQ(phrase.size(), TLSecrets::kKeyPhraseLength);
  EXPECT_EQ(TLSecrets::deviceKeyPhrase(), phrase);
  platform::Keychain::setFailureForTesting(false);
}

TEST_F(DeviceIdentityTest, ShortConfiguredPhraseIsAStartUpError) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"abc", true}, {"1234567", true}, {"12345678", false}, {kTestPhrase, false}};
  for (const auto& [phrase, refused] : cases) {
    Settings::setForTesting({{Settings::kDeviceKeyPhrase, phrase}});
    const auto error = TLSecrets::configurationError();
    EXPECT_EQ(error.has_value(), refused) << phrase;
    if (error) {
      EXPECT_EQ(error->find(phrase), std::string::npos) << "the message hides the phrase";
    }
  }
  Settings::setForTesting(json::object());
  EXPECT_EQ(TLSecrets::configurationError(), std::nullopt) << "unset: a kept phrase is used";
}

}  // namespace
