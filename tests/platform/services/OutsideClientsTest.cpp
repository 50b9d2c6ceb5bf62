/*
 * Drives the clients for push, payment, bank-card payment, messaging and map services, and checks
 * both the text they log for a call and the callbacks they make. A test takes a client from
 * shared(), calls it as the app would, then feeds a result through a ForTesting hook or advances
 * the main run loop. The clients are shared objects: state and log last from one shared() to the
 * next until endSharedObjectForTesting ends the object. The logs are compared whole, so an extra
 * call on the same client breaks a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/services/MapKitClient.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/ServiceCallLog.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIViewController.h"
#include "support/PaymentResultURL.h"

namespace {

using Texts = std::vector<std::string>;

// Stands for the app's own delegate: it keeps the payload and then hands it to PushClient itself.
// That forwarding makes the single log entry the delegate test counts.
class RecordingAppDelegate : public UIApplicationDelegate {
 public:
  void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo) override {
    pushes.push_back(userInfo);
    PushClient::shared()->handleRemoteNotification(userInfo);
  }
  std::vector<nlohmann::json> pushes;
};

class OutsideClientsTest : public testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  static void resetAll() {}
};

}  // namespace

TEST_F(OutsideClientsTest, PushClientRecordsTheAppFramesCallsInOrder) {
  auto push = PushClient::shared();
  // The three flags are combined into one mask, which the log prints in decimal as 7.
  push->registerForRemoteNotificationTypes(PushNotificationTypeBadge | PushNotificationTypeSound |
                                           PushNotificationTypeAlert);
  push->startWithLaunchOptions(nlohmann::json{{"k", 1}});
  // The token is logged as two lowercase hex digits a byte, zeros kept: 0x0a, 0xff, 0x00 gives
  // 0aff00.
  push->registerDeviceToken({0x0a, 0xff, 0x00});
  push->handleRemoteNotification(nlohmann::json{{"aps", {{"alert", "hi"}}}});

  EXPECT_EQ(push->callsForTesting(),
            (Texts{"registerForRemoteNotificationTypes(7)", "startWithLaunchOptions({\"k\":1})",
                   "registerDeviceToken(0aff00)",
                   "handleRemoteNotification({\"aps\":{\"alert\":\"hi\"}})"}));
  // Registering through the client must also reach the application object, not just the client's
  // log.
  EXPECT_TRUE(UIApplication::sharedApplication()->hasRequestedRemoteNotifications());
}

TEST_F(OutsideClientsTest, SetAliasAnswersOnTheNextPassWithTheChosenCode) {
  struct Case {
    int code;
    std::string keptAlias;
  };
  // Code 0 keeps the alias and 6002 leaves it empty, while the callback is given "alice" in both
  // cases.
  for (const Case& c : {Case{0, "alice"}, Case{6002, ""}}) {
    // A fresh client for each case, so an alias kept under code 0 can't still be there when 6002
    // is checked.
    platform::endSharedObjectForTesting<PushClient>();
    auto push = PushClient::shared();
    push->setAliasResponseCodeForTesting(c.code);
    std::vector<std::pair<int, std::string>> answers;
    push->setAlias("alice",
                   [&](int code, const std::string& alias) { answers.emplace_back(code, alias); });
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    // Advancing by 0 runs the next pass without letting time go by: the answer has to be queued,
    // not timed.
    platform::RunLoop::main().advance(0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(c.code, std::string("alice")));
    EXPECT_EQ(push->aliasForTesting(), c.keptAlias);
  }
}

TEST_F(OutsideClientsTest, AnAliasAnswerForAResetClientIsDropped) {
  int answers = 0;
  PushClient::shared()->setAlias("bob", [&](int, const std::string&) { ++answers; });
  // The client ends while its answer is still queued. The loop then runs for longer than the alias
  // answer needs, so a count of 0 means it was dropped rather than late.
  platform::endSharedObjectForTesting<PushClient>();
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(answers, 0);
}

TEST_F(OutsideClientsTest, AFedPushReachesTheApplicationDelegate) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  UIApplication::sharedApplication()->setDelegate(delegate);
  const nlohmann::json payload{{"aps", {{"alert", "新消息"}}}, {"type", 3}};
  PushClient::receiveRemoteNotificationForTesting(payload);
  ASSERT_EQ(delegate->pushes.size(), 1u);
  EXPECT_EQ(delegate->pushes[0], payload);
  EXPECT_EQ(PushClient::shared()->callsForTesting().size(), 1u);
}

TEST_F(OutsideClientsTest, APaymentOrderHearsTheFedResultOnce) {
  auto pay = OutsidePaymentClient::shared();
  std::vector<nlohmann::json> results;
  pay->payOrder("partner=\"p\"&sign=\"s\"", "talvenor",
                [&](const nlohmann::json& r) { results.push_back(r); });
  EXPECT_EQ(pay->callsForTesting(), (Texts{"payOrder(partner=\"p\"&sign=\"s\", talvenor)"}));
  // The first status finds the waiting order and uses it up, so the second returns false and the
  // callback stays at one result. No loop pass runs in between, so what is heard is the fed
  // status.
  EXPECT_TRUE(pay->finishOrderWithStatusForTesting("9000"));
  EXPECT_FALSE(pay->finishOrderWithStatusForTesting("9000"));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["resultStatus"], "9000");
}

TEST_F(OutsideClientsTest, ResultAddressesAreAnsweredOnlyForTheirOwnHost) {
  struct Case {
    const char* host;
    bool paymentAnswers;
    bool authAnswers;
  };
  const nlohmann::json result{{"resultStatus", "6001"}, {"memo", "用户中途取消"}};
  // Both methods are offered the same address and share one recorder, so a single entry in heard
  // shows that the method for the other host neither returned true nor called back.
  for (const Case& c : {Case{"safepay", true, false}, Case{"platformapi", false, true},
                        Case{"elsewhere", false, false}}) {
    SCOPED_TRACE(c.host);
    const std::string url = platform::paymentResultURL("talvenor", c.host, result);
    auto pay = OutsidePaymentClient::shared();
    std::vector<nlohmann::json> heard;
    auto record = [&](const nlohmann::json& r) { heard.push_back(r); };
    EXPECT_EQ(pay->processOrderWithPaymentResult(url, record), c.paymentAnswers);
    EXPECT_EQ(pay->processAuthResult(url, record), c.authAnswers);
    ASSERT_EQ(heard.size(), (c.paymentAnswers || c.authAnswers) ? 1u : 0u);
    if (!heard.empty()) {
      // The whole object must survive the trip through the address, its Chinese memo included.
      EXPECT_EQ(heard[0], result);
    }
  }
}

TEST_F(OutsideClientsTest, BankCardPaymentHearsEachFedResult) {
  auto controller = std::make_shared<UIViewController>();
  // Finishing a payment uses it up, so each pass has to start a new one and a second finish
  // returns false.
  for (const char* fed : {BankCardPaymentPlugin::kResultSuccess, BankCardPaymentPlugin::kResultFail,
                          BankCardPaymentPlugin::kResultCancel}) {
    auto plugin = BankCardPaymentPlugin::shared();
    std::vector<std::string> results;
    plugin->startPay("201601010001", BankCardPaymentPlugin::kModeProduction, controller,
                     [&](const std::string& r) { results.push_back(r); });
    EXPECT_EQ(plugin->presentingControllerForTesting(), controller);
    EXPECT_TRUE(plugin->finishPayForTesting(fed));
    EXPECT_FALSE(plugin->finishPayForTesting(fed));
    EXPECT_EQ(results, Texts{fed});
  }
  // The passes share one plugin, so its log holds three equal entries; the production mode is
  // printed as 00.
  EXPECT_EQ(BankCardPaymentPlugin::shared()->callsForTesting(),
            Texts(3, "startPay(201601010001, 00)"));
}

TEST_F(OutsideClientsTest, LifeCycleNoticesAreRecorded) {
  auto im = InstantMessagingClient::shared();
  // Null launch options are logged as empty parentheses.
  im->didFinishLaunchingWithOptions(nullptr);
  im->applicationDidEnterBackground();
  im->applicationWillEnterForeground();
  EXPECT_EQ(im->callsForTesting(),
            (Texts{"didFinishLaunchingWithOptions()", "applicationDidEnterBackground()",
                   "applicationWillEnterForeground()"}));
  auto map = MapKitClient::shared();
  map->applicationDidEnterBackground();
  map->applicationWillEnterForeground();
  EXPECT_EQ(map->callsForTesting(),
            (Texts{"applicationDidEnterBackground()", "applicationWillEnterForeground()"}));
  // Ending the object drops its log with it; the next shared() starts with an empty one.
  platform::endSharedObjectForTesting<MapKitClient>();
  EXPECT_TRUE(MapKitClient::shared()->callsForTesting().empty());
}

TEST(ServiceCallLogTest, PercentEscapesRoundTrip) {
  const std::string text = "{\"a\":\"支付 100%\"}";
  EXPECT_EQ(platform::percentDecode(platform::percentEncodeForTesting(text)), text);
  // Broken escapes pass through as they stand: "zz" is not hex, and "%4" stops one digit short.
  EXPECT_EQ(platform::percentDecode("%zz%4"), "%zz%4");
}
