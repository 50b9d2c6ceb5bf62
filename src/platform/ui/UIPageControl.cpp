#include "platform/ui/UIPageControl.h"

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITouch.h"

namespace {

// The phone's dots: 7 points wide, one every 16 points, in a 37-point row.
constexpr CGFloat kDotSize = 7;
constexpr CGFloat kDotPitch = 16;
constexpr CGFloat kRowHeight = 37;

}  // namespace

UIPageControl::UIPageControl(Key key) : UIPageControl(key, CGRectZero) {}
UIPageControl::UIPageControl(Key key, const CGRect& frame) : UIControl(key, frame) {
  setOpaque(false);
}
UIPageControl::~UIPageControl() = default;

void UIPageControl::setNumberOfPages(int pages) {
  numberOfPages_ = std::max(0, pages);
  currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
  syncDots();
}

void UIPageControl::setCurrentPage(int page) {
  const int old = currentPage_;
  currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
  if (old == currentPage_) return;
  // Only the dot left and the dot reached change colour.
  const auto normal = pageIndicatorTintColor(), current = currentPageIndicatorTintColor();
  for (const int i : {old, currentPage_}) {
    if (static_cast<std::size_t>(i) < dots_.size()) colourDot(i, normal, current);
  }
}

std::shared_ptr<UIColor> UIPageControl::pageIndicatorTintColor() const {
  // One shared default, so a dot already wearing it is seen to need no change.
  static const auto fallback = UIColor::colorWithWhite(1, 0.2);
  return pageIndicatorTintColor_ ? pageIndicatorTintColor_ : fallback;
}

void UIPageControl::setPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
  pageIndicatorTintColor_ = std::move(color);
  colourDots();
}

std::shared_ptr<UIColor> UIPageControl::currentPageIndicatorTintColor() const {
  static const auto fallback = UIColor::whiteColor();
  return currentPageIndicatorTintColor_ ? currentPageIndicatorTintColor_ : fallback;
}

void UIPageControl::setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
  currentPageIndicatorTintColor_ = std::move(color);
  colourDots();
}

void UIPageControl::syncDots() {
  while (dots_.size() > static_cast<std::size_t>(numberOfPages_)) {
    dots_.back()->removeFromSuperview();
    dots_.pop_back();
  }
  while (dots_.size() < static_cast<std::size_t>(numberOfPages_)) {
    auto dot = UIView::make<UIImageView>(CGRectMake(0, 0, kDotSize, kDotSize));
    dot->layer()->setCornerRadius(kDotSize / 2);
    addSubview(dot);
    dots_.push_back(std::move(dot));
  }
  colourDots();
  setNeedsLayout();
}

void UIPageControl::colourDots() {
  const auto normal = pageIndicatorTintColor(), current = currentPageIndicatorTintColor();
  for (std::size_t i = 0; i < dots_.size(); ++i) colourDot(i, normal, current);
}

void UIPageControl::colourDot(std::size_t index, const std::shared_ptr<UIColor>& normal,
                              const std::shared_ptr<UIColor>& current) {
  UIImageView& dot = *dots_[index];
  const auto& colour = dot.image()                               ? nullptr
                       : static_cast<int>(index) == currentPage_ ? current
                                                                 : normal;
  // Setting a colour redraws the dot; most dots already wear theirs.
  if (dot.backgroundColor() != colour) dot.setBackgroundColor(colour);
}

CGSize UIPageControl::sizeForNumberOfPages(int pages) const {
  if (pages <= 0) return {0, kRowHeight};
  return {(pages - 1) * kDotPitch + kDotSize, kRowHeight};
}

CGSize UIPageControl::sizeThatFits(CGSize) const {
  return sizeForNumberOfPages(numberOfPages_);
}

void UIPageControl::layoutSubviews() {
  UIControl::layoutSubviews();
  if (dots_.size() != static_cast<std::size_t>(numberOfPages_)) syncDots();
  for (std::size_t i = 0; i < dots_.size(); ++i) placeDot(i);
  // Callers may have given dots pictures or taken them away since.
  colourDots();
}

void UIPageControl::placeDot(std::size_t index) {
  UIImageView& dot = *dots_[index];
  const CGRect b = bounds();
  const CGFloat rowWidth = sizeForNumberOfPages(static_cast<int>(dots_.size())).width;
  const CGFloat x = b.midX() - rowWidth / 2 + static_cast<CGFloat>(index) * kDotPitch;
  // A dot given a picture keeps the picture's size, centred on its place.
  CGSize size = dot.sizeThatFits(CGSizeZero);
  if (size == CGSizeZero) size = {kDotSize, kDotSize};
  const CGRect frame{{x + kDotSize / 2 - size.width / 2, b.midY() - size.height / 2}, size};
  if (dot.frame() != frame) dot.setFrame(frame);
}

void UIPageControl::didTapInside(const UITouch& touch) {
  const CGPoint p = touch.locationInView(sharedSelf<UIView>());
  const int page = std::clamp(currentPage_ + (p.x < bounds().midX() ? -1 : 1), 0,
                              std::max(0, numberOfPages_ - 1));
  if (page == currentPage_) return;
  setCurrentPage(page);
  sendActionsForControlEvents(UIControlEvents::ValueChanged);
}
