// DemoPayments: the payment set-up of a session that runs the in-process
// demo server. The payment stand-ins' settlement is told to the demo
// server (an order paid online is marked paid, a top-up credited), as the
// real service would notify the real server. When the deployment names
// neither a partner nor a private key, the session makes its own: a
// 2048-bit key pair, written with mode 0600 under the home's tmp folder and
// removed when the session ends (or at a later start, when the session was
// killed), and a demo partner id; the settings point
// at them and at the demo server's root for notifications. No key is ever
// kept beyond the session, and neither key is logged.
//
// A key pair takes a tenth of a second to a second to find, and most
// sessions never pay online, so it is made only when the first order needs
// it (DemoPaymentKeys): that payment waits (its next step runs once the
// files are written, meanwhile the run loop counts as busy) while a worker
// searches. The settings name the files from the start. A session that ends
// first stops the search, and the waiting payment goes with it.
//
// Ownership: main() (or a shell test) holds it while the demo server runs
// and drops it before the server stops. Thread: main (the key pair is made
// on a worker).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class BankCardPaymentPlugin;
class OutsidePaymentClient;

namespace demo {
class DemoServer;
}

namespace shell {

struct DemoPaymentKeys;

class DemoPayments {
 public:
  // The partner id a demo session uses: 16 digits, the service's form.
  static constexpr const char* kDemoPartner = "2088000000000001";

  // `serverRoot`: the demo server's address without "ugw-web/".
  static std::unique_ptr<DemoPayments> start(demo::DemoServer& server,
                                             const std::string& serverRoot);
  ~DemoPayments();

  DemoPayments(const DemoPayments&) = delete;
  DemoPayments& operator=(const DemoPayments&) = delete;

  // The folder of the session's keys; empty when the deployment has its own.
  const std::filesystem::path& keyFolder() const { return keyFolder_; }

  // Removes the key folders under `tmpFolder` (the home's tmp) of sessions
  // whose process no longer runs: one ended by kill -9 never removed its
  // own. Another session's folder, still running, is kept.
  static void removeKeysOfEndedSessions(const std::filesystem::path& tmpFolder);

 private:
  // Waits for the session's keys in tests (tests/support).
  friend class DemoPaymentsTestApi;
  DemoPayments() = default;
  std::filesystem::path keyFolder_;
  // Present when the session makes its own key pair.
  std::shared_ptr<DemoPaymentKeys> keys_;
  // The stand-ins told to settle here, which stop when this goes.
  std::weak_ptr<OutsidePaymentClient> client_;
  std::weak_ptr<BankCardPaymentPlugin> plugin_;
};

}  // namespace shell
