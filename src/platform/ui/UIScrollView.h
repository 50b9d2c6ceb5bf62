// UIScrollView: a view whose content is larger than itself and moves under
// a finger.
//
// As on the phone, the content offset is the bounds origin: subviews scroll
// because the bounds move, so a subview's frame stays in content
// coordinates. A drag (a pan in the window) moves the offset, rubber-banding
// past the edges when the view bounces; letting go with speed decelerates
// with an exponential decay on the run loop's clock, then springs back into
// range, or onto a page when paging. Animated offset changes also run on
// that clock. While any of this moves, a busy probe on the run loop tells
// the UI driver to wait.
//
// The delegate hears the phone's sequence: willBeginDragging, didScroll …,
// willEndDragging (which may move the resting place), didEndDragging
// (willDecelerate), willBeginDecelerating, didScroll …, didEndDecelerating;
// an animated setContentOffset ends with didEndScrollingAnimation.
// Observers (a pull-to-refresh control, for one) hear every offset and
// content-size change.
//
// Ownership: shared like any view; the delegate and the observers' receivers
// are weak. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

class UIScrollView;
class UIPanGestureRecognizer;

class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(UIScrollView&) {}
  virtual void scrollViewWillBeginDragging(UIScrollView&) {}
  // `velocity` is the content's, in points per second; the delegate may move
  // where the scrolling comes to rest.
  virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint /*velocity*/,
                                         CGPoint& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
  virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
};

// How fast momentum dies: the share of speed kept per millisecond.
inline constexpr CGFloat UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr CGFloat UIScrollViewDecelerationRateFast = 0.99;

class UIScrollView : public UIView {
 public:
  using OffsetObserver = std::function<void(UIScrollView&, CGPoint oldOffset)>;
  using SizeObserver = std::function<void(UIScrollView&, CGSize oldSize)>;

  explicit UIScrollView(Key key);
  UIScrollView(Key key, const CGRect& frame);
  ~UIScrollView() override;

  std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

  // --- content ---
  CGSize contentSize() const { return contentSize_; }
  // An offset at rest that the new size leaves out of range moves into it.
  void setContentSize(CGSize size);
  CGPoint contentOffset() const { return bounds().origin; }
  // Stops any momentum or offset animation.
  void setContentOffset(CGPoint offset);
  // Animated: the offset moves over a short time on the run loop's clock,
  // then the delegate hears didEndScrollingAnimation.
  void setContentOffset(CGPoint offset, bool animated);
  UIEdgeInsets contentInset() const { return contentInset_; }
  // An offset at rest that the new inset leaves out of range moves into it.
  void setContentInset(UIEdgeInsets inset);

  // --- behaviour ---
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  // Rests only on multiples of the bounds size.
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
  CGFloat decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(CGFloat rate) { decelerationRate_ = rate; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }

  // --- indicators (drawn by the renderer) ---
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
  UIEdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
  void setScrollIndicatorInsets(UIEdgeInsets insets) { scrollIndicatorInsets_ = insets; }

  // --- state ---
  // A finger is on the content.
  bool isTracking() const { return tracking_; }
  // The content is following a finger.
  bool isDragging() const { return dragging_; }
  // Momentum, bouncing back or settling on a page after a drag.
  bool isDecelerating() const { return motion_ == Motion::Decelerating; }

  // The recognizer that scrolls.
  const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const;

  // --- observation ---
  // `observer` runs after every offset (or content size) change while
  // `receiver` lives. The token removes it.
  int addContentOffsetObserver(const std::weak_ptr<NSObject>& receiver, OffsetObserver observer);
  int addContentSizeObserver(const std::weak_ptr<NSObject>& receiver, SizeObserver observer);
  void removeObserver(int token);

  void setBounds(const CGRect& bounds) override;
  // The pan does not begin when there is nothing to scroll, so an enclosing
  // scroll view can take the drag.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

  // The range the offset rests in: from -inset to the content's far edge.
  CGPoint minimumContentOffset() const;
  CGPoint maximumContentOffset() const;

 protected:
  void setUp() override;

 private:
  // Drives the drag below without touches (tests/support).
  friend class UIScrollViewTestApi;
  enum class Motion { None, Decelerating, Animating };
  struct Axis;
  class PanRecognizer;
  struct Observer {
    int token;
    std::weak_ptr<NSObject> receiver;
    OffsetObserver offset;
    SizeObserver size;
  };

  // Called by the pan recognizer.
  void touchDown();
  void touchUp();
  void beginDragging();
  // `translation`: total finger movement since the drag began.
  void dragTo(CGPoint translation);
  void endDragging(CGPoint fingerVelocity);
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  // Brings an offset at rest back between the minimum and maximum.
  void keepOffsetInRange();
  // Sets the offset without touching the motion.
  void moveContentOffset(CGPoint offset);
  void startMotion(Motion motion);
  void stopMotion();
  void scheduleStep();
  void step();
  void finishDeceleration();
  void finishAnimation();
  CGPoint pageTarget(CGPoint offset, CGPoint velocity) const;

  std::weak_ptr<UIScrollViewDelegate> delegate_;
  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  UIEdgeInsets scrollIndicatorInsets_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool pagingEnabled_ = false;
  bool scrollsToTop_ = true;
  bool showsHorizontalIndicator_ = true;
  bool showsVerticalIndicator_ = true;
  CGFloat decelerationRate_ = UIScrollViewDecelerationRateNormal;

  bool tracking_ = false;
  bool dragging_ = false;
  bool interruptedMotion_ = false;
  CGPoint dragStartOffset_;

  Motion motion_ = Motion::None;
  std::unique_ptr<Axis> x_;
  std::unique_ptr<Axis> y_;
  // The animated offset change: from, to, start time.
  CGPoint animationFrom_;
  CGPoint animationTo_;
  double animationStart_ = 0;
  double lastStepTime_ = 0;
  unsigned long long stepWork_ = 0;
  int busyProbe_ = 0;

  std::shared_ptr<UIPanGestureRecognizer> pan_;
  std::vector<Observer> observers_;
  int nextObserverToken_ = 1;
};
