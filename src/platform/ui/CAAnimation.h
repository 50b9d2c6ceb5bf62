// CAAnimation / CABasicAnimation: an animation of one layer property, kept
// on a layer under a key (see CALayerAnimations).
//
// Nothing is drawn frame by frame in between model values, so an animation
// is mostly its timing: a finite one ends duration × repeats after it was
// added (twice that when it autoreverses) and tells its delegate; one that
// repeats forever (repeatCount = HUGE_VALF, a spinner's rotation) never
// ends and never keeps the run loop busy.
//
// Ownership: shared; the layer registry holds added animations; the
// delegate is held weakly. Thread: main.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/NSObject.h"

class CAAnimation;

class CAAnimationDelegate {
 public:
  virtual ~CAAnimationDelegate() = default;
  virtual void animationDidStart(CAAnimation&) {}
  // finished is false when the animation was removed or replaced first.
  virtual void animationDidStop(CAAnimation&, bool /*finished*/) {}
};

class CAAnimation : public NSObject {
 public:
  CAAnimation();
  ~CAAnimation() override;

  // Default 0.25 s, as on the phone.
  double duration() const { return duration_; }
  void setDuration(double duration) { duration_ = duration; }
  // 0 means once; HUGE_VALF (or any infinity) means forever.
  void setRepeatCount(float count) { repeatCount_ = count; }
  void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
  // Default true: a finished animation leaves its layer.
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }

  std::shared_ptr<CAAnimationDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CAAnimationDelegate>& delegate) { delegate_ = delegate; }

  bool repeatsForever() const { return std::isinf(repeatCount_); }
  // From its start to its end; infinite for an endless animation.
  double activeDuration() const;

 private:
  double duration_ = 0.25;
  float repeatCount_ = 0;
  bool autoreverses_ = false;
  bool removedOnCompletion_ = true;
  std::weak_ptr<CAAnimationDelegate> delegate_;
};

// A property going from one number to another ("opacity",
// "transform.rotation.z", "position.y" …).
class CABasicAnimation : public CAAnimation {
 public:
  static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);

  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  void setFromValue(double value) { fromValue_ = value; }
  void setToValue(double value) { toValue_ = value; }

 private:
  std::string keyPath_;
  std::optional<double> fromValue_;
  std::optional<double> toValue_;
};
