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
  currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
  colourDots();
}

void UIPageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  syncDots();
}

std::shared_ptr<UIColor> UIPageControl::pageIndicatorTintColor() const {
  return pageIndicatorTintColor_ ? pageIndicatorTintColor_ : UIColor::colorWithWhite(1, 0.2);
}

void UIPageControl::setPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
  pageIndicatorTintColor_ = std::move(color);
  colourDots();
}

std::shared_ptr<UIColor> UIPageControl::currentPageIndicatorTintColor() const {
  return currentPageIndicatorTintColor_ ? currentPageIndicatorTintColor_ : UIColor::whiteColor();
}

void UIPageControl::setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
  currentPageIndicatorTintColor_ = std::move(color);
  colourDots();
}

void UIPageControl::syncDots() {
  auto dots = subviews();
  while (dots.size() > static_cast<std::size_t>(numberOfPages_)) {
    dots.back()->removeFromSuperview();
    dots.pop_back();
  }
  while (dots.size() < static_cast<std::size_t>(numberOfPages_)) {
    auto dot = UIView::make<UIImageView>(CGRectMake(0, 0, kDotSize, kDotSize));
    dot->layer()->setCornerRadius(kDotSize / 2);
    addSubview(dot);
    dots.push_back(dot);
  }
  colourDots();
  setNeedsLayout();
}

void UIPageControl::colourDots() {
  const bool hidden = hidesForSinglePage_ && numberOfPages_ <= 1;
  const auto& dots = subviews();
  for (std::size_t i = 0; i < dots.size(); ++i) {
    dots[i]->setHidden(hidden);
    auto dot = std::dynamic_pointer_cast<UIImageView>(dots[i]);
    if (dot && dot->image()) {
      dot->setBackgroundColor(nullptr);
      continue;
    }
    dots[i]->setBackgroundColor(static_cast<int>(i) == currentPage_
                                    ? currentPageIndicatorTintColor()
                                    : pageIndicatorTintColor());
  }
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
  if (static_cast<int>(subviews().size()) != numberOfPages_) syncDots();
  const auto& dots = subviews();
  const CGRect b = bounds();
  const CGFloat rowWidth = sizeForNumberOfPages(static_cast<int>(dots.size())).width;
  CGFloat x = b.midX() - rowWidth / 2;
  for (const auto& dot : dots) {
    // A dot given a picture keeps the picture's size, centred on its place.
    const CGSize size = dot->sizeThatFits(CGSizeZero) == CGSizeZero ? CGSize{kDotSize, kDotSize}
                                                                    : dot->sizeThatFits(CGSizeZero);
    dot->setFrame({{x + kDotSize / 2 - size.width / 2, b.midY() - size.height / 2}, size});
    x += kDotPitch;
  }
  colourDots();
}

void UIPageControl::didTapInside(const UITouch& touch) {
  const CGPoint p = touch.locationInView(sharedSelf<UIView>());
  const int page = std::clamp(currentPage_ + (p.x < bounds().midX() ? -1 : 1), 0,
                              std::max(0, numberOfPages_ - 1));
  if (page == currentPage_) return;
  setCurrentPage(page);
  sendActionsForControlEvents(UIControlEvents::ValueChanged);
}
