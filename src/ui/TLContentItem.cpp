/*
 * Ties the touch phases to a highlight picture and a one-shot timer. A beginning touch fades the
 * picture in and starts the timer; the touch's end, its cancellation or the timer then fades it
 * out through cancelTouch. The picture exists only while the effect is on, and tap reports do not
 * depend on it.
 */
#include "ui/TLContentItem.h"

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/TLImageView.h"

TLContentItem::~TLContentItem() {
  if (touchTimer_) touchTimer_->invalidate();
}

void TLContentItem::setEnableTouchEffect(bool on) {
  enableTouchEffect_ = on;
  if (on) {
    if (!highlight_) {
      highlight_ = TLImageView::initWithFrame(bounds());
      highlight_->setImage(UIImage::imageNamed(kHighlightImage));
      // Index 0 puts the picture behind the content, and alpha 0 keeps it unseen until a touch.
      insertSubview(highlight_, 0);
      highlight_->setAlpha(0);
    }
  } else if (highlight_) {
    highlight_->removeFromSuperview();
    highlight_.reset();
  }
}

void TLContentItem::layoutSubviews() {
  UIView::layoutSubviews();
  if (highlight_) highlight_->setFrame(bounds());
}

void TLContentItem::highlighted(bool on) {
  auto light = highlight_;
  // A timer started before the effect was switched off can still arrive here with no picture left.
  if (!light) return;
  UIViewAnimation::animateWithDuration(kHighlightFade,
                                       [&light, on] { light->setAlpha(on ? 1 : 0); });
}

void TLContentItem::cancelTouch() {
  if (touchTimer_) {
    touchTimer_->invalidate();
    touchTimer_.reset();
  }
  highlighted(false);
}

void TLContentItem::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (enableTouchEffect_) {
    highlighted(true);
    // A further finger does not extend the half second already running.
    if (!touchTimer_) {
      touchTimer_ = NSTimer::scheduledTimerWithTimeInterval(
          kTouchTimeout, false,
          platform::weakBind(this, [](TLContentItem& item, NSTimer&) { item.cancelTouch(); }));
    }
  }
  UIView::touchesBegan(touches, event);
}

void TLContentItem::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (enableTouchEffect_) cancelTouch();
  // Sent even after the timer has put the light out, so a long press still counts as a tap.
  if (auto delegate = delegate_.lock()) delegate->didTapAtItemView(*this);
  UIView::touchesEnded(touches, event);
}

void TLContentItem::touchesCancelled(const UITouchSet& touches,
                                     const std::shared_ptr<UIEvent>& event) {
  if (enableTouchEffect_) cancelTouch();
  UIView::touchesCancelled(touches, event);
}
