// The payment stand-ins as the desktop shows them: the client checks the
// order's signature before anything, each shows its modal window over the
// screen on top and answers once, on the main loop, from the button picked;
// a "safepay" address answers a waiting order but settles nothing; the
// settlement listener hears every answer of the stand-in itself before the
// app does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/services/PaymentStandInSheet.h"
#include "platform/services/ServiceCallLog.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/PaymentResultURL.h"

namespace {

using nlohmann::json;
using StandInTexts = std::vector<std::string>;

// These exact bytes are what signedOrder signs, so any edit changes the signature. The tests also
// lean on single fields: the subject is the sheet's title, the fee of 30 its amount line, and
// CZ100 must stay out of the log.
constexpr const char* kOrderText =
    "partner=\"2088000000000001\"&seller_id=\"2088000000000001\"&out_trade_no=\"CZ100\""
    "&subject=\"Talvenor钱包充值\"&body=\"Talvenor钱包充值\"&total_fee=\"30\"";

// The private keys stay in memory as text, while the public key goes to disk because the client's
// setting names a file. All members empty means the keys could not be made.
struct KeyFiles {
  std::string privatePem, otherPrivatePem, publicFile;
};
const KeyFiles& keyFiles() {
  // Built on first use and kept for the whole run, so the slow 2048-bit key generation happens
  // once and not before every test.
  static const KeyFiles made = [] {
    KeyFiles k;
    const auto pair = platform::crypto::generateRsaKeyPair(2048);
    const auto other = platform::crypto::generateRsaKeyPair(2048);
    // Returning the empty struct leaves publicFile empty, which SetUp turns into a failure before
    // a test body runs.
    if (!pair || !other) return k;
    const auto dir = platform::AppFolders::ensure(platform::AppFolders::tmp() / "stand-in-keys");
    k.privatePem = pair->privateKeyPem;
    k.otherPrivatePem = other->privateKeyPem;
    k.publicFile = (dir / "public.pem").string();
    // Just the first pair's public key is written, so an order signed with otherPrivatePem can
    // never verify against it.
    platform::writeFileAtomically(k.publicFile, pair->publicKeyPem);
    return k;
  }();
  return made;
}

// The order text signed with `pem`, in the service's format.
std::string signedOrder(const std::string& pem, const char* signType = "RSA") {
  // The result is dereferenced below, so pem has to be a usable private key. Only kOrderText is
  // signed; the sign and sign_type fields are appended afterwards.
  const auto signature = platform::crypto::rsaSha1Sign(pem, kOrderText);
  std::string escaped;
  // The three base64 characters that are not letters or digits are percent-escaped. A 2048-bit
  // signature has 256 bytes, which is 85 groups of three and one byte over, so the base64 ends in
  // "==" and the field in %3D%3D.
  for (char c : platform::crypto::base64Encode(*signature)) {
    if (c == '+')
      escaped += "%2B";
    else if (c == '/')
      escaped += "%2F";
    else if (c == '=')
      escaped += "%3D";
    else
      escaped += c;
  }
  // signType changes this last field and nothing else. With "DSA" the signature itself is still
  // good, so a refusal can come from the type alone.
  return std::string(kOrderText) + "&sign=\"" + escaped + "\"&sign_type=\"" + signType + "\"";
}

// Walks depth first, a view before its subviews, so the texts come in tree order and the tests can
// compare the whole list.
void collectTexts(const UIView& view, StandInTexts& texts) {
  if (const auto* label = dynamic_cast<const UILabel*>(&view)) texts.push_back(label->text());
  for (const auto& sub : view.subviews()) collectTexts(*sub, texts);
}

// Searches the descendants depth first, not the view itself. The first view with the id ends the
// search: if it is no button, the cast gives null even when a later one would match.
std::shared_ptr<UIButton> buttonWithId(const UIView& view, const std::string& id) {
  for (const auto& sub : view.subviews()) {
    if (sub->accessibilityIdentifier() == id) return std::dynamic_pointer_cast<UIButton>(sub);
    if (auto found = buttonWithId(*sub, id)) return found;
  }
  return nullptr;
}

class PaymentStandInsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the keys
    // without checking them.
    ASSERT_FALSE(keyFiles().publicFile.empty());
    // Names the public key that matches privatePem, so orders signed with that key verify unless a
    // test replaces the setting.
    platform::Settings::setForTesting(
        {{OutsidePaymentClient::kPublicKeyFileSetting, keyFiles().publicFile}});
    log.clear();
    // The line is only a view, so it is copied into a string. The lambda captures nothing, which
    // works because log is static; being static it also outlives one test, hence the clear before.
    platform::setLogSinkForTesting([](std::string_view line) { log.emplace_back(line); });
    window = UIView::make<UIWindow>();
    // payOrder takes no controller, so this key window's root is the screen it finds to present
    // over. sheet() looks there too.
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  // The clients outlive the test, and the listeners capture test locals by reference, so they have
  // to be removed before the next test makes a payment. The log sink and the settings are global
  // as well and are put back for the same reason.
  void TearDown() override {
    OutsidePaymentClient::shared()->setSettlementListener(nullptr);
    BankCardPaymentPlugin::shared()->setSettlementListener(nullptr);
    platform::setLogSinkForTesting(nullptr);
    platform::Settings::setForTesting(json::object());
  }
  // Null when root presents nothing or some other controller, so it serves both as the check that
  // a sheet is up and as the handle to it. It looks only at what root itself presents.
  std::shared_ptr<PaymentStandInSheet> sheet() const {
    return std::dynamic_pointer_cast<PaymentStandInSheet>(root->presentedViewController());
  }
  // Runs the main loop until it reports itself idle, so queued answers and running animations are
  // done before a test looks at the outcome.
  void runLoop() {
    platform::RunLoop::main().runUntil([] { return platform::RunLoop::main().isIdle(); }, 5);
  }

