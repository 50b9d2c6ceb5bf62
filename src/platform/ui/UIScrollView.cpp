#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UIPanGestureRecognizer.h"

using platform::RunLoop;

namespace {

constexpr double kStepInterval = 1.0 / 60;
constexpr double kAnimationDuration = 0.3;
// The spring that pulls the content back into range or onto a page:
// critically damped, settling in about half a second.
constexpr double kSpringOmega = 12;
// Below this speed (points per second) momentum counts as spent.
constexpr double kRestingSpeed = 5;
// Close enough to a resting place to snap onto it.
constexpr double kSnapDistance = 0.5;
// A release faster than this turns a page even short of half way.
constexpr double kPageFlickSpeed = 50;

// How far the content follows a finger pulling `excess` points past an edge:
// less and less, never more than the view's own size.
CGFloat rubberBand(CGFloat excess, CGFloat dimension) {
  if (dimension <= 0) return 0;
  const CGFloat sign = excess < 0 ? -1 : 1;
  const CGFloat e = std::abs(excess);
  return sign * (1 - 1 / (e * 0.55 / dimension + 1)) * dimension;
}

CGFloat clampTo(CGFloat v, CGFloat lo, CGFloat hi) {
  return std::max(lo, std::min(v, hi));
}

}  // namespace

// One axis of a deceleration: free momentum, or a spring towards an anchor
// (the nearest edge once past it, or the chosen resting place).
struct UIScrollView::Axis {
  double x = 0;
  double v = 0;
  bool anchored = false;
  double anchor = 0;
  bool done = true;

  void anchorAt(double target) {
    anchored = true;
    anchor = target;
    // Speed towards the anchor beyond what the spring can absorb would
    // overshoot it; cap it so the content arrives without swinging past.
    const double d = anchor - x;
    if (d * v > 0 && std::abs(v) > kSpringOmega * std::abs(d)) {
      v = (v > 0 ? 1 : -1) * kSpringOmega * std::abs(d);
    }
    done = std::abs(d) < kSnapDistance && std::abs(v) < kRestingSpeed;
    if (done) x = anchor;
  }

  void advance(double dt, double lambda, double lo, double hi, bool bounces) {
    if (done) return;
    if (anchored) {
      const double a = -kSpringOmega * kSpringOmega * (x - anchor) - 2 * kSpringOmega * v;
      v += a * dt;
      x += v * dt;
      if (std::abs(x - anchor) < kSnapDistance && std::abs(v) < kRestingSpeed * 2) {
        x = anchor;
        v = 0;
        done = true;
      }
      return;
    }
    v *= std::exp(-lambda * dt);
    x += v * dt;
    if (x < lo || x > hi) {
      if (bounces) {
        anchorAt(x < lo ? lo : hi);
        done = false;
      } else {
        x = clampTo(x, lo, hi);
        v = 0;
        done = true;
      }
      return;
    }
    if (std::abs(v) < kRestingSpeed) {
      v = 0;
      done = true;
    }
  }
};

// The scroll view's pan: it also tells the view when a finger lands and
// lifts, so a touch stops momentum and isTracking follows the finger.
class UIScrollView::PanRecognizer : public UIPanGestureRecognizer {
 public:
  PanRecognizer() {
    addAction([](UIGestureRecognizer& g) {
      auto view = std::dynamic_pointer_cast<UIScrollView>(g.view());
      if (!view) return;
      auto& pan = static_cast<UIPanGestureRecognizer&>(g);
      switch (g.state()) {
        case UIGestureRecognizerState::Began:
          pan.setTranslation({}, nullptr);
          view->beginDragging();
          break;
        case UIGestureRecognizerState::Changed:
          view->dragTo(pan.translationInView(nullptr));
          break;
        case UIGestureRecognizerState::Ended:
          view->endDragging(pan.velocityInView(nullptr));
          break;
        case UIGestureRecognizerState::Cancelled:
          view->endDragging({});
          break;
        default:
          break;
      }
    });
  }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override {
    if (auto view = owner()) view->touchDown();
    UIPanGestureRecognizer::touchesBegan(touches, event);
  }
  void reset() override {
    UIPanGestureRecognizer::reset();
    if (auto view = owner()) view->touchUp();
  }

 private:
  std::shared_ptr<UIScrollView> owner() const {
    return std::dynamic_pointer_cast<UIScrollView>(view());
  }
};

