#include "shell/DemoPayments.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"

namespace shell {
namespace {

// The out_trade_no of an order string: the order id the server knows.
std::string orderIdOf(const std::string& order) {
  const std::string opening = "out_trade_no=\"";
  auto at = order.find(opening);
  if (at == std::string::npos) return "";
  at += opening.size();
  const auto end = order.find('"', at);
  return end == std::string::npos ? "" : order.substr(at, end - at);
}

constexpr std::string_view kKeyFolderPrefix = "payment-keys-";

// The process id a key folder's name holds; 0 when it holds none.
pid_t sessionOf(const std::string& name) {
  if (name.rfind(kKeyFolderPrefix, 0) != 0) return 0;
  const std::string digits = name.substr(kKeyFolderPrefix.size());
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(digits));
}

// A process another user runs answers EPERM: it runs all the same.
bool isRunning(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

void DemoPayments::removeKeysOfEndedSessions(const std::filesystem::path& tmpFolder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(tmpFolder, ec)) {
    const pid_t pid = sessionOf(entry.path().filename().string());
    if (pid <= 0 || pid == ::getpid() || isRunning(pid)) continue;
    std::error_code removing;
    std::filesystem::remove_all(entry.path(), removing);
    if (removing) {
      platform::log("demo payments: cannot remove the keys of an ended session: " +
                    removing.message());
    } else {
      platform::log("demo payments: removed the keys of an ended session");
    }
  }
}

std::unique_ptr<DemoPayments> DemoPayments::start(demo::DemoServer& server,
                                                  const std::string& serverRoot) {
  std::unique_ptr<DemoPayments> session(new DemoPayments());
  const auto& settings = platform::Settings::shared();
  if (settings.paymentPartner().empty() && settings.paymentPrivateKeyFile().empty()) {
    const auto folder =
        platform::AppFolders::tmp() / (std::string(kKeyFolderPrefix) + std::to_string(::getpid()));
    const auto privateFile = folder / "private.pem";
    const auto publicFile = folder / "public.pem";
    session->keyFolder_ = folder;
    session->keysWritten_ = std::async(
        std::launch::async, [folder, privateFile, publicFile, cancel = &session->cancelKeys_] {
          auto pair = platform::crypto::generateRsaKeyPair(2048, cancel);
          const bool written =
              pair && platform::PrivateFiles::createDirectories(folder) &&
              platform::PrivateFiles::writeAtomically(privateFile, pair->privateKeyPem) &&
              platform::PrivateFiles::writeAtomically(publicFile, pair->publicKeyPem);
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