  std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
  std::shared_ptr<UIWindow> window;
  static inline StandInTexts log;
};

TEST_F(PaymentStandInsTest, ASignedOrderShowsItsSheetAndEachButtonAnswersOnce) {
  struct Case {
    const char* id;
    const char* status;
  } cases[] = {{PaymentStandInSheet::kPaidId, "9000"},
               {PaymentStandInSheet::kCancelId, "6001"},
               {PaymentStandInSheet::kFailId, "4000"}};
  const std::string order = signedOrder(keyFiles().privatePem);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    StandInTexts heard;
    auto client = OutsidePaymentClient::shared();
    // Set anew on each pass because it captures that pass's list. The app's callback writes to the
    // same list, which is how the order of the two, settlement first, gets checked.
    client->setSettlementListener([&](const std::string& settled, const std::string& status) {
      EXPECT_EQ(settled, order);
      heard.push_back("settled " + status);
    });
    client->payOrder(order, "Talvenor", [&](const json& result) {
      heard.push_back("app " + result["resultStatus"].get<std::string>());
    });
    // No loop pass has run yet: the sheet has to be up by the time payOrder returns.
    ASSERT_TRUE(sheet());
    StandInTexts texts;
    collectTexts(*sheet()->view(), texts);
    // The order's subject becomes the title and total_fee="30" the amount line, followed by the
    // titles of the three buttons.
    EXPECT_EQ(texts, (StandInTexts{"Talvenor钱包充值", "金额：30 元", "支付成功", "取消支付",
                                   "支付失败"}));
    const auto button = buttonWithId(*sheet()->view(), c.id);
    ASSERT_TRUE(button);
    runLoop();
    EXPECT_TRUE(heard.empty()) << "nothing before the user picks";
    // The button is held by its own pointer, so the second tap reaches it even once the sheet is
    // on its way out. Two taps must still give one answer.
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    runLoop();
    EXPECT_EQ(heard,
              (StandInTexts{std::string("settled ") + c.status, std::string("app ") + c.status}));
    EXPECT_FALSE(sheet()) << "the sheet goes with the answer";
    EXPECT_FALSE(client->hasPendingOrderForTesting());
  }
}

