#include "platform/ui/ProgressHUD.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"

namespace {

// Between the views stacked in the box.
constexpr CGFloat kPadding = 4;

std::shared_ptr<UILabel> makeLabel(CGFloat size, int lines) {
  auto label = UIView::make<UILabel>();
  label->setFont(UIFont::boldSystemFontOfSize(size));
  label->setTextColor(UIColor::whiteColor());
  label->setTextAlignment(NSTextAlignment::Center);
  label->setNumberOfLines(lines);
  label->setOpaque(false);
  return label;
}

}  // namespace

ProgressHUD::ProgressHUD(Key key) : ProgressHUD(key, CGRectZero) {}

ProgressHUD::ProgressHUD(Key key, const CGRect& frame) : UIView(key, frame) {
  setAccessibilityIdentifier(kAccessibilityId);
  setOpaque(false);
  setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
  setAlpha(0);
  setHidden(true);
}

ProgressHUD::~ProgressHUD() {
  platform::AnimationTimeline::cancel(fade_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<UIView>& view,
                                                         bool animated) {
  if (!view) return nullptr;
  auto hud = UIView::make<ProgressHUD>(view->bounds());
  hud->setRemoveFromSuperViewOnHide(true);
  view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<UIView>& view) {
  if (!view) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it);
    if (hud && hud->showing_) return hud;
  }
  return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<UIView>& view, bool animated) {
  auto hud = HUDForView(view);
  if (!hud) return false;
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  return true;
}

// --- content --------------------------------------------------------------

void ProgressHUD::setUp() {
  UIView::setUp();
  bezel_ = UIView::make<UIView>();
  bezel_->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
  bezel_->layer()->setCornerRadius(10);
  indicator_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
  label_ = makeLabel(16, 1);
  bezel_->addSubview(indicator_);
  bezel_->addSubview(label_);
  addSubview(bezel_);
  updateContent();
}

void ProgressHUD::updateContent() {
  if (!bezel_) return;
  label_->setText(labelText_);
  label_->setHidden(labelText_.empty());
  if (mode_ == ProgressHUDMode::Indeterminate) {
    indicator_->startAnimating();
  } else {
    indicator_->stopAnimating();
  }
  if (customView_) {
    if (mode_ == ProgressHUDMode::CustomView) {
      if (customView_->superview() != bezel_) bezel_->addSubview(customView_);
    } else if (customView_->superview() == bezel_) {
      customView_->removeFromSuperview();
    }
  }
  setBackgroundColor(dimBackground_ ? UIColor::colorWithWhite(0, 0.5) : nullptr);
  setNeedsLayout();
}

std::shared_ptr<UILabel> ProgressHUD::label() {
  return label_;
}

std::shared_ptr<UIView> ProgressHUD::bezelView() {
  return bezel_;
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  mode_ = mode;
  updateContent();
}

void ProgressHUD::setLabelText(std::string text) {
  labelText_ = std::move(text);
  updateContent();
}

void ProgressHUD::setCustomView(std::shared_ptr<UIView> view) {
  if (customView_ && bezel_ && customView_->superview() == bezel_)
    customView_->removeFromSuperview();
  customView_ = std::move(view);
  updateContent();
}

void ProgressHUD::setMargin(CGFloat margin) {
  margin_ = margin;
  setNeedsLayout();
}

void ProgressHUD::setYOffset(CGFloat offset) {
  yOffset_ = offset;
  setNeedsLayout();
}

void ProgressHUD::setDimBackground(bool dim) {
  dimBackground_ = dim;
  updateContent();
}

void ProgressHUD::layoutSubviews() {
  if (!bezel_) return;
  const CGRect area = bounds();
  const CGFloat maxWidth = std::max<CGFloat>(0, area.width() - 4 * margin_);
  std::vector<std::pair<std::shared_ptr<UIView>, CGSize>> stacked;
  if (mode_ == ProgressHUDMode::Indeterminate) {
    stacked.emplace_back(indicator_, indicator_->sizeThatFits(CGSizeZero));
  } else if (mode_ == ProgressHUDMode::CustomView && customView_) {
    stacked.emplace_back(customView_, customView_->bounds().size);
  }
  if (!label_->isHidden()) {
    CGSize size = label_->sizeThatFits(CGSizeZero);
    size.width = std::min(size.width, maxWidth);
    stacked.emplace_back(label_, size);
  }
  CGFloat width = 0, height = 0;
  for (const auto& [view, size] : stacked) {
    width = std::max(width, size.width);
    height += size.height;
  }
  if (stacked.size() > 1) height += kPadding * static_cast<CGFloat>(stacked.size() - 1);
  const CGSize box{width + 2 * margin_, height + 2 * margin_};
  bezel_->setFrame(CGRectMake(area.midX() - box.width / 2, area.midY() + yOffset_ - box.height / 2,
                              box.width, box.height));
  CGFloat y = margin_;
  for (const auto& [view, size] : stacked) {
    view->setFrame(CGRectMake((box.width - size.width) / 2, y, size.width, size.height));
    y += size.height + kPadding;
  }
}

// --- showing and hiding ---------------------------------------------------

void ProgressHUD::show(bool animated) {
  cancelPreviousPerformRequests(this);
  platform::AnimationTimeline::cancel(std::exchange(fade_, 0));
  showing_ = true;
  updateContent();
  setHidden(false);
  setAlpha(1);
  // Only the run loop's busy state: nothing waits for the fade in.
  if (animated) fade_ = platform::AnimationTimeline::schedule(kFadeDuration, nullptr);
}

void ProgressHUD::hide(bool animated) {
  cancelPreviousPerformRequests(this);
  if (!showing_) return;
  showing_ = false;
  platform::AnimationTimeline::cancel(std::exchange(fade_, 0));
  setAlpha(0);
  if (!animated) {
    finishHiding();
    return;
  }
  fade_ = platform::AnimationTimeline::schedule(
      kFadeDuration, platform::weakBind(this, &ProgressHUD::finishHiding));
}

void ProgressHUD::hide(bool animated, double delay) {
  performAfterDelay(delay, [this, animated] { hide(animated); });
}

void ProgressHUD::finishHiding() {
  auto keepAlive = sharedSelf();
  fade_ = 0;
  setHidden(true);
  if (indicator_) indicator_->stopAnimating();
  if (removeFromSuperViewOnHide_) removeFromSuperview();
  if (auto completion = std::exchange(completion_, nullptr)) completion();
}