UIScrollView::UIScrollView(Key key)
    : UIView(key), x_(std::make_unique<Axis>()), y_(std::make_unique<Axis>()) {
  setClipsToBounds(true);
}

UIScrollView::UIScrollView(Key key, const CGRect& frame) : UIScrollView(key) {
  setFrame(frame);
}

UIScrollView::~UIScrollView() {
  if (stepWork_) RunLoop::main().cancel(stepWork_);
  if (busyProbe_) RunLoop::main().removeBusyProbe(busyProbe_);
}

// --- content ----------------------------------------------------------------

void UIScrollView::setContentSize(CGSize size) {
  if (size == contentSize_) return;
  const CGSize old = contentSize_;
  contentSize_ = size;
  // A list reloaded shorter must not leave its offset past the new end, where
  // no row shows.
  keepOffsetInRange();
  const auto observers = observers_;
  for (const auto& o : observers) {
    if (o.size && o.receiver.lock()) o.size(*this, old);
  }
  std::erase_if(observers_, [](const Observer& o) { return o.receiver.expired(); });
}

void UIScrollView::setContentOffset(CGPoint offset) {
  stopMotion();
  moveContentOffset(offset);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
  if (!animated) {
    setContentOffset(offset);
    return;
  }
  stopMotion();
  if (offset == contentOffset()) return;
  animationFrom_ = contentOffset();
  animationTo_ = offset;
  animationStart_ = RunLoop::main().now();
  startMotion(Motion::Animating);
}

void UIScrollView::setContentInset(UIEdgeInsets inset) {
  if (inset == contentInset_) return;
  contentInset_ = inset;
  // A pull-down band closes once its load is done.
  keepOffsetInRange();
  setNeedsLayout();
}

void UIScrollView::keepOffsetInRange() {
  // As on the phone, only an offset at rest is moved; one the user holds or
  // that is moving springs back by itself when it ends.
  if (tracking_ || dragging_ || motion_ != Motion::None) return;
  const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
  const CGPoint offset = contentOffset();
  const CGPoint inRange{clampTo(offset.x, lo.x, std::max(lo.x, hi.x)),
                        clampTo(offset.y, lo.y, std::max(lo.y, hi.y))};
  if (inRange != offset) setContentOffset(inRange);
}

CGPoint UIScrollView::minimumContentOffset() const {
  return {-contentInset_.left, -contentInset_.top};
}

CGPoint UIScrollView::maximumContentOffset() const {
  const CGPoint lo = minimumContentOffset();
  const CGRect b = bounds();
  return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width()),
          std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height())};
}

bool UIScrollView::scrollsHorizontally() const {
  return scrollEnabled_ &&
         (alwaysBounceHorizontal_ ||
          contentSize_.width + contentInset_.left + contentInset_.right > bounds().width());
}

bool UIScrollView::scrollsVertically() const {
  return scrollEnabled_ &&
         (alwaysBounceVertical_ ||
          contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height());
}

void UIScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  if (pan_) pan_->setEnabled(enabled);
}

void UIScrollView::setBounds(const CGRect& bounds) {
  const CGPoint old = this->bounds().origin;
  UIView::setBounds(bounds);
  if (bounds.origin == old) return;
  // The content moved under the view: what shows must be laid out again.
  setNeedsLayout();
  auto keepAlive = sharedSelf();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
  const auto observers = observers_;
  for (const auto& o : observers) {
    if (o.offset && o.receiver.lock()) o.offset(*this, old);
  }
  std::erase_if(observers_, [](const Observer& o) { return o.receiver.expired(); });
}

void UIScrollView::moveContentOffset(CGPoint offset) {
  CGRect b = bounds();
  b.origin = offset;
  setBounds(b);
}

// --- observation --------------------------------------------------------------

int UIScrollView::addContentOffsetObserver(const std::weak_ptr<NSObject>& receiver,
                                           OffsetObserver observer) {
  const int token = nextObserverToken_++;
  observers_.push_back({token, receiver, std::move(observer), nullptr});
  return token;
}

int UIScrollView::addContentSizeObserver(const std::weak_ptr<NSObject>& receiver,
                                         SizeObserver observer) {
  const int token = nextObserverToken_++;
  observers_.push_back({token, receiver, nullptr, std::move(observer)});
  return token;
}

