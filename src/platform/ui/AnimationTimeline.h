// platform::AnimationTimeline: the clock side of every animation in the
// views layer. Model values change at once; what waits is the end of the
// animation (a completion block, a controller transition, the keyboard's
// slide), which the timeline runs on the main run loop when its time has
// come. While an end is pending the run loop's busy probe answers true, so
// the UI driver waits for quiescence; endless animations never come here.
//
// View animations, layer animations, controller transitions, alerts, the
// keyboard and the progress HUD all schedule through it, so a container can
// bring a running transition to its end at once.
//
// Ownership: process-wide state behind static functions; the pending blocks
// are owned until they run or are cancelled, so they should hold their
// receivers weakly. Thread: main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class AnimationTimeline {
 public:
  using Token = std::uint64_t;
  using End = std::function<void()>;

  // Runs `end` `seconds` from now (0 or less: at the next pass of the loop,
  // never inside this call). Returns a token for cancel. `what`
  // names the animation in the driver's report of a busy loop.
  static Token schedule(double seconds, End end, std::string what = "an animation");
  // Drops a pending end without running it.
  static bool cancel(Token token);
  // Ends still waiting for their time.
  static std::size_t pendingCountForTesting();
};

}  // namespace platform
