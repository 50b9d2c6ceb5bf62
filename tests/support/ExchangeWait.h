// awaitExchanges(): how a screen test waits for its server's replies. It
// returns once the shared HTTP client has ended every exchange and the main
// run loop has run every report, including the exchanges those reports
// start. The manual clock stays still, so a toast a reply shows is still up.
// Settled is the client and the loop idle at once: a fixed real-time pause
// instead would leave a chained reply to the machine's speed.
//
// awaitQuiescence(): how a test waits for everything it started to end when
// it does not use the shared client alone (a private client, cache or
// decoder): the loop runs until nothing is ready and no busy probe reports
// work (RunLoop::isQuiescent: an exchange of any client, a cache read, a
// picture on the decoder). A check that something did not happen waits for
// this, so a late report would have arrived before it.
//
// Ownership: free functions. Thread: main.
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

inline void awaitQuiescence() {
  auto& loop = platform::RunLoop::main();
  ASSERT_TRUE(loop.runUntil([&loop] { return loop.isQuiescent(); }, kWatchdog))
      << testing::PrintToString(loop.busyReasons());
}
