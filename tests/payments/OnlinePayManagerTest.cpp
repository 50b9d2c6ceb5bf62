// The payment manager against the fake server and the payment stand-ins:
// what each payment type sends, which notification each reply or result
// gives (always naming its own order), and what never starts a payment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PaymentKeys.h"
#include "PaymentsFixture.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationController.h"
#include "payments/OnlinePayManager.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/services/ServiceCallLog.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/RechargeResultModelTestApi.h"
#include "support/VisibleOverlays.h"

namespace payments_test {
namespace {

// Every payment notification as it arrived.
class NotificationLog : public NSObject {
 public:
  // The entry keeps copies of the values, so it can be compared after the notification itself is
  // gone.
  struct Entry {
    std::string name;
    json object;  // the NSDictionary's value; null for none
    json userInfo;
  };
  // Kept apart from construction because weakSelf() needs the log to be owned by a shared_ptr
  // already; SetUp calls it once make_shared is done. One handler serves all six names and records
  // which one arrived.
  void listen() {
    for (const char* name : {kTLWalletPaySuccessNotification, kTLWalletPayFailedNotification,
                             kTLOnlinePaySuccessNotification, kTLOnlinePayCancelNotification,
                             kTLOnlinePayFailedNotification, kTLPaymentCouponMoneyNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(
          weakSelf(), name, [this](const NSNotification& note) {
            // valueOf gives null when the notification carries no dictionary, and the entry then
            // stores JSON null.
            const json* object = NSDictionary::valueOf(note.object());
            entries.push_back({note.name(), object ? *object : json(), note.userInfo()});
          });
    }
  }
  // Lets a test compare the whole sequence at once, so an extra notification fails it as well as a
  // missing one.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : entries) all.push_back(e.name);
    return all;
  }
  std::vector<Entry> entries;
};

const PaymentTestKeys& keys() {
  return paymentTestKeys();
}

// Tests drive the shared manager through pay() and read the outcome from notes, the fake server's
// requests, or the call lists of the payment client and plugin. Those objects are shared, so tests
// mostly compare counts taken before and after a payment instead of absolute ones.
class OnlinePayManagerTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    notes->listen();
  }
  void useOnlineSettings(const std::string& keyFile) {
    useSettings(onlinePaymentSettings(keyFile));
  }
  // The amount is fixed at "30". A null password leaves the field unset instead of setting it
  // empty, which is how a payment without a password is tried.
  static std::shared_ptr<RechargeResultModel> order(const char* tradeNo, const char* orderId,
                                                    const char* tradeType = "2",
                                                    const char* password = "123456") {
    auto model = RechargeResultModel::model();
    model->setTradeNo(tradeNo);
    model->setOrderId(orderId);
    model->setMoney("30");
    model->setTradeType(tradeType);
    if (password) model->setPayPassword(password);
    return model;
  }
  using PayType = OnlinePayManager::PayType;
  // The controller name comes back in the notification as SUPERCONTROLLER, so a test can tell
  // which page a result belongs to.
  void pay(const std::shared_ptr<RechargeResultModel>& model, PayType type,
           const char* controller = "WalletRechargeResultViewController") {
    OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(model, type, controller);
  }
  // Stops as soon as at least count entries are there. Extra ones do not fail it, so callers
  // needing an exact number check the size afterwards.
  void waitForNotes(std::size_t count) {
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return notes->entries.size() >= count; }, 10));
  }
  // The text handed to the payment client, or "" when none was.
  static std::string orderHanded() {
    // Searches from the newest call backwards. The text begins after the 9 characters of
    // "payOrder(" and ends at the last ", ", since the order itself might contain one. For
    // "payOrder(abc, x)" the separator is at 12, so 12 - 9 = 3 characters, "abc", are taken.
    const auto& calls = OutsidePaymentClient::shared()->callsForTesting();
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
      if (call->starts_with("payOrder(")) return call->substr(9, call->rfind(", ") - 9);
    }
    return "";
  }

  std::shared_ptr<NotificationLog> notes = std::make_shared<NotificationLog>();
};

