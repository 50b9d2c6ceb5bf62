// DemoPaymentsTestApi: lets a test make a demo session's payment keys
// before any payment asks for them, and see whether one has asked.
//
// Ownership: a short-lived value on a test's stack that refers to the
// session the test holds. Thread: main.
#pragma once

#include "shell/DemoPaymentKeys.h"
#include "shell/DemoPayments.h"

namespace shell {

class DemoPaymentsTestApi {
 public:
  explicit DemoPaymentsTestApi(DemoPayments& payments) : payments_(payments) {}

  // Makes the session's key files now, if no payment made them before, and
  // waits for them (true at once when the deployment has its own keys).
  // False when they could not be made (logged): the session then has no
  // partner, and online payments say the settings lack one.
  bool waitForKeys() {
    auto& keys = payments_.keys_;
    if (!keys) return true;
    keys->ask();
    keys->land();
    return keys->made.value_or(false);
  }

  // Whether the session's key search has begun (a payment or waitForKeys()).
  bool keysAsked() const {
    const auto& keys = payments_.keys_;
    return keys && (keys->made || keys->written.valid());
  }

 private:
  DemoPayments& payments_;
};

}  // namespace shell
