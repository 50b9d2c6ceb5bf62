// UIViewAnimation: the phone's UIView animation class methods
// (animateWithDuration:…), as
// static functions of their own class because UIView belongs to the views
// layer: `UIViewAnimation::animateWithDuration(0.3, [&] { v->setAlpha(0); })`.
//
// Model values change at once: the animations block runs inside the call.
// The completion runs with finished = true after delay + duration on the
// run loop's clock (never inside the call, even for a zero duration), and
// the run loop counts as busy until then. An animation started inside
// another's animations block takes the outer delay and duration unless it
// asks for OverrideInheritedDuration. Curves and the other options are
// accepted and change nothing, since nothing is drawn in between.
//
// Since the values jump, tests cannot watch an animation run; instead they
// can switch on a record of what each animations block changed (view,
// property, from, to, duration, delay). It is off unless a test turns it on,
// so the views pay one flag test per animatable change.
//
// Ownership: static functions; blocks are kept until they run, so they
// should hold their receivers weakly. Thread: main.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Geometry.h"

class UIView;

enum class UIViewAnimationOptions : unsigned {
  None = 0,
  LayoutSubviews = 1u << 0,
  AllowUserInteraction = 1u << 1,
  BeginFromCurrentState = 1u << 2,
  Repeat = 1u << 3,
  Autoreverse = 1u << 4,
  OverrideInheritedDuration = 1u << 5,
  OverrideInheritedCurve = 1u << 6,
  AllowAnimatedContent = 1u << 7,
  ShowHideTransitionViews = 1u << 8,
  CurveEaseInOut = 0u << 16,
  CurveEaseIn = 1u << 16,
  CurveEaseOut = 2u << 16,
  CurveLinear = 3u << 16,
  TransitionNone = 0u << 20,
  TransitionFlipFromLeft = 1u << 20,
  TransitionFlipFromRight = 2u << 20,
  TransitionCurlUp = 3u << 20,
  TransitionCurlDown = 4u << 20,
  TransitionCrossDissolve = 5u << 20,
  TransitionFlipFromTop = 6u << 20,
  TransitionFlipFromBottom = 7u << 20,
};
constexpr UIViewAnimationOptions operator|(UIViewAnimationOptions a, UIViewAnimationOptions b) {
  return static_cast<UIViewAnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(UIViewAnimationOptions a, UIViewAnimationOptions b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class UIViewAnimation {
 public:
  using Animations = std::function<void()>;
  using Completion = std::function<void(bool finished)>;

  static void animateWithDuration(double duration, const Animations& animations,
                                  Completion completion = nullptr);
  static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                  const Animations& animations, Completion completion = nullptr);

  // --- the test record ---
  using Value = std::variant<double, CGPoint, CGRect, CGAffineTransform>;
  struct Change {
    std::weak_ptr<UIView> view;
    // "alpha", "transform", "center", "bounds" or "frame" (a frame change
    // stands for the bounds and centre changes it makes).
    std::string property;
    Value from;
    Value to;
    double duration;
    double delay;
  };
  // Switching either way empties the record.
  static void setRecordingForTesting(bool on);
  // The changes made inside animations blocks since the last clear, in the
  // order they were made; unchanged values and changes made with animations
  // off are not in it.
  static const std::vector<Change>& recordedForTesting();
  static void clearRecordedForTesting();

  // For UIView's animatable setters: whether a change now would be recorded,
  // and the recording itself.
  static bool isRecordingChanges();
  static void recordChange(UIView& view, const char* property, Value from, Value to);
};
