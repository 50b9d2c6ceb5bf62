// awaitExchanges(): how a screen test waits for its server's replies. It
// returns once the shared HTTP client has ended every exchange and the main
// run loop has run every report, including the exchanges those reports
// start. The manual clock stays still, so a toast a reply shows is still up.
// Settled is the client and the loop idle at once: a fixed real-time pause
// instead would leave a chained reply to the machine's speed.
//
// Ownership: a free function. Thread: main.
#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPClient.h"
#include "support/Watchdog.h"

inline void awaitExchanges() {
  const auto client = platform::HTTPClient::shared();
  auto& loop = platform::RunLoop::main();
  do {
    ASSERT_TRUE(client->waitUntilIdleForTesting(kWatchdog));
    ASSERT_TRUE(loop.runUntil([&loop] { return loop.isIdle(); }, kWatchdog));
  } while (!client->waitUntilIdleForTesting(0));
}
