// An online top-up as a user walks it: the real start-up against the demo
// server with a key pair of the session, a login on the login screen, an
// order from the demo server paid through the manager, and the stand-in's
// window answered by a tap; the coupon overlay shows and the demo balance
// rises. A second order through the bank-card window is cancelled. The log
// holds no key, no order text and no signature.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoLogin.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "demo-server/DemoServer.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/OnlinePayManager.h"
#include "payments/RechargeResultModel.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/ui/UIApplication.h"
#include "shell/AppStartup.h"
#include "shell/DemoPayments.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"
#include "support/DemoPaymentsTestApi.h"

namespace {

using nlohmann::json;

class PaymentScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    log.clear();
    platform::setLogSinkForTesting([](std::string_view line) { log.emplace_back(line); });
    const std::string base = server.start();
    ASSERT_FALSE(base.empty());
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, base}});
    const auto root = NSURL::URLWithString("/", *NSURL::URLWithString(base));
    payments = shell::DemoPayments::start(server, root->absoluteString());
    ASSERT_TRUE(payments);
    // Most orders below find the session's keys made already.
    if (keysAtOnce) {
      ASSERT_TRUE(shell::DemoPaymentsTestApi(*payments).waitForKeys());
    }
    delegate = talvenor::installApplication();
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    for (const char* name : {kTLOnlinePaySuccessNotification, kTLOnlinePayCancelNotification,
                             kTLOnlinePayFailedNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(
          listener, name, [this](const NSNotification& note) {
            const json* object = NSDictionary::valueOf(note.object());
            heard.push_back({note.name(), object ? *object : json()});
          });
    }
  }
  void TearDown() override {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
    // As the app ends: the shared objects, then the session, then the server.
    platform::endSharedObjects();
    payments.reset();
    server.stop();
    platform::Settings::setForTesting(json::object());
    platform::setLogSinkForTesting(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);
  }

  std::string run(const std::string& source) {
    const auto parsed = shell::parseScript(source);
    if (parsed.error) return parsed.error->message;
    shell::HeadlessRunner runner(driver, shots);
    return runner.run(parsed, "payment.script").value_or("");
  }

  // The demo account, logged in from the bath-card tile.
  void logIn() { ASSERT_EQ(run(demo_login::kBathServiceSteps), ""); }

  // A top-up order of `fen` from the demo server, as the wallet page takes it.
  std::shared_ptr<RechargeResultModel> topUpOrder(int fen, const char* yuan) {
    auto network = TLZNetwork::network();
    auto setup = TLRequestSetup::model();
    setup->setFunctionId("checkWalletRecharge");
    setup->setParams({{"pin", "13800138000"}, {"amount", fen}});
    json reply;
    bool done = false;
    network->startWithSetup(
        setup,
        [&](const json& r, const std::optional<NSError>&) {
          reply = r;
          done = true;
        },
        [] {});
    EXPECT_TRUE(driver.waitUntil([&] { return done; }, 10));
    EXPECT_EQ(reply.value("code", ""), "0") << reply.dump();
    auto model = RechargeResultModel::modelWithDic(reply);
    model->setMoney(yuan);
    model->setTradeType("2");
    return model;
  }
  bool logHolds(std::string_view text) const {
    for (const auto& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  struct Heard {
    std::string name;
    json object;
  };
  static inline std::vector<std::string> log;
  bool keysAtOnce = true;
  demo::DemoServer server;
  std::unique_ptr<shell::DemoPayments> payments;
  std::shared_ptr<TLAppDelegate> delegate;
  std::shared_ptr<NSObject> listener = std::make_shared<NSObject>();
  std::vector<Heard> heard;
  platform::UIDriver driver;
  std::filesystem::path shots = std::filesystem::temp_directory_path() /
                                ("talvenor-payment-script-shots-" + std::to_string(::getpid()));
};

TEST_F(PaymentScriptTest, ATopUpPaidInTheClientsWindowCreditsTheWalletAndShowsTheCoupon) {
  logIn();
  const auto balance = server.walletStateForTesting()["balance"].get<long long>();

  const auto order = topUpOrder(3000, "30");
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      order, OnlinePayManager::PayType::OutsideService, "WalletRechargeResultViewController");
  ASSERT_EQ(run(R"(
wait "支付成功"
wait "金额：30 元"
shot client-window
tap "支付成功"
wait "5.0元"
shot coupon
)"),
            "");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].name, kTLOnlinePaySuccessNotification);
  EXPECT_EQ(heard[0].object, json({{"SUPERCONTROLLER", "WalletRechargeResultViewController"}}));
  EXPECT_EQ(server.walletStateForTesting()["balance"].get<long long>(), balance + 3000);

  // A second order, through the bank-card window, cancelled: nothing credited.
  const auto second = topUpOrder(2000, "20");
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      second, OnlinePayManager::PayType::BankCard, "WalletRechargeResultViewController");
  ASSERT_EQ(run(R"(
wait "取消支付"
shot bank-card-window
tap "取消支付"
)"),
            "");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].name, kTLOnlinePayCancelNotification);
  EXPECT_EQ(server.walletStateForTesting()["balance"].get<long long>(), balance + 3000);

  for (const char* shot : {"client-window.png", "coupon.png", "bank-card-window.png"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
  }
  EXPECT_TRUE(logHolds("reslut = "));
  EXPECT_FALSE(logHolds("PRIVATE KEY") || logHolds("PUBLIC KEY")) << "no key in the log";
  EXPECT_FALSE(logHolds("out_trade_no") || logHolds("sign=")) << "no order text in the log";
  std::string privateKey;
  ASSERT_TRUE(platform::readFile(platform::Settings::shared().paymentPrivateKeyFile(), privateKey));
  const auto keyLines = privateKey.substr(privateKey.find('\n') + 1, 40);
  EXPECT_FALSE(logHolds(keyLines));

  // The session's keys go with it.
  const auto folder = payments->keyFolder();
  EXPECT_EQ(
      std::filesystem::status(folder / "private.pem").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  payments.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// A session whose keys nobody asked for: the first order that signs makes
// them, and waits for them.
class PaymentKeyOnDemandTest : public PaymentScriptTest {
 protected:
  void SetUp() override {
    keysAtOnce = false;
    PaymentScriptTest::SetUp();
  }
};

TEST_F(PaymentKeyOnDemandTest, TheFirstSignedOrderMakesTheKeyAndPaysOnceItLands) {
  logIn();
  const auto folder = payments->keyFolder();
  ASSERT_FALSE(folder.empty());
  const auto balance = server.walletStateForTesting()["balance"].get<long long>();

  // The bank-card window signs nothing: still no key.
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(topUpOrder(2000, "20"),
                                                             OnlinePayManager::PayType::BankCard,
                                                             "WalletRechargeResultViewController");
  ASSERT_EQ(run("wait \"取消支付\"\ntap \"取消支付\"\n"), "");
  EXPECT_FALSE(shell::DemoPaymentsTestApi(*payments).keysAsked());
  EXPECT_FALSE(std::filesystem::exists(folder));

  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      topUpOrder(3000, "30"), OnlinePayManager::PayType::OutsideService,
      "WalletRechargeResultViewController");
  EXPECT_TRUE(shell::DemoPaymentsTestApi(*payments).keysAsked());
  ASSERT_EQ(run(R"(
wait "支付成功"
shot client-window-after-key
tap "支付成功"
wait "5.0元"
)"),
            "");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].name, kTLOnlinePaySuccessNotification);
  EXPECT_EQ(server.walletStateForTesting()["balance"].get<long long>(), balance + 3000);
  EXPECT_TRUE(std::filesystem::exists(folder / "private.pem"));
  EXPECT_FALSE(logHolds("PRIVATE KEY")) << "no key in the log";

  // A second order signs with the key already there.
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      topUpOrder(1000, "10"), OnlinePayManager::PayType::OutsideService,
      "WalletRechargeResultViewController");
  ASSERT_EQ(run("wait \"金额：10 元\"\ntap \"支付成功\"\n"), "");
  EXPECT_EQ(server.walletStateForTesting()["balance"].get<long long>(), balance + 4000);
}

TEST_F(PaymentKeyOnDemandTest, ASessionEndingDuringTheSearchLeavesNoKeyAndNoPayment) {
  logIn();
  const auto folder = payments->keyFolder();
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      topUpOrder(3000, "30"), OnlinePayManager::PayType::OutsideService,
      "WalletRechargeResultViewController");
  ASSERT_TRUE(shell::DemoPaymentsTestApi(*payments).keysAsked());
  payments.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Whatever the worker had posted finds the session gone.
  platform::RunLoop::main().runOnce(0);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
