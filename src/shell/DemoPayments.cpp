#include "shell/DemoPayments.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"
#include "payments/RSADataSigner.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"
#include "shell/DemoPaymentKeys.h"

namespace shell {
namespace {

// The out_trade_no of an order string: the order id the server knows.
std::string orderIdOf(const std::string& order) {
  // The opening includes the quote, so the id runs up to the next one: from
  // out_trade_no="A17"&subject="x" comes A17. A missing key or a missing closing quote gives "".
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
  // Searching backwards from position 0 can only match at the start, so this asks whether the name
  // begins with the prefix.
  if (name.rfind(kKeyFolderPrefix, 0) != 0) return 0;
  const std::string digits = name.substr(kKeyFolderPrefix.size());
  // At most nine digits are taken: 999999999 fits a 32-bit integer, so neither the conversion nor
  // the cast overflows. "payment-keys-4711" gives 4711, while "payment-keys-47x" gives 0.
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(digits));
}

// A process another user runs answers EPERM: it runs all the same.
bool isRunning(pid_t pid) {
  // Signal 0 delivers nothing and only checks that the process can be reached. errno is read only
  // after a failed call.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

void DemoPayments::removeKeysOfEndedSessions(const std::filesystem::path& tmpFolder) {
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened gives an empty walk instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(tmpFolder, ec)) {
    const pid_t pid = sessionOf(entry.path().filename().string());
    // Zero must be sorted out before isRunning, because kill() takes 0 as the caller's own process
    // group. It also keeps entries whose names do not fit from being deleted.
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
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<DemoPayments> session(new DemoPayments());
  const auto& settings = platform::Settings::shared();
  // Both settings must be empty; a deployment that names just one of them gets no session keys.
  if (settings.paymentPartner().empty() && settings.paymentPrivateKeyFile().empty()) {
    const auto folder =
        platform::AppFolders::tmp() / (std::string(kKeyFolderPrefix) + std::to_string(::getpid()));
    // Doubles as the destructor's sign that there is a folder to delete.
    session->keyFolder_ = folder;
    session->keys_ = std::make_shared<DemoPaymentKeys>();
    session->keys_->folder = folder;
    const auto privateFile = session->keys_->privateFile = folder / "private.pem";
    const auto publicFile = session->keys_->publicFile = folder / "public.pem";
    setOrderKeyPreparer(
        [weak = std::weak_ptr<DemoPaymentKeys>(session->keys_)](std::function<void()> ready) {
          const auto keys = weak.lock();
          // `made` is tested for having a value, not for being true, so after a failed search a
          // payment also goes straight on. Otherwise the step is queued before ask(), and for
          // later payments ask() returns at once because the search is already under way.
          if (!keys || keys->made) return ready();
          keys->waiting.push_back(std::move(ready));
          keys->ask();
        });
    nlohmann::json values = {
        {platform::Settings::kPaymentPartner, kDemoPartner},
        {platform::Settings::kPaymentPrivateKeyFile, privateFile.string()},
        {OutsidePaymentClient::kPublicKeyFileSetting, publicFile.string()},
    };
    // Filled in only when the deployment has not set an address of its own.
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
  // The client reports the whole order string, so the id has to be cut out of it; a status other
  // than "9000" tells the server nothing.
  client->setSettlementListener([&server](const std::string& order, const std::string& status) {
    if (status == "9000") server.settleOnlinePayment(orderIdOf(order));
  });
  // The plugin reports the trade number itself, which goes to the server unchanged.
  plugin->setSettlementListener(
      [&server](const std::string& tradeNumber, const std::string& result) {
        if (result == BankCardPaymentPlugin::kResultSuccess)
          server.settleOnlinePayment(tradeNumber);
      });
  return session;
}

DemoPayments::~DemoPayments() {
  // The preparer is taken off only if this session installed one.
  if (keys_) setOrderKeyPreparer(nullptr);
  // A search still going stops here; a payment waiting for it goes with it.
  keys_.reset();
  // The listeners belong to shared objects that may outlive this one; one already gone needs no
  // clearing.
  if (auto client = client_.lock()) client->setSettlementListener(nullptr);
  if (auto plugin = plugin_.lock()) plugin->setSettlementListener(nullptr);
  if (keyFolder_.empty()) return;
  // The folder goes after the keys were released above: their destructor waits for the worker, so
  // no file is written into the folder after its removal. An error is ignored here, and a later
  // removeKeysOfEndedSessions can still find the folder by its name.
  std::error_code ec;
  std::filesystem::remove_all(keyFolder_, ec);
}

}  // namespace shell