TEST_F(OnlinePayManagerTest, NoTradeNumberOrAnUnknownTypeDoesNothingAtAll) {
  // Gives an alert a window to appear in, so that finding none below means something.
  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  struct Case {
    const char* name;
    std::shared_ptr<RechargeResultModel> model;
    PayType type;
  };
  auto absent = order("", "BH1");
  // An absent trade number is a different state from an empty one, and both must be ignored.
  absent->setTradeNo(std::nullopt);
  const std::vector<Case> cases = {
      {"empty, wallet", order("", "BH1"), PayType::Wallet},
      {"empty, outside", order("", "BH1"), PayType::OutsideService},
      {"empty, bank card", order("", "BH1"), PayType::BankCard},
      {"absent, wallet", absent, PayType::Wallet},
      {"type 3", order("TN1", "BH1"), static_cast<PayType>(3)},
      {"type -1", order("TN1", "BH1"), static_cast<PayType>(-1)},
  };
  // The client and plugin are shared objects and may hold earlier calls, so only growth counts.
  const auto clientCalls = OutsidePaymentClient::shared()->callsForTesting().size();
  const auto pluginCalls = BankCardPaymentPlugin::shared()->callsForTesting().size();
  for (const auto& c : cases) pay(c.model, c.type);
  // Lets the loop run first, so that a late request or notification would be seen by the checks
  // for nothing.
  settle();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(notes->entries.empty());
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  EXPECT_EQ(OutsidePaymentClient::shared()->callsForTesting().size(), clientCalls);
  EXPECT_EQ(BankCardPaymentPlugin::shared()->callsForTesting().size(), pluginCalls);
}

