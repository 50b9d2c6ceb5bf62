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

bool& animationsEnabled() {
  static bool enabled = true;
  return enabled;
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
  if (!blocks.empty() && !(options & UIViewAnimationOptions::OverrideInheritedDuration)) {
    timing = blocks.back();
  }
  if (!animationsEnabled()) timing.duration = 0;
  blocks.push_back(timing);
  struct Close {
    ~Close() { openBlocks().pop_back(); }
  } close;
  if (animations) animations();
  finishAfter(timing.delay + timing.duration, std::move(completion));
}

void UIViewAnimation::transitionFromView(const std::shared_ptr<UIView>& fromView,
                                         const std::shared_ptr<UIView>& toView, double duration,
                                         UIViewAnimationOptions options, Completion completion) {
  auto swap = [&] {
    if (!fromView || !toView || fromView == toView) return;
    if (options & UIViewAnimationOptions::ShowHideTransitionViews) {
      fromView->setHidden(true);
      toView->setHidden(false);
      return;
    }
    auto parent = fromView->superview();
    if (!parent) return;
    parent->insertSubviewAboveSubview(toView, fromView);
    fromView->removeFromSuperview();
  };
  animateWithDuration(duration, 0, options, swap, std::move(completion));
}

void UIViewAnimation::performWithoutAnimation(const Animations& actions) {
  const bool was = std::exchange(animationsEnabled(), false);
  struct Restore {
    bool was;
    ~Restore() { animationsEnabled() = was; }
  } restore{was};
  if (actions) actions();
}

bool UIViewAnimation::areAnimationsEnabled() {
  return animationsEnabled();
}

std::size_t UIViewAnimation::runningAnimationCount() {
  return platform::AnimationTimeline::pendingCount();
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
  return record().on && !openBlocks().empty() && animationsEnabled();
}

void UIViewAnimation::recordChange(UIView& view, const char* property, Value from, Value to) {
  if (!isRecordingChanges() || from == to) return;
  const Timing& timing = openBlocks().back();
  record().changes.push_back({view.sharedSelf<UIView>(), property, std::move(from), std::move(to),
                              timing.duration, timing.delay});
}
