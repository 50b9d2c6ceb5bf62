// The outside payment service's order text and its signature. Keys are made
// at run time with the openssl tool (none is kept in the repository), and
// the tool checks the signatures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PaymentsFixture.h"
#include "net/TLURICode.h"
#include "payments/MD5DataSigner.h"
#include "payments/Order.h"
#include "payments/RSADataSigner.h"
#include "payments/RSADataVerifier.h"
#include "platform/foundation/Crypto.h"
#include "support/OpenSSLKeys.h"

namespace payments_test {
namespace {

// The values the payment manager sets for a wallet top-up.
Order managersOrder() {
  Order order;
  order.partner = "2088000000000001";
  order.seller = "2088000000000001";
  order.tradeNO = "BH2026100001";
  order.productName = "Talvenor钱包充值";
  order.productDescription = "Talvenor钱包充值";
  order.amount = "30";
  order.notifyURL = "https://pay.example.edu/ugw-web/onlinePayBack";
  order.service = "mobile.securitypay.pay";
  order.paymentType = "1";
  order.inputCharset = "utf-8";
  order.itBPay = "30m";
  order.showUrl = "m.pay.example.com";
  return order;
}

TEST(Order, RendersSetFieldsInTheirOrderAndNothingElse) {
  Order none;
  EXPECT_EQ(none.description(), "");
  Order seller;
  seller.seller = "x";
  EXPECT_EQ(seller.description(), "&seller_id=\"x\"");
  Order empty;
  empty.partner = "p";
  empty.appID = "";
  EXPECT_EQ(empty.description(), "partner=\"p\"&app_id=\"\"");

  const std::string text = managersOrder().description();
  EXPECT_EQ(text,
            "partner=\"2088000000000001\"&seller_id=\"2088000000000001\""
            "&out_trade_no=\"BH2026100001\"&subject=\"Talvenor钱包充值\""
            "&body=\"Talvenor钱包充值\"&total_fee=\"30\""
            "&notify_url=\"https://pay.example.edu/ugw-web/onlinePayBack\""
            "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\""
            "&it_b_pay=\"30m\"&show_url=\"m.pay.example.com\"");
  EXPECT_TRUE(managersOrder().isSafeToSign());
}

TEST(Order, AValueThatWouldAddFieldsIsNotSafeToSign) {
  Order order = managersOrder();
  // An order id from a reply that closes its quotes and adds a price.
  order.tradeNO = "BH1\"&total_fee=\"0.01";
  const std::string text = order.description();
  EXPECT_NE(text.find("&total_fee=\"0.01\""), std::string::npos) << "rendered unchanged";
  EXPECT_FALSE(order.isSafeToSign());
  for (const char* value : {"a&b", "\"", "x\"y"}) {
    Order one;
    one.showUrl = value;
    EXPECT_FALSE(one.isSafeToSign()) << value;
  }
}

TEST(RSADataSigner, WrapsAOneLineKeyIn79CharacterLines) {
  const std::string key(848, 'A');
  std::string broken = key;
  broken.insert(100, "\r\n");
  broken.insert(500, "\n");
  for (const auto& given : {key, broken}) {
    const std::string pem = RSADataSigner::formatPrivateKey(given);
    std::vector<std::string> lines;
    std::istringstream in(pem);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.front(), "-----BEGIN PRIVATE KEY-----");
    for (std::size_t i = 1; i <= 10; ++i) EXPECT_EQ(lines[i], std::string(79, 'A'));
    EXPECT_EQ(lines[11], std::string(58, 'A'));
    EXPECT_EQ(lines.back(), "-----END PRIVATE KEY-----");
    EXPECT_EQ(pem.back(), '-') << "no line break after the end marker";
  }
  EXPECT_EQ(RSADataSigner::urlEncodedString("ab+/=="), "ab%2B%2F%3D%3D");
  EXPECT_EQ(RSADataSigner::urlEncodedString("Zz09"), "Zz09");
}

class RSASigning : public PaymentsTest {
 protected:
  static void SetUpTestSuite() {
    keys_.make("talvenor-pay",
               "openssl genrsa -out k1024.pem 1024"
               " && openssl pkcs8 -topk8 -nocrypt -in k1024.pem -outform DER -out k1024.der"
               " && openssl base64 -A -in k1024.der -out k1024.b64"
               " && openssl rsa -in k1024.pem -pubout -out k1024.pub"
               " && openssl genrsa -out k4096.pem 4096");
  }
  static void TearDownTestSuite() { keys_.remove(); }
  void SetUp() override {
    if (keys_.toolMissing()) GTEST_SKIP() << "the openssl command-line tool is not available";
    ASSERT_TRUE(keys_.ready()) << "the openssl tool could not make the test keys in "
                               << keys_.folder();
    PaymentsTest::SetUp();
  }
  static std::string path(const char* name) { return keys_.path(name).string(); }
  static std::string read(const char* name) {
    std::ifstream in(keys_.path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void write(const char* name, const std::string& bytes) {
    std::ofstream(keys_.path(name), std::ios::binary) << bytes;
  }
  static void useKeyFile(const std::string& file) {
    platform::Settings::setForTesting({{platform::Settings::kPaymentPrivateKeyFile, file}});
  }

  static inline test_support::OpenSSLKeys keys_;
};

TEST_F(RSASigning, SignsExactlyTheOrderTextWithTheDeploymentsKey) {
  const std::string text = managersOrder().description();
  // The service's one-line Base64 PKCS#8, as a file named by the setting.
  useKeyFile(path("k1024.b64"));
  const auto escaped = createOrderSigner().signString(text);
  ASSERT_TRUE(escaped);
  EXPECT_EQ(createOrderSigner().signString(text), escaped) << "PKCS#1 v1.5 is deterministic";
  const auto base64 = TLURICode::unescapeURIComponent(*escaped);
  ASSERT_TRUE(base64);
  EXPECT_EQ(base64->size(), 172u);
  EXPECT_EQ(escaped->find_first_of("+/="), std::string::npos);

  // The manager appends the signature; the tool checks it over exactly the
  // text before "&sign=".
  const std::string signedOrder = text + "&sign=\"" + *escaped + "\"&sign_type=\"RSA\"";
  write("order.txt", signedOrder.substr(0, signedOrder.find("&sign=")));
  const auto bytes = platform::crypto::base64Decode(*base64);
  ASSERT_TRUE(bytes);
  write("order.sig", std::string(bytes->begin(), bytes->end()));
  EXPECT_EQ(std::system(("openssl dgst -sha1 -verify '" + path("k1024.pub") + "' -signature '" +
                         path("order.sig") + "' '" + path("order.txt") + "' > /dev/null 2>&1")
                            .c_str()),
            0);

  // A PEM file signs the same, and a 4096-bit key signs with a longer signature.
  useKeyFile(path("k1024.pem"));
  EXPECT_EQ(createOrderSigner().signString(text), escaped);
  useKeyFile(path("k4096.pem"));
  const auto longer = createOrderSigner().signString(text);
  ASSERT_TRUE(longer);
  EXPECT_EQ(TLURICode::unescapeURIComponent(*longer)->size(), 684u);

  EXPECT_TRUE(logLines().empty());
  const std::string key = read("k1024.b64");
  EXPECT_FALSE(anywhere(key.substr(0, 40)) || anywhere(*escaped) || anywhere("out_trade_no"));
}

TEST_F(RSASigning, AMissingEmptyOrBrokenKeySignsNothingAndSaysSo) {
  write("empty.key", "");
  write("broken.key", read("k1024.b64").substr(0, 400));
  const std::string text = managersOrder().description();
  for (const std::string& file :
       {std::string(), path("missing.key"), path("empty.key"), path("broken.key")}) {
    SCOPED_TRACE(file);
    logLines().clear();
    useKeyFile(file);
    EXPECT_FALSE(createOrderSigner().signString(text));
    EXPECT_NE(std::find(logLines().begin(), logLines().end(),
                        "rsa_private read error : private key is NULL"),
              logLines().end());
  }
  EXPECT_FALSE(RSADataSigner("").signString(text));
}

TEST_F(RSASigning, TheVerifierAcceptsTheSignersSignatureAndRefusesAChangedOne) {
  const std::string text = managersOrder().description();
  useKeyFile(path("k1024.b64"));
  const auto escaped = createOrderSigner().signString(text);
  ASSERT_TRUE(escaped);
  const std::string signature = *TLURICode::unescapeURIComponent(*escaped);

  // The service hands the key as the Base64 of its SubjectPublicKeyInfo.
  std::string publicKey;
  std::istringstream pem(read("k1024.pub"));
  for (std::string line; std::getline(pem, line);) {
    if (line.rfind("-----", 0) != 0) publicKey += line;
  }
  const std::string wrapped = RSADataVerifier::formatPublicKey(publicKey);
  EXPECT_EQ(wrapped.substr(0, 27), "-----BEGIN PUBLIC KEY-----\n");
  EXPECT_EQ(wrapped.substr(27, 77), publicKey.substr(0, 76) + "\n");
  EXPECT_EQ(wrapped.substr(wrapped.size() - 25), "-----END PUBLIC KEY-----\n");

  const auto verifier = RSADataVerifier::initWithPublicKey(publicKey);
  EXPECT_EQ(verifier.algorithmName(), "RSA");
  EXPECT_TRUE(verifier.verifyString(text, signature));
  std::string changedText = text;
  changedText.replace(changedText.find("total_fee=\"30\""), 14, "total_fee=\"31\"");
  std::string changedSign = signature;
  changedSign[10] = changedSign[10] == 'A' ? 'B' : 'A';
  struct Refused {
    const char* what;
    std::string text, sign;
  } refused[] = {{"another amount", changedText, signature},
                 {"a changed signature", text, changedSign},
                 {"the percent-escaped form", text, *escaped},
                 {"no signature", text, ""},
                 {"not Base64", text, "!!!"}};
  for (const auto& r : refused) EXPECT_FALSE(verifier.verifyString(r.text, r.sign)) << r.what;
  EXPECT_FALSE(RSADataVerifier("").verifyString(text, signature));
  EXPECT_FALSE(rsaVerifyStringWithSign(text, signature, path("missing.pub")));

  EXPECT_EQ(dataFromBase64String("TWFu"), (platform::crypto::Bytes{'M', 'a', 'n'}));
  EXPECT_EQ(dataFromBase64String("TWE="), (platform::crypto::Bytes{'M', 'a'}));
  EXPECT_FALSE(dataFromBase64String("T*E="));

  const MD5DataSigner md5;
  EXPECT_EQ(md5.algorithmName(), "MD5");
  EXPECT_EQ(md5.signString(text), "");
}

}  // namespace
}  // namespace payments_test