TEST_F(OnlinePayManagerTest, WalletRepliesEachGiveTheirNotificationNamingTheOrder) {
  // The server takes the request and then drops the connection, so the client has no reply to
  // read.
  FakeServer::Reply dropped;
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  // Code "0" alone does not mean paid: with a non-empty errorMsg it is a failure. Success here
  // takes code "0" together with an empty or null errorMsg.
  const json refused = {{"code", "0"}, {"errorMsg", "余额不足"}};
  const json otherCode = {{"code", "1"}, {"errorMsg", "余额不足"}};
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    const char* notification;
    json object;
  } cases[] = {
      {"empty errorMsg",
       FakeServer::Reply::json(R"({"code":"0","errorMsg":""})"),
       kTLWalletPaySuccessNotification,
       {{"code", "0"}, {"errorMsg", ""}}},
      {"null errorMsg",
       FakeServer::Reply::json(R"({"code":"0","errorMsg":null})"),
       kTLWalletPaySuccessNotification,
       {{"code", "0"}, {"errorMsg", nullptr}}},
      {"refused", FakeServer::Reply::json(refused.dump()), kTLWalletPayFailedNotification, refused},
      {"another code", FakeServer::Reply::json(otherCode.dump()), kTLWalletPayFailedNotification,
       otherCode},
      {"transport failure",
       dropped,
       kTLWalletPayFailedNotification,
       {{"errorMsg", "网络不通，请稍后再试"}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round has its own id, BH100001 to BH100005, so a notification carrying the previous
    // order's id cannot pass.
    const std::string orderId = "BH10000" + std::to_string(++n);
    server.reply("submitItemOrder", c.reply);
    const auto before = notes->entries.size();
    pay(order("TN1", orderId.c_str()), PayType::Wallet, "RechargeResultViewController");
    waitForNotes(before + 1);
    ASSERT_EQ(notes->entries.size(), before + 1);
    const auto& note = notes->entries.back();
    EXPECT_EQ(note.name, c.notification);
    // The object is the server's reply unchanged, down to a null errorMsg. Only the dropped
    // connection differs: there it holds a message made on the client side.
    EXPECT_EQ(note.object, c.object);
    EXPECT_EQ(note.userInfo,
              json({{"orderId", orderId}, {"SUPERCONTROLLER", "RechargeResultViewController"}}));
  }
}

TEST_F(OnlinePayManagerTest, WalletTagFollowsTheTradeTypeAndThePasswordLeavesOnlyHashed) {
  // The order of the steps matters. Type "7" has no tag of its own: at first it sends "(null)",
  // and after type "2" it sends the tag that "2" left in the manager. Types "1" and "3" then show
  // that a known type replaces the old tag.
  struct Step {
    const char* tradeType;
    const char* location;
  } steps[] = {{"7", "(null)"},
               {"2", "bath_submitOrder$value$"},
               {"7", "bath_submitOrder$value$"},
               {"1", "market_paySubmit$value$"},
               {"3", "canteen_submit$value$"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.tradeType);
    server.reply("submitItemOrder", R"({"code":"0"})");
    const auto model = order("TN1", "BH1", s.tradeType);
    const auto before = server.requestCount();
    pay(model, PayType::Wallet);
    ASSERT_TRUE(waitForRequests(before + 1));
    const auto sent = server.requests().back().bodyJSON();
    EXPECT_EQ(sent["location"], s.location);
    // This is the upper-case MD5 of "123456", the digits order() sets by default.
    EXPECT_EQ(sent["payPassword"], "E1DB6F0379E148A24BE84916D1457BD0");
    // The order holds the text "30", but the request carries a number.
    EXPECT_EQ(sent["amount"], 30);
    // The wallet payment goes out as pay type "1", not as the page's number for it.
    EXPECT_EQ(sent["payType"], "1");
    EXPECT_FALSE(RechargeResultModelTestApi(*model).hasPayPassword())
        << "the plain digits stay on the order";
  }
  // All five replies must be in before the next part, or a late one could be taken for the result
  // of the payment without a password.
  waitForNotes(std::size(steps));

  // A later payment without a password reuses nothing of the one before.
  const auto before = server.requestCount();
  // The null password reaches the manager as unset. Had the hash from the previous round been
  // kept, a request would go out; instead the payment fails without one.
  pay(order("TN2", "BH2", "2", nullptr), PayType::Wallet);
  waitForNotes(std::size(steps) + 1);
  EXPECT_EQ(server.requestCount(), before);
  EXPECT_EQ(notes->entries.back().name, kTLWalletPayFailedNotification);
  EXPECT_FALSE(anywhere("123456"));
}

// Adds the settings that signing an order needs. The base SetUp runs first, so the listener is in
// place before any payment, and a missing key file stops the test before its body.
class OnlinePaymentTest : public OnlinePayManagerTest {
 protected:
  void SetUp() override {
    OnlinePayManagerTest::SetUp();
    ASSERT_FALSE(keys().privateFile.empty());
    useOnlineSettings(keys().privateFile);
  }
};

TEST_F(OnlinePaymentTest, TheSignedOrderNamesTheOrderIdAndVerifiesWithThePublicKey) {
  pay(order("TN88", "BH77"), PayType::OutsideService);
  const std::string handed = orderHanded();
  // The signed part is everything before this marker. The marker is 7 characters long, so the
  // signature starts at at + 7 and runs to the next quote.
  const auto at = handed.find("&sign=\"");
  ASSERT_NE(at, std::string::npos) << handed;
  const std::string text = handed.substr(0, at);
  // out_trade_no carries the order id BH77, not the trade number TN88. The signature covers this
  // exact text, so a change in field order or quoting would also change what is signed.
  EXPECT_EQ(text,
            "partner=\"2088000000000001\"&seller_id=\"2088000000000001\"&out_trade_no=\"BH77\""
            "&subject=\"Talvenor钱包充值\"&body=\"Talvenor钱包充值\"&total_fee=\"30\""
            "&notify_url=\"https://notify.example.edu/ugw-web/onlinePayBack\""
            "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\""
            "&it_b_pay=\"30m\"&show_url=\"https://m.pay.example.com\"");
  EXPECT_TRUE(handed.ends_with("\"&sign_type=\"RSA\"")) << handed;
  const auto signature = handed.substr(at + 7, handed.find('"', at + 7) - at - 7);
  // Decoding undoes the sender's steps in reverse: percent-encoding was applied last because
  // base64 can contain "+", "/" and "=".
  const auto bytes = platform::crypto::base64Decode(platform::percentDecode(signature));
  ASSERT_TRUE(bytes);
  std::string publicKey;
  ASSERT_TRUE(platform::readFile(keys().publicFile, publicKey));
  // Checked against the text cut out above, which proves that the signature covers all the fields
  // before the marker and nothing after it.
  EXPECT_TRUE(platform::crypto::rsaSha1Verify(publicKey, text, *bytes));
  // The order stays open until the client reports a result.
  EXPECT_TRUE(OutsidePaymentClient::shared()->hasPendingOrderForTesting());
  EXPECT_FALSE(anywhere("out_trade_no")) << "no order text in the log";
}

TEST_F(OnlinePaymentTest, ClientResultsGiveTheirNotificationAndAPaidOneAsksForCoupons) {
  // The status may come as text or as a number, and both forms of 9000 count as paid. 6001 is a
  // cancel; the other status tried and a result with no status at all are failures.
  struct Case {
    const char* name;
    json result;
    const char* notification;
  } cases[] = {
      {"text 9000", {{"resultStatus", "9000"}}, kTLOnlinePaySuccessNotification},
      {"number 9000", {{"resultStatus", 9000}}, kTLOnlinePaySuccessNotification},
      {"6001", {{"resultStatus", "6001"}}, kTLOnlinePayCancelNotification},
      {"4000", {{"resultStatus", "4000"}}, kTLOnlinePayFailedNotification},
      {"empty", json::object(), kTLOnlinePayFailedNotification},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string orderId = "BH20000" + std::to_string(++n);
    server.reply("getTicketSuccess", R"({"code":"0","ticketItems":[]})");
    const auto requests = server.requestCount();
    const auto before = notes->entries.size();
    pay(order("TN1", orderId.c_str()), PayType::OutsideService,
        "WalletRechargeResultViewController");
    // The result is delivered before this call returns, so the count can be checked at once
    // without running the loop.
    ASSERT_TRUE(OutsidePaymentClient::shared()->finishOrderForTesting(c.result));
    ASSERT_EQ(notes->entries.size(), before + 1);
    EXPECT_EQ(notes->entries.back().name, c.notification);
    EXPECT_EQ(notes->entries.back().object,
              json({{"SUPERCONTROLLER", "WalletRechargeResultViewController"}}));
    EXPECT_EQ(notes->entries.back().userInfo["orderId"], orderId);
    // Converting one side to std::string compares the characters; comparing two const char* would
    // compare addresses.
    if (c.notification == std::string(kTLOnlinePaySuccessNotification)) {
      ASSERT_TRUE(waitForRequests(requests + 1));
      EXPECT_EQ(server.requests().back().functionId, "getTicketSuccess");
      EXPECT_EQ(server.requests().back().bodyJSON(), json({{"orderId", orderId}}));
    }
  }
  settle();
  // Two of the five results are paid, the text and the number 9000, and each asks once.
  EXPECT_EQ(server.requestCount(), 2u) << "only the paid ones ask for coupons";
  // The spelling has to match the logged line exactly.
  EXPECT_TRUE(anywhere("reslut = {\"resultStatus\":\"6001\"}"));
}

TEST_F(OnlinePaymentTest, PluginResultsStartOverTheCurrentNavigationAndReportUnderTheirOwnOrder) {
  // The plugin needs a controller to open over. This builds a running app whose window has the
  // navigation stack as its root, and that stack is what the plugin must be given below.
  const auto appDelegate = std::make_shared<TLAppDelegate>();
  UIApplication::sharedApplication()->setDelegate(appDelegate);
  UIApplication::sharedApplication()->launchWithOptions(json::object());
  auto delegate = TLAppDelegate::shared();
  auto root = std::make_shared<UIViewController>();
  auto stack = UINavigationController::initWithRootViewController<TLNavigationController>(root);
  delegate->window()->setRootViewController(stack);
  delegate->setRootVC(root);

  struct Case {
    const char* result;
    const char* notification;
  } cases[] = {{"success", kTLOnlinePaySuccessNotification},
               {"cancel", kTLOnlinePayCancelNotification},
               {"fail", kTLOnlinePayFailedNotification},
               {"", kTLOnlinePayFailedNotification}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    server.reply("getTicketSuccess", R"({"code":"0","ticketItems":null})");
    pay(order("TN300", "BH300"), PayType::BankCard, "WalletRechargeResultViewController");
    EXPECT_EQ(BankCardPaymentPlugin::shared()->callsForTesting().back(), "startPay(TN300, 00)");
    EXPECT_EQ(BankCardPaymentPlugin::shared()->presentingControllerForTesting(), stack);
    // A later wallet payment of another page does not take the result over.
    pay(order("TN301", "BH301"), PayType::Wallet, "BathRechargeResultViewController");
    // Counted after the wallet payment was sent. The plugin's result arrives inside
    // finishPayForTesting, while a wallet reply needs the loop to run, so exactly one entry is
    // added.
    const auto before = notes->entries.size();
    ASSERT_TRUE(BankCardPaymentPlugin::shared()->finishPayForTesting(c.result));
    ASSERT_EQ(notes->entries.size(), before + 1);
    EXPECT_EQ(notes->entries.back().name, c.notification);
    EXPECT_EQ(notes->entries.back().object,
              json({{"SUPERCONTROLLER", "WalletRechargeResultViewController"}}));
    EXPECT_EQ(notes->entries.back().userInfo["orderId"], "BH300");
  }
  // Four wallet payments, one per round, plus the single coupon query after "success" make five.
  ASSERT_TRUE(waitForRequests(5));
  const auto requests = server.requests();
  // The coupon query and the wallet requests may arrive in either order, so the list is searched
  // instead of looking at its last entry.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const auto& r) {
                            return r.functionId == "getTicketSuccess" &&
                                   r.bodyJSON() == json({{"orderId", "BH300"}});
                          }),
            1);
}

