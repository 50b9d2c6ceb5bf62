/*
 * Two process-wide states, a stack of open blocks' timings and a test record, let setters learn
 * that they run inside an animation without being passed anything. animateWithDuration pushes a
 * timing, runs the block at once, and gives the completion to the timeline. A setter called
 * meanwhile reaches recordChange, which stamps the change with the timing on top of the stack.
 */
#include "platform/ui/UIViewAnimation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/UIView.h"

namespace {

// The timing of each animations block being run, innermost last.
struct Timing {
  double delay;
  double duration;
};
// These two are never destroyed: views animate and stop as they go, at any
// point of the process's exit.
std::vector<Timing>& openBlocks() {
  static auto* blocks = new std::vector<Timing>();
  return *blocks;
}

struct Record {
  bool on = false;
  std::vector<UIViewAnimation::Change> changes;
};
Record& record() {
  static auto* r = new Record();
  return *r;
}

void finishAfter(double seconds, UIViewAnimation::Completion completion) {
  platform::AnimationTimeline::schedule(
      seconds,
      [completion = std::move(completion)] {
        if (completion) completion(true);
      },
      "a view animation");
}

}  // namespace

void UIViewAnimation::animateWithDuration(double duration, const Animations& animations,
                                          Completion completion) {
  animateWithDuration(duration, 0, UIViewAnimationOptions::None, animations, std::move(completion));
}

void UIViewAnimation::animateWithDuration(double duration, double delay,
                                          UIViewAnimationOptions options,
                                          const Animations& animations, Completion completion) {
  Timing timing{std::max(0.0, delay), std::max(0.0, duration)};
  auto& blocks = openBlocks();
  // An inherited timing replaces both values: inside a block with delay 0.1 and duration 0.3, a
  // call asking for 1.0 takes 0.3 after 0.1, so its completion is due 0.4 seconds from now.
  if (!blocks.empty() && !(options & UIViewAnimationOptions::OverrideInheritedDuration)) {
    timing = blocks.back();
  }
  blocks.push_back(timing);
  // The destructor pops the timing even when the block throws; left behind, it would make later
  // changes count as animated.
  struct Close {
    ~Close() { openBlocks().pop_back(); }
  } close;
  if (animations) animations();
  finishAfter(timing.delay + timing.duration, std::move(completion));
}

void UIViewAnimation::setRecordingForTesting(bool on) {
  record().on = on;
  record().changes.clear();
}

const std::vector<UIViewAnimation::Change>& UIViewAnimation::recordedForTesting() {
  return record().changes;
}

void UIViewAnimation::clearRecordedForTesting() {
  record().changes.clear();
}

bool UIViewAnimation::isRecordingChanges() {
  // The check for an open block also makes back() valid in recordChange.
  return record().on && !openBlocks().empty();
}

void UIViewAnimation::recordChange(UIView& view, const char* property, Value from, Value to) {
  if (!isRecordingChanges() || from == to) return;
  const Timing& timing = openBlocks().back();
  record().changes.push_back({view.sharedSelf<UIView>(), property, std::move(from), std::move(to),
                              timing.duration, timing.delay});
}
