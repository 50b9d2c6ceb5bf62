/*
 * Builds the indicator from two pictures and spins it with one endless rotation on the view's own
 * layer, so both move as one. No flag records the state: start, stop and the query all go through
 * the animation kept under one key.
 */
#include "ui/TLActivityIndicatorView.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CALayerAnimations.h"
#include "platform/ui/UIImageView.h"

std::shared_ptr<TLActivityIndicatorView> TLActivityIndicatorView::create(const CGRect& frame) {
  auto view = UIView::make<TLActivityIndicatorView>(frame);
  auto ring = UIImage::imageNamed(kRingImage);
  auto dot = UIImage::imageNamed(kDotImage);
  // A picture that is not found counts as zero size, so the frames below can still be worked out.
  const CGSize r = ring ? ring->size() : CGSizeZero;
  const CGSize d = dot ? dot->size() : CGSizeZero;
  // Inset by half a dot: a dot 10 high spans 0 to 10, so its centre lies on the ring's top edge at
  // 5.
  view->activityView_ =
      UIView::make<UIImageView>(CGRectMake(d.width / 2, d.height / 2, r.width, r.height));
  view->activityView_->setImage(ring);
  view->pointView_ =
      UIView::make<UIImageView>(CGRectMake((frame.size.width - d.width) / 2, 0, d.width, d.height));
  view->pointView_->setImage(dot);
  view->addSubview(view->activityView_);
  view->addSubview(view->pointView_);
  return view;
}

void TLActivityIndicatorView::startAnimating() {
  auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  spin->setFromValue(0);
  // A full turn in radians, so each repeat begins at the angle where the last one ended.
  spin->setToValue(6.2831855f);
  spin->setDuration(0.8);
  spin->setAutoreverses(false);
  spin->setRepeatCount(HUGE_VALF);
  CALayerAnimations::add(layer(), spin, kRotationKey);
}

void TLActivityIndicatorView::stopAnimating() {
  CALayerAnimations::removeAnimationForKey(layer(), kRotationKey);
  if (removesWhenStopped_) removeFromSuperview();
}

bool TLActivityIndicatorView::isAnimating() const {
  return CALayerAnimations::animationForKey(layer(), kRotationKey) != nullptr;
}
