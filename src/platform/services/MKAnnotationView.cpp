/*
 * Keeps a small callout bubble in step with the annotation, the selection and the permission to
 * show it. Each of those setters ends in updateCallout(), which takes the bubble away or fills and
 * adds it; layoutSubviews() then sizes it to its text. The label is made at the first showing and
 * kept for later ones.
 */
#include "platform/services/MKAnnotationView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/services/MKPointAnnotation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

namespace {
constexpr CGFloat kCalloutHeight = 24;
constexpr CGFloat kCalloutGap = 4;
}  // namespace

MKAnnotationView::MKAnnotationView(Key key, std::shared_ptr<MKPointAnnotation> annotation,
                                   std::string reuseIdentifier)
    : UIView(key, CGRectZero),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

MKAnnotationView::~MKAnnotationView() = default;

void MKAnnotationView::setAnnotation(std::shared_ptr<MKPointAnnotation> annotation) {
  annotation_ = std::move(annotation);
  updateCallout();
}

void MKAnnotationView::setCanShowCallout(bool can) {
  canShowCallout_ = can;
  updateCallout();
}

void MKAnnotationView::setSelected(bool selected) {
  selected_ = selected;
  updateCallout();
}

void MKAnnotationView::updateCallout() {
  const bool show = selected_ && canShowCallout_ && annotation_ && annotation_->title();
  if (!show) {
    if (callout_) callout_->removeFromSuperview();
    return;
  }
  if (!callout_) {
    callout_ = UIView::make<UILabel>();
    callout_->setFont(UIFont::systemFontOfSize(13));
    callout_->setTextColor(UIColor::blackColor());
    callout_->setTextAlignment(NSTextAlignment::Center);
    callout_->setBackgroundColor(UIColor::whiteColor());
    callout_->layer()->setCornerRadius(6);
    callout_->setClipsToBounds(true);
    callout_->setUserInteractionEnabled(false);
  }
  // The text is read here only: a title changed on the annotation itself shows after the next
  // setter call.
  std::string text = *annotation_->title();
  if (annotation_->subtitle() && !annotation_->subtitle()->empty()) {
    text += " · " + *annotation_->subtitle();
  }
  callout_->setText(std::move(text));
  addSubview(callout_);
  setNeedsLayout();
}

void MKAnnotationView::layoutSubviews() {
  UIView::layoutSubviews();
  if (!callout_ || !callout_->superview()) return;
  const CGSize fits = callout_->sizeThatFits({240, kCalloutHeight});
  const CGFloat width = fits.width + 16;
  // Text 84 wide gives a bubble of 100; over a view 32 wide it starts at x = (32 - 100) / 2 = -34
  // and spans y from -28 to -4, leaving the gap above the view.
  callout_->setFrame(CGRectMake((bounds().width() - width) / 2, -kCalloutHeight - kCalloutGap,
                                width, kCalloutHeight));
}
