#include "support/RequestFixture.h"

#include "net/TLNetwork.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "support/Watchdog.h"

namespace {

// What the request layer keeps in the home folder, and the launch's session.
void emptyStores() {
  platform::CookieJar::shared()->removeAll();
  platform::ReplyCache::shared()->clear();
  TLNetwork::clearSession();
}

}  // namespace

void RequestTest::SetUp() {
  useSettings(nlohmann::json::object());
  emptyStores();
}

void RequestTest::TearDown() {
  server.releaseStalled();
  platform::endSharedObjects();
  // Before a subclass's members go: its dispatcher may capture them.
  server.stop();
  emptyStores();
  platform::Settings::setForTesting(nlohmann::json::object());
}

void RequestTest::useSettings(const nlohmann::json& more) {
  nlohmann::json values = {{platform::Settings::kServerBaseURL, server.baseURL()},
                           {platform::Settings::kNetworkInterface, "lo"},
                           {platform::Settings::kDeviceKeyPhrase, "test-phrase-1234"}};
  values.update(more);
  platform::Settings::setForTesting(values);
}

bool RequestTest::waitFor(const std::function<bool()>& done) {
  return platform::RunLoop::main().runUntil(done, kWatchdog);
}

void RequestTest::settle() {
  // A reply's handler may send the next request (the terms, then the week's
  // courses), and a reply may be read on the global queue first: settled is
  // the client, the queue and the run loop idle at the same time.
  const auto client = platform::HTTPClient::shared();
  const auto queue = platform::DispatchQueue::global();
  do {
    ASSERT_TRUE(client->waitUntilIdleForTesting(kWatchdog));
    queue->waitUntilIdle();
    ASSERT_TRUE(waitFor([] { return platform::RunLoop::main().isIdle(); }));
    // A reply that came while the loop ran went to the queue to be read,
    // and comes back to the loop from there: another round.
  } while (!client->waitUntilIdleForTesting(0) || !queue->isIdleForTesting() ||
           !platform::RunLoop::main().isIdle());
}
