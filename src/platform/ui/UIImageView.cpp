/*
 * Chooses which image a view shows and works out the rectangle it covers. Sizing and placement
 * both go through displayedImage(), which ranks a running animation's frame over the highlighted
 * image, and that over the plain one. The current frame is derived from the start time at each
 * call and never stored, so a late timer tick delays a redraw but does not make the animation
 * drift. A non-null animationTimer_ is what counts as animating, so stopping has to clear the
 * pointer as well as invalidate the timer.
 */
#include "platform/ui/UIImageView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"

UIImageView::UIImageView(Key key) : UIImageView(key, CGRectZero) {}

UIImageView::UIImageView(Key key, const CGRect& frame) : UIView(key, frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

UIImageView::UIImageView(Key key, std::shared_ptr<UIImage> image,
                         std::shared_ptr<UIImage> highlightedImage)
    : UIImageView(key, CGRectZero) {
  image_ = std::move(image);
  highlightedImage_ = std::move(highlightedImage);
  if (image_) setFrame({{0, 0}, image_->size()});
}

UIImageView::~UIImageView() {
  if (animationTimer_) animationTimer_->invalidate();
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
  // Compared by pointer: setting the same object again costs neither a redraw nor a layout of the
  // parent, while an equal picture in another object counts as a change.
  if (image == image_) return;
  image_ = std::move(image);
  setNeedsDisplay();
  if (auto parent = superview()) parent->setNeedsLayout();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void UIImageView::setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) {
  animationImages_ = std::move(images);
  if (animationImages_.empty()) stopAnimating();
  setNeedsDisplay();
}

void UIImageView::setAnimationDuration(double seconds) {
  animationDuration_ = seconds;
  // The timer got its interval when it was made, so a running animation is restarted to take the
  // new one and begins again at its first frame.
  if (isAnimating()) {
    stopAnimating();
    startAnimating();
  }
}

double UIImageView::frameInterval() const {
  const double count = static_cast<double>(std::max<std::size_t>(1, animationImages_.size()));
  return animationDuration_ > 0 ? animationDuration_ / count : 1.0 / 30.0;
}

void UIImageView::startAnimating() {
  if (animationImages_.empty() || isAnimating()) return;
  animationStart_ = platform::RunLoop::main().now();
  // The timer only marks the view for drawing at each frame change; which
  // frame shows is read from the clock when drawing.
  animationTimer_ = NSTimer::scheduledTimerWithTimeInterval(
      frameInterval(), true, platform::weakBind(this, &UIImageView::setNeedsDisplay));
  setNeedsDisplay();
}

void UIImageView::stopAnimating() {
  if (!animationTimer_) return;
  animationTimer_->invalidate();
  animationTimer_.reset();
  setNeedsDisplay();
}

std::size_t UIImageView::currentAnimationFrame() const {
  if (!isAnimating() || animationImages_.empty()) return 0;
  // Held at zero or above, since converting a negative double to an unsigned type is undefined.
  // Four frames over 2 s last 0.5 s each: after 4.5 s the step is 9, and 9 % 4 shows frame 1.
  const double elapsed = std::max(0.0, platform::RunLoop::main().now() - animationStart_);
  // A hair of slack so a clock advanced by exactly one interval lands on the next frame.
  const auto step = static_cast<std::size_t>(std::floor(elapsed / frameInterval() + 1e-9));
  return step % animationImages_.size();
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
  if (isAnimating() && !animationImages_.empty()) {
    return animationImages_[currentAnimationFrame()];
  }
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

CGSize UIImageView::sizeThatFits(CGSize) const {
  auto image = displayedImage();
  return image ? image->size() : CGSizeZero;
}

CGRect UIImageView::imageRect() const {
  const CGRect b = bounds();
  auto image = displayedImage();
  if (!image) return b;
  // Drawing stands a turned picture up, so its sides are the upright ones.
  const CGSize s = platform::uprightSize(*image);
  using M = UIViewContentMode;
  switch (contentMode()) {
    case M::ScaleToFill:
    case M::Redraw:
      return b;
    case M::ScaleAspectFit:
    case M::ScaleAspectFill: {
      // A zero side would divide by zero below. A 200x100 image in 100x100 bounds at the origin
      // gives sx 0.5 and sy 1: fit takes 0.5 and covers 100x50 from y 25, fill takes 1 and runs
      // from x -50 to 150.
      if (s.width <= 0 || s.height <= 0) return b;
      const CGFloat sx = b.width() / s.width, sy = b.height() / s.height;
      const CGFloat k = contentMode() == M::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const CGSize fitted{s.width * k, s.height * k};
      return {{b.midX() - fitted.width / 2, b.midY() - fitted.height / 2}, fitted};
    }
    default:
      break;
  }
  // The remaining modes keep the image's size. Both axes start centred and each test moves one, so
  // Top stays centred across while TopLeft moves both.
  CGFloat x = b.midX() - s.width / 2, y = b.midY() - s.height / 2;
  const M m = contentMode();
  if (m == M::Left || m == M::TopLeft || m == M::BottomLeft) x = b.minX();
  if (m == M::Right || m == M::TopRight || m == M::BottomRight) x = b.maxX() - s.width;
  if (m == M::Top || m == M::TopLeft || m == M::TopRight) y = b.minY();
  if (m == M::Bottom || m == M::BottomLeft || m == M::BottomRight) y = b.maxY() - s.height;
  return {{x, y}, s};
}
