/*
 * Works out how long an animation runs and builds property animations from a key path.
 */
#include "platform/ui/CAAnimation.h"

#include <algorithm>
#include <limits>

CAAnimation::CAAnimation() = default;
CAAnimation::~CAAnimation() = default;

double CAAnimation::activeDuration() const {
  if (repeatsForever()) return std::numeric_limits<double>::infinity();
  const double cycle = duration_ * (autoreverses_ ? 2 : 1);
  // Counts of 0 and 1 both give one cycle; 0.25 s, autoreversing, with a count of 3 gives 1.5 s.
  return cycle * std::max(1.0, static_cast<double>(repeatCount_));
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
  auto animation = std::make_shared<CABasicAnimation>();
  animation->setKeyPath(std::move(keyPath));
  return animation;
}