TEST_F(PaymentStandInsTest, AnOrderThatDoesNotVerifyIsRefusedOnTheLoopWithoutAWindow) {
  struct Case {
    const char* name;
    std::string order;
    std::string publicKeyFile;
  } cases[] = {
      {"another key", signedOrder(keyFiles().otherPrivatePem), keyFiles().publicFile},
      {"sign type not RSA", signedOrder(keyFiles().privatePem, "DSA"), keyFiles().publicFile},
      {"no signature", kOrderText, keyFiles().publicFile},
      {"text changed after signing",
       [] {
         std::string changed = signedOrder(keyFiles().privatePem);
         // The quotes make the match hit the fee's value alone. The signature stays the one made
         // for 30 while the text now says 31.
         changed.replace(changed.find("\"30\""), 4, "\"31\"");
         return changed;
       }(),
       keyFiles().publicFile},
      {"no public key", signedOrder(keyFiles().privatePem), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the setting made in SetUp; an empty path is the case without a public key.
    platform::Settings::setForTesting(
        {{OutsidePaymentClient::kPublicKeyFileSetting, c.publicKeyFile}});
    // Cleared for each case, so the one line counted below is this case's refusal.
    log.clear();
    StandInTexts heard;
    OutsidePaymentClient::shared()->payOrder(c.order, "Talvenor", [&](const json& result) {
      heard.push_back(result["resultStatus"].get<std::string>());
    });
    EXPECT_TRUE(heard.empty()) << "never inside payOrder";
    EXPECT_FALSE(sheet());
    runLoop();
    EXPECT_EQ(heard, StandInTexts{"4000"});
    ASSERT_EQ(log.size(), 1u);
    // The refusal may be logged, but not the order: neither a field name nor the trade number may
    // show up in the line.
    EXPECT_EQ(log[0].find("out_trade_no"), std::string::npos);
    EXPECT_EQ(log[0].find("CZ100"), std::string::npos);
  }
}

TEST_F(PaymentStandInsTest, ASafepayAddressAnswersTheWaitingOrderOnceThenGoesToTheFallback) {
  auto client = OutsidePaymentClient::shared();
  StandInTexts heard;
  // Any program can open the address: what it claims is no settlement.
  client->setSettlementListener(
      [&](const std::string&, const std::string& status) { heard.push_back("settled " + status); });
  client->payOrder(signedOrder(keyFiles().privatePem), "Talvenor", [&](const json& result) {
    heard.push_back("order " + result["resultStatus"].get<std::string>());
  });
  const std::string url =
      platform::paymentResultURL("talvenor", "safepay", {{"resultStatus", "9000"}});
  auto fallback = [&](const json& result) {
    heard.push_back("fallback " + result["resultStatus"].get<std::string>());
  };
  // Both calls return true because the host matches. The first uses up the waiting order and
  // answers its own callback; the second finds none waiting and goes to the fallback. No "settled"
  // entry appears, so the listener was passed over.
  EXPECT_TRUE(client->processOrderWithPaymentResult(url, fallback));
  EXPECT_TRUE(client->processOrderWithPaymentResult(url, fallback));
  EXPECT_EQ(heard, (StandInTexts{"order 9000", "fallback 9000"}));
  EXPECT_FALSE(sheet());
}

TEST_F(PaymentStandInsTest, APluginSheetShowsOverItsPresenterAndALaterPaymentReplacesIt) {
  auto plugin = BankCardPaymentPlugin::shared();
  StandInTexts heard;
  plugin->setSettlementListener([&](const std::string& trade, const std::string& result) {
    heard.push_back("settled " + trade + " " + result);
  });
  plugin->startPay("TN1", BankCardPaymentPlugin::kModeProduction, root,
                   [&](const std::string& result) { heard.push_back("first " + result); });
  ASSERT_TRUE(sheet());
  // Holding the first sheet keeps its address in use, so the comparison below can't be fooled by a
  // new sheet placed at the same address.
  const auto first = sheet();
  // The new payment takes the place of the waiting one, whose callback is dropped without an
  // answer.
  plugin->startPay("TN2", BankCardPaymentPlugin::kModeProduction, root,
                   [&](const std::string& result) { heard.push_back("second " + result); });
  ASSERT_TRUE(sheet());
  EXPECT_NE(sheet(), first);
  StandInTexts texts;
  collectTexts(*sheet()->view(), texts);
  EXPECT_EQ(texts, (StandInTexts{"银行卡支付", "交易号：TN2", "支付成功", "取消支付", "支付失败"}));
  buttonWithId(*sheet()->view(), PaymentStandInSheet::kCancelId)
      ->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  runLoop();
  // One list takes the listener and both callbacks, so it shows the order of the answers as well
  // as the silence of the first payment.
  EXPECT_EQ(heard, (StandInTexts{"settled TN2 cancel", "second cancel"}))
      << "the first never answers";
  EXPECT_FALSE(sheet());

  struct Pick {
    const char* id;
    const char* result;
  } picks[] = {{PaymentStandInSheet::kPaidId, "success"}, {PaymentStandInSheet::kFailId, "fail"}};
  for (const auto& p : picks) {
    heard.clear();
    plugin->startPay("TN9", BankCardPaymentPlugin::kModeProduction, root,
                     [&](const std::string& result) { heard.push_back(result); });
    ASSERT_TRUE(sheet());
    buttonWithId(*sheet()->view(), p.id)
        ->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    // No loop pass runs after the tap, so the plugin has to answer within the tap itself. The next
    // pass then starts a payment straight away and must still get a sheet.
    EXPECT_EQ(heard, (StandInTexts{std::string("settled TN9 ") + p.result, p.result}));
  }

  // Without a presenter in a window, the payment waits for a fed result.
  plugin->startPay("TN3", BankCardPaymentPlugin::kModeProduction,
                   std::make_shared<UIViewController>(),
                   [&](const std::string& result) { heard.push_back("third " + result); });
  EXPECT_FALSE(sheet());
  // True shows that the payment is waiting although no sheet was shown.
  EXPECT_TRUE(plugin->finishPayForTesting("fail"));
  // Only the last entry is compared, since heard still holds what the final pick left there.
  EXPECT_EQ(heard.back(), "third fail");
}

TEST_F(PaymentStandInsTest,
       APaymentStartedWhileAScreenIsDismissedShowsItsSheetOverTheOneUncovered) {
  // As after a login: the login screen leaves, animated, and the payment that
  // waited for the login starts at once, before the dismissal has ended.
  for (const bool plugin : {false, true}) {
    SCOPED_TRACE(plugin ? "bank-card plugin" : "payment client");
    auto leaving = std::make_shared<UIViewController>();
    root->presentViewController(leaving, true);
    // Lets the presentation finish, so that leaving is fully up before it is dismissed.
    runLoop();
    ASSERT_EQ(root->presentedViewController(), leaving);
    leaving->dismissViewControllerAnimated(true);
    // The loop has not run since the dismissal began, so it is still under way; the test means
    // nothing unless this holds.
    ASSERT_TRUE(leaving->isBeingDismissed());
    StandInTexts heard;
    if (plugin) {
      // The plugin is handed the very controller that is leaving, while the payment client is
      // given none and has to find the screen itself.
      BankCardPaymentPlugin::shared()->startPay(
          "TN5", BankCardPaymentPlugin::kModeProduction, leaving,
          [&](const std::string& result) { heard.push_back(result); });
    } else {
      OutsidePaymentClient::shared()->payOrder(
          signedOrder(keyFiles().privatePem), "Talvenor",
          [&](const json& result) { heard.push_back(result["resultStatus"].get<std::string>()); });
    }
    // sheet() reads what root presents, so this passes only if leaving has given up that place and
    // the sheet has taken it.
    ASSERT_TRUE(sheet()) << "the sheet shows over the screen the dismissal uncovers";
    EXPECT_FALSE(leaving->presentingViewController()) << "the dismissal was brought to its end";
    buttonWithId(*sheet()->view(), PaymentStandInSheet::kPaidId)
        ->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    runLoop();
    EXPECT_EQ(heard, StandInTexts{plugin ? "success" : "9000"});
    EXPECT_FALSE(sheet());
  }
}

}  // namespace
