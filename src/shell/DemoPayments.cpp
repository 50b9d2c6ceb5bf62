#include "shell/DemoPayments.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"

namespace shell {
namespace {

constexpr auto kOwnerOnly =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// The out_trade_no of an order string: the order id the server knows.
std::string orderIdOf(const std::string& order) {
  const std::string opening = "out_trade_no=\"";
  auto at = order.find(opening);
  if (at == std::string::npos) return "";
  at += opening.size();
  const auto end = order.find('"', at);
  return end == std::string::npos ? "" : order.substr(at, end - at);
}

}  // namespace

std::unique_ptr<DemoPayments> DemoPayments::start(demo::DemoServer& server,
                                                  const std::string& serverRoot) {
  std::unique_ptr<DemoPayments> session(new DemoPayments());
  const auto& settings = platform::Settings::shared();
  if (settings.paymentPartner().empty() && settings.paymentPrivateKeyFile().empty()) {
    const auto folder =
        platform::AppFolders::tmp() / ("payment-keys-" + std::to_string(::getpid()));
    const auto privateFile = folder / "private.pem";
    const auto publicFile = folder / "public.pem";
    session->keyFolder_ = folder;
    session->keysWritten_ = std::async(
        std::launch::async, [folder, privateFile, publicFile, cancel = &session->cancelKeys_] {
          auto pair = platform::crypto::generateRsaKeyPair(2048, cancel);
          const bool written =
              pair && platform::ensurePrivateFolder(folder) &&
              platform::writeFileAtomically(privateFile, pair->privateKeyPem, kOwnerOnly) &&
              platform::writeFileAtomically(publicFile, pair->publicKeyPem, kOwnerOnly);
          if (pair) platform::crypto::wipe(pair->privateKeyPem);
          return written;
        });
    nlohmann::json values = {
        {platform::Settings::kPaymentPartner, kDemoPartner},
        {platform::Settings::kPaymentPrivateKeyFile, privateFile.string()},
        {OutsidePaymentClient::kPublicKeyFileSetting, publicFile.string()},
    };
    if (settings.payNotifyServerURL().empty()) {
      values[platform::Settings::kPayNotifyServerURL] = serverRoot;
    }
    platform::Settings::applyStartupValues(values);
    platform::log("demo payments: a key pair for this session under " + folder.string());
  }
  // The stand-ins end with the session's shared objects, before the demo
  // server stops; the listeners go with this object in any case.
  const auto client = OutsidePaymentClient::shared();
  const auto plugin = BankCardPaymentPlugin::shared();
  session->client_ = client;
  session->plugin_ = plugin;
  client->setSettlementListener([&server](const std::string& order, const std::string& status) {
    if (status == "9000") server.settleOnlinePayment(orderIdOf(order));
  });
  plugin->setSettlementListener(
      [&server](const std::string& tradeNumber, const std::string& result) {
        if (result == BankCardPaymentPlugin::kResultSuccess)
          server.settleOnlinePayment(tradeNumber);
      });
  return session;
}

bool DemoPayments::waitForKeys() {
  if (!keysWritten_.valid()) return keysMade_;
  keysMade_ = keysWritten_.get();
  if (!keysMade_) {
    platform::log("demo payments: the session's key pair could not be made");
    platform::Settings::applyStartupValues({{platform::Settings::kPaymentPartner, ""},
                                            {platform::Settings::kPaymentPrivateKeyFile, ""}});
  }
  return keysMade_;
}

DemoPayments::~DemoPayments() {
  if (keysWritten_.valid()) {
    cancelKeys_ = true;
    keysWritten_.wait();
  }
  if (auto client = client_.lock()) client->setSettlementListener(nullptr);
  if (auto plugin = plugin_.lock()) plugin->setSettlementListener(nullptr);
  if (keyFolder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(keyFolder_, ec);
}

}  // namespace shell