TEST_F(OnlinePaymentTest, OnlyANonEmptyCouponListIsAnnounced) {
  // The extra braces make ticketItems an array holding one object; with one pair fewer it would be
  // the object itself.
  const json earned = {{"code", "0"}, {"ticketItems", {{{"money", 500}}}}};
  struct Case {
    const char* name;
    std::string reply;
    // The refused case has a coupon in its list but code "1", so the list counts only when the
    // code is "0" as well.
    bool announced;
  } cases[] = {{"empty", R"({"code":"0","ticketItems":[]})", false},
               {"null", R"({"code":"0","ticketItems":null})", false},
               {"refused", R"({"code":"1","ticketItems":[{"money":500}]})", false},
               {"earned", earned.dump(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("getTicketSuccess", c.reply);
    const auto before = notes->entries.size();
    const auto requests = server.requestCount();
    pay(order("TN1", "BH1"), PayType::OutsideService);
    OutsidePaymentClient::shared()->finishOrderWithStatusForTesting("9000");
    // The query goes out in every round, because each payment succeeds; only the reply decides
    // what follows.
    ASSERT_TRUE(waitForRequests(requests + 1));
    // Gives an unwanted coupon notification time to arrive before the count.
    settle();
    // One entry is the payment's own success; the announcement, when there is one, comes second.
    ASSERT_EQ(notes->entries.size(), before + (c.announced ? 2 : 1));
    if (c.announced) {
      EXPECT_EQ(notes->entries.back().name, kTLPaymentCouponMoneyNotification);
      EXPECT_EQ(notes->entries.back().object, earned);
    }
  }
}

TEST_F(OnlinePaymentTest, PaymentsThatCannotStartReportAFailure) {
  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  struct Case {
    const char* name;
    json settings;
    const char* orderId;
    // An alert appears only when a needed setting is empty. A key that cannot be loaded or an
    // order id with forbidden characters fails without one.
    bool alert;
  } cases[] = {
      {"no partner", {{platform::Settings::kPaymentPartner, ""}}, "BH1", true},
      {"no key", {{platform::Settings::kPaymentPrivateKeyFile, ""}}, "BH1", true},
      {"no notification server", {{platform::Settings::kPayNotifyServerURL, ""}}, "BH1", true},
      {"key that does not load",
       {{platform::Settings::kPaymentPrivateKeyFile, keys().publicFile}},
       "BH1",
       false},
      {"quote in the order id", json::object(), "BH1\"&total_fee=\"0.01", false},
      {"ampersand in the order id", json::object(), "BH1&x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from complete settings and update() overwrites just the keys the case
    // names, so one thing is wrong at a time.
    json more = {{platform::Settings::kPaymentPartner, "2088000000000001"},
                 {platform::Settings::kPaymentPrivateKeyFile, keys().privateFile},
                 {platform::Settings::kPayNotifyServerURL, "https://notify.example.edu"}};
    more.update(c.settings);
    useSettings(more);
    const auto alerts = visibleOverlaysOfType<UIAlertView>().size();
    const auto clientCalls = OutsidePaymentClient::shared()->callsForTesting().size();
    const auto before = notes->entries.size();
    pay(order("TN1", c.orderId), PayType::OutsideService);
    // No waiting here: these failures are reported before pay() returns.
    ASSERT_EQ(notes->entries.size(), before + 1);
    EXPECT_EQ(notes->entries.back().name, kTLOnlinePayFailedNotification);
    EXPECT_EQ(notes->entries.back().userInfo["orderId"], c.orderId);
    EXPECT_EQ(visibleOverlaysOfType<UIAlertView>().size(), alerts + (c.alert ? 1 : 0));
    if (c.alert) {
      const auto alert = visibleOverlaysOfType<UIAlertView>().back();
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), "缺少partner或者seller或者私钥。");
      EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    }
    // The client is not called at all, so no unsigned or badly formed order reaches it.
    EXPECT_EQ(OutsidePaymentClient::shared()->callsForTesting().size(), clientCalls);
  }
}

TEST_F(OnlinePaymentTest, AnOrderSignedWithAnotherKeyEndsAsAFailure) {
  // Replaces the key set in SetUp. This one loads and signs normally, so the order does reach the
  // client, unlike the cases in the test before.
  useOnlineSettings(keys().otherPrivateFile);
  pay(order("TN1", "BH9"), PayType::OutsideService);
  EXPECT_TRUE(notes->entries.empty()) << "the client answers on the loop, not at once";
  // No result is fed in by the test; the failure comes from the client's own answer.
  waitForNotes(1);
  EXPECT_EQ(notes->names(), std::vector<std::string>{kTLOnlinePayFailedNotification});
  EXPECT_EQ(notes->entries[0].userInfo["orderId"], "BH9");
}

}  // namespace
}  // namespace payments_test

