#include "platform/ui/CAAnimation.h"

#include <algorithm>
#include <limits>

CAAnimation::CAAnimation() = default;
CAAnimation::~CAAnimation() = default;

double CAAnimation::activeDuration() const {
  if (repeatsForever()) return std::numeric_limits<double>::infinity();
  const double cycle = duration_ * (autoreverses_ ? 2 : 1);
  return cycle * std::max(1.0, static_cast<double>(repeatCount_));
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
  auto animation = std::make_shared<CABasicAnimation>();
  animation->setKeyPath(std::move(keyPath));
  return animation;
}

std::optional<double> CABasicAnimation::valueAtTime(double now) const {
  if (beginTime() <= 0 || !fromValue_) return std::nullopt;
  const double from = *fromValue_;
  const double to = toValue_ ? *toValue_ : from + byValue_.value_or(0);
  const double elapsed = now - beginTime();
  if (elapsed <= 0) return from;
  if (elapsed >= activeDuration()) return autoreverses() ? from : to;
  if (duration() <= 0) return to;
  const double cycle = duration() * (autoreverses() ? 2 : 1);
  double phase = std::fmod(elapsed, cycle) / duration();  // 0…1, or 0…2 when reversing
  if (phase > 1) phase = 2 - phase;
  return from + (to - from) * phase;
}
