#include "platform/ui/AnimationTimeline.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

struct Pending {
  RunLoop::WorkId work = 0;
  int probe = 0;
  AnimationTimeline::End end;
  std::string what;
  double endsAt = 0;  // on the run loop's clock
};

std::map<AnimationTimeline::Token, Pending>& pendingEnds() {
  // Never destroyed: objects that live until exit (the keyboard) cancel their
  // animations from their destructors, after static destruction has begun.
  static auto* pending = new std::map<AnimationTimeline::Token, Pending>();
  return *pending;
}

std::string formatSeconds(double seconds) {
  std::ostringstream out;
  out << std::setprecision(3) << seconds << " s";
  return out.str();
}

// A reset run loop (between tests) has dropped the scheduled work; the
// bookkeeping for it must go too, or the timeline would report ghosts.
void forgetDroppedWork() {
  auto& pending = pendingEnds();
  std::erase_if(pending,
                [](const auto& entry) { return !RunLoop::main().isScheduled(entry.second.work); });
}

// Takes the entry out before running it, so the end may schedule again.
AnimationTimeline::End take(AnimationTimeline::Token token) {
  auto& pending = pendingEnds();
  auto it = pending.find(token);
  if (it == pending.end()) return nullptr;
  Pending entry = std::move(it->second);
  pending.erase(it);
  RunLoop::main().cancel(entry.work);
  RunLoop::main().removeBusyProbe(entry.probe);
  return entry.end ? std::move(entry.end) : AnimationTimeline::End([] {});
}

}  // namespace

AnimationTimeline::Token AnimationTimeline::schedule(double seconds, End end, std::string what) {
  static Token nextToken = 1;
  forgetDroppedWork();
  const Token token = nextToken++;
  RunLoop& loop = RunLoop::main();
  Pending entry;
  entry.end = std::move(end);
  entry.what = std::move(what);
  entry.endsAt = loop.now() + std::max(0.0, seconds);
  entry.work = loop.schedule(seconds, [token] {
    if (auto run = take(token)) run();
  });
  entry.probe = loop.addBusyProbe([token] { return pendingEnds().count(token) != 0; },
                                  [token]() -> std::string {
                                    auto it = pendingEnds().find(token);
                                    if (it == pendingEnds().end()) return {};
                                    const double left = it->second.endsAt - RunLoop::main().now();
                                    return it->second.what + " ending in " +
                                           formatSeconds(std::max(0.0, left));
                                  });
  pendingEnds().emplace(token, std::move(entry));
  return token;
}

bool AnimationTimeline::cancel(Token token) {
  // The block is destroyed here, outside the map.
  return take(token) != nullptr;
}

std::size_t AnimationTimeline::pendingCountForTesting() {
  forgetDroppedWork();
  return pendingEnds().size();
}

}  // namespace platform
