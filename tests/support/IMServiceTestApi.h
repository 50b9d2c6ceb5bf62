// IMServiceTestApi: what a test makes the in-process messaging service do
// beyond its console: take a peer off line (what it is sent waits, and is
// handled in order once it is back) and refuse the next sends with an
// error of the test's choosing; and wait, the clock still, for the logins'
// checks, which run on the service's own thread.
//
// Ownership: static functions on a service or peer the test holds.
// Thread: main.
#pragma once

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/IMService.h"

namespace im {

class IMServiceTestApi {
 public:
  static void setOnline(IMPeer& peer, bool online) {
    peer.online_ = online;
    if (!online) return;
    auto waiting = std::move(peer.waiting_);
    peer.waiting_.clear();
    for (const auto& message : waiting) peer.handle(message);
  }

  // The next `count` sends fail with `code`.
  static void failNextSends(IMService& service, long code, int count = 1) {
    service.failCode_ = code;
    service.failCount_ = count;
  }

  // Returns once every login's check asked for so far has answered to the
  // main loop and the loop has run what was posted.
  static void awaitLoginChecks(IMService& service) {
    if (service.accountsQueue_) service.accountsQueue_->waitUntilIdle();
    platform::RunLoop::main().runOnce(0);
  }
};

}  // namespace im
