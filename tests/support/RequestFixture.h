// RequestTest: the fixture of tests that send the app's requests to the fake
// server through the request layer (TLNetwork, TLZNetwork, the data-access
// objects, the managers that use them).
//
// SetUp points the settings at the server (with the loopback interface and a
// fixed device key phrase, so the device identity needs no hardware and no
// keychain) and starts each test with what the request layer keeps in the
// home folder emptied: the cookie jar, the reply cache and the session.
// TearDown releases stalled replies and ends the shared objects (the HTTP
// client with them) while the server still runs, as the app ends them before
// its demo server stops; then it stops the server, so no request reaches a
// dispatcher whose captures a subclass is about to destroy, empties the
// stores again and forgets the settings.
//
//   class BannerTest : public RequestTest {};
//   TEST_F(BannerTest, X) {
//     server.reply("getBannerList", R"({"code":"0"})");
//     ...
//     ASSERT_TRUE(waitFor([&] { return done; }));
//   }
//
// Ownership: gtest makes one per test. Thread: main.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "support/FakeServer.h"

class RequestTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The fixture's settings with `more` on top (a test that needs another
  // setting, or another server).
  void useSettings(const nlohmann::json& more);

  // Runs the loop until `done`; false when the watchdog gave up first (a
  // watchdog, never a measurement).
  static bool waitFor(const std::function<bool()>& done);
  // Until the shared HTTP client has ended every exchange and the loop has
  // run every report, including the exchanges those reports start.
  static void settle();

  FakeServer server;
};