namespace payments_test {
namespace {

// The two bank-card roads no page takes: a trade number from "gettn", and
// one downloaded from an address.
TEST_F(OnlinePayManagerTest, ATradeNumberFromTheServerOrADownloadOpensThePlugin) {
  // The refusals below are shown as alerts, which need a window.
  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  auto& plugin = *BankCardPaymentPlugin::shared();
  auto manager = OnlinePayManager::sharedOnlinePayManager();
  server.reply("gettn", R"({"code":"0","result":{"resultCode":"0","code":0,"payMessage":"TN77"}})");
  // The argument has no effect on the amount: the request asks for 10, under the key "amout".
  manager->getBankCardPayInfoWithPayId("ignored");
  // Waits for the first call ever listed, so this relies on the plugin's list being empty when the
  // test begins; the later steps compare counts instead.
  ASSERT_TRUE(
      platform::RunLoop::main().runUntil([&] { return !plugin.callsForTesting().empty(); }, 10));
  EXPECT_EQ(plugin.callsForTesting().back(), "startPay(TN77, 00)");
  EXPECT_EQ(lastBody()["amout"], 10);
  // From here the payment runs like any other bank-card one, and a cancel gives the usual
  // notification.
  ASSERT_TRUE(plugin.finishPayForTesting("cancel"));
  ASSERT_EQ(notes->names(), std::vector<std::string>{kTLOnlinePayCancelNotification});

  // In both replies the outer code and resultCode are "0", so the refusal lies deeper: an inner
  // code other than 0 shows the server's message, and a code of 0 with an empty trade number shows
  // a general one.
  struct Refusal {
    const char* reply;
    const char* message;
  } refusals[] = {
      {R"({"code":"0","result":{"resultCode":"0","code":1,"message":"暂不支持"}})", "暂不支持"},
      {R"({"code":"0","result":{"resultCode":"0","code":0,"payMessage":""}})", "未知错误"}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.reply);
    // Counted before the request, because the alert of the previous round may still be visible.
    const auto alerts = visibleOverlaysOfType<UIAlertView>().size();
    server.reply("gettn", r.reply);
    manager->getBankCardPayInfoWithPayId("");
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return visibleOverlaysOfType<UIAlertView>().size() > alerts; }, 10));
    EXPECT_EQ(visibleOverlaysOfType<UIAlertView>().back()->title(), "提示");
    EXPECT_EQ(visibleOverlaysOfType<UIAlertView>().back()->message(), r.message);
  }

  const auto calls = plugin.callsForTesting().size();
  // The 404 has a body that could pass for a trade number, so the status has to be checked before
  // the body is used.
  server.reply("tn-missing", FakeServer::Reply::withStatus(404, "TN-NOT"));
  manager->startNetWithURL(server.url("/pay/tn-missing"));
  // The download is plain text: the whole body is the trade number, with no JSON around it.
  FakeServer::Reply text;
  text.body = "TN88";
  text.contentType = "text/plain";
  server.reply("tn", text);
  manager->startNetWithURL(server.url("/pay/tn"));
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return plugin.callsForTesting().size() > calls; }, 10));
  EXPECT_EQ(plugin.callsForTesting().back(), "startPay(TN88, 00)");
  // Both downloads were started without waiting in between, so the refused one may finish last.
  // Running the loop on gives it the chance to make a second call, which the count would show.
  settle();
  EXPECT_EQ(plugin.callsForTesting().size(), calls + 1) << "a refused download pays nothing";
}

}  // namespace
}  // namespace payments_test