void UIScrollView::removeObserver(int token) {
  std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

// --- touches ------------------------------------------------------------------

void UIScrollView::setUp() {
  UIView::setUp();
  pan_ = std::make_shared<PanRecognizer>();
  pan_->setEnabled(scrollEnabled_);
  addGestureRecognizer(pan_);
}

const std::shared_ptr<UIPanGestureRecognizer>& UIScrollView::panGestureRecognizer() const {
  return pan_;
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  if (pan_ && &recognizer == pan_.get()) {
    // A drag mostly along an axis the view cannot scroll is not the view's:
    // a sideways swipe over a list goes to the screen beneath it (back), and
    // a vertical drag over a sideways carousel scrolls the list holding it.
    const CGPoint moved = pan_->translationInView(nullptr);
    if (std::abs(moved.x) > std::abs(moved.y)) return scrollsHorizontally();
    if (std::abs(moved.y) > std::abs(moved.x)) return scrollsVertically();
    return scrollsHorizontally() || scrollsVertically();
  }
  return UIView::gestureRecognizerShouldBegin(recognizer);
}

void UIScrollView::touchDown() {
  tracking_ = true;
  if (motion_ != Motion::None) {
    stopMotion();
    interruptedMotion_ = true;
  }
}

void UIScrollView::touchUp() {
  if (!tracking_) return;
  tracking_ = false;
  if (!interruptedMotion_ || dragging_) return;
  interruptedMotion_ = false;
  // Momentum stopped by a touch that did not drag: settle where a release
  // with no speed would, so the rest is still reported.
  endDragging({});
}

void UIScrollView::beginDragging() {
  auto keepAlive = sharedSelf();
  tracking_ = true;
  stopMotion();
  interruptedMotion_ = false;
  dragging_ = true;
  dragStartOffset_ = contentOffset();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void UIScrollView::dragTo(CGPoint translation) {
  if (!dragging_) return;
  const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
  const auto follow = [this](CGFloat start, CGFloat moved, CGFloat min, CGFloat max,
                             CGFloat dimension) {
    const CGFloat want = start - moved;
    if (want < min) return bounces_ ? min + rubberBand(want - min, dimension) : min;
    if (want > max) return bounces_ ? max + rubberBand(want - max, dimension) : max;
    return want;
  };
  CGPoint offset = contentOffset();
  if (scrollsHorizontally()) {
    offset.x = follow(dragStartOffset_.x, translation.x, lo.x, hi.x, bounds().width());
  }
  if (scrollsVertically()) {
    offset.y = follow(dragStartOffset_.y, translation.y, lo.y, hi.y, bounds().height());
  }
  moveContentOffset(offset);
}

CGPoint UIScrollView::pageTarget(CGPoint offset, CGPoint velocity) const {
  const CGRect b = bounds();
  const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
  const auto page = [](CGFloat x, CGFloat v, CGFloat size, CGFloat min, CGFloat max) {
    if (size <= 0) return clampTo(x, min, max);
    const CGFloat p = x / size;
    CGFloat target = std::round(p);
    if (v > kPageFlickSpeed) target = std::floor(p) + 1;
    if (v < -kPageFlickSpeed) target = std::ceil(p) - 1;
    return clampTo(target * size, min, max);
  };
  return {page(offset.x, velocity.x, b.width(), lo.x, hi.x),
          page(offset.y, velocity.y, b.height(), lo.y, hi.y)};
}

void UIScrollView::endDragging(CGPoint fingerVelocity) {
  auto keepAlive = sharedSelf();
  const bool wasDragging = dragging_;
  const CGPoint offset = contentOffset();
  CGPoint velocity{scrollsHorizontally() ? -fingerVelocity.x : 0,
                   scrollsVertically() ? -fingerVelocity.y : 0};
  if (std::abs(velocity.x) < kRestingSpeed) velocity.x = 0;
  if (std::abs(velocity.y) < kRestingSpeed) velocity.y = 0;
  const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
  const double lambda = -1000 * std::log(std::clamp(decelerationRate_, 0.5, 0.99999));

  // Where momentum alone would bring the content to rest.
  CGPoint natural = pagingEnabled_ ? pageTarget(offset, velocity)
                                   : CGPoint{clampTo(offset.x + velocity.x / lambda, lo.x, hi.x),
                                             clampTo(offset.y + velocity.y / lambda, lo.y, hi.y)};
  CGPoint target = natural;
  if (wasDragging) {
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
  }
  const bool aimed = pagingEnabled_ || !(target == natural);
  target = {clampTo(target.x, lo.x, hi.x), clampTo(target.y, lo.y, hi.y)};

  const auto prepare = [&](Axis& a, CGFloat x, CGFloat v, CGFloat aim, CGFloat min, CGFloat max) {
    a = Axis{};
    a.x = x;
    a.v = v;
    a.done = false;
    if (aimed) {
      a.anchorAt(aim);
    } else if (x < min || x > max) {
      a.anchorAt(x < min ? min : max);
    } else if (v == 0) {
      a.done = true;
    }
  };
  prepare(*x_, offset.x, velocity.x, target.x, lo.x, hi.x);
  prepare(*y_, offset.y, velocity.y, target.y, lo.y, hi.y);
  const bool willDecelerate = !x_->done || !y_->done;
  // A resting place within snapping distance is taken at once.
  if (!willDecelerate) moveContentOffset({x_->x, y_->x});

  dragging_ = false;
  tracking_ = false;
  if (wasDragging) {
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
  }
  if (willDecelerate) {
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    startMotion(Motion::Decelerating);
  } else if (!wasDragging) {
    // A touch stopped momentum and lifted where it may rest.
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
  }
}

// --- motion -------------------------------------------------------------------

void UIScrollView::startMotion(Motion motion) {
  // One motion at a time: a new one replaces whatever was running.
  if (stepWork_) RunLoop::main().cancel(stepWork_);
  stepWork_ = 0;
  motion_ = motion;
  lastStepTime_ = RunLoop::main().now();
  if (!busyProbe_) {
    busyProbe_ = RunLoop::main().addBusyProbe(
        platform::weakBindOr(false, this,
                             [](const UIScrollView& self) { return self.motion_ != Motion::None; }),
        platform::weakBindOr(std::string(), this, [](const UIScrollView& self) {
          const auto& id = self.accessibilityIdentifier();
          return std::string("a scroll view") + (id.empty() ? "" : " #" + id) +
                 (self.motion_ == Motion::Decelerating ? " coasting to a stop"
                                                       : " moving to an offset");
        }));
  }
  scheduleStep();
}

void UIScrollView::stopMotion() {
  if (stepWork_) RunLoop::main().cancel(stepWork_);
  stepWork_ = 0;
  motion_ = Motion::None;
  if (busyProbe_) RunLoop::main().removeBusyProbe(busyProbe_);
  busyProbe_ = 0;
}

void UIScrollView::scheduleStep() {
  stepWork_ =
      RunLoop::main().schedule(kStepInterval, platform::weakBind(this, [](UIScrollView& self) {
                                 self.stepWork_ = 0;
                                 self.step();
                               }));
}

void UIScrollView::step() {
  auto keepAlive = sharedSelf();
  const double now = RunLoop::main().now();
  const double dt = std::max(0.0, now - lastStepTime_);
  lastStepTime_ = now;

  if (motion_ == Motion::Animating) {
    const double t = std::min(1.0, (now - animationStart_) / kAnimationDuration);
    if (t >= 1) {
      finishAnimation();
      return;
    }
    const double eased = 1 - std::pow(1 - t, 3);
    moveContentOffset({animationFrom_.x + (animationTo_.x - animationFrom_.x) * eased,
                       animationFrom_.y + (animationTo_.y - animationFrom_.y) * eased});
    if (motion_ == Motion::Animating && !stepWork_) scheduleStep();
    return;
  }
  if (motion_ != Motion::Decelerating) return;

  const double lambda = -1000 * std::log(std::clamp(decelerationRate_, 0.5, 0.99999));
  const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
  x_->advance(dt, lambda, lo.x, hi.x, bounces_);
  y_->advance(dt, lambda, lo.y, hi.y, bounces_);
  moveContentOffset({x_->x, y_->x});
  // A delegate may have taken over the offset meanwhile.
  if (motion_ != Motion::Decelerating) return;
  if (x_->done && y_->done) {
    finishDeceleration();
  } else if (!stepWork_) {
    scheduleStep();
  }
}

void UIScrollView::finishDeceleration() {
  stopMotion();
  if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void UIScrollView::finishAnimation() {
  const CGPoint target = animationTo_;
  stopMotion();
  moveContentOffset(target);
  if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
}
