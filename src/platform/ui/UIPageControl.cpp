#include "platform/ui/UIPageControl.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITouch.h"

namespace {

// The phone's dots: 7 points wide, one every 16 points, in a 37-point row.
constexpr CGFloat kDotSize = 7;
constexpr CGFloat kDotPitch = 16;
constexpr CGFloat kRowHeight = 37;
// How far past its 7-point place a dot's picture may stray and still be
// seen to: pictures up to two pitches wider than the dot.
constexpr CGFloat kDotReach = kDotPitch;

// A dot given a picture keeps the picture's size.
CGSize sizeOfDot(const UIImageView& dot) {
  const CGSize size = dot.sizeThatFits(CGSizeZero);
  return size == CGSizeZero ? CGSize{kDotSize, kDotSize} : size;
}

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
  colourDots();
  setNeedsLayout();
}

void UIPageControl::setCurrentPage(int page) {
  const int old = currentPage_;
  currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
  if (old == currentPage_) return;
  // Only the dot left and the dot reached change colour.
  const auto normal = pageIndicatorTintColor(), current = currentPageIndicatorTintColor();
  for (const int i : {old, currentPage_}) {
    const auto index = static_cast<std::size_t>(i - firstDotPage_);
    if (i >= firstDotPage_ && index < dots_.size()) colourDot(index, normal, current);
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

std::pair<int, int> UIPageControl::shownPages() {
  const int all = numberOfPages_;
  const auto parent = superview();
  if (!parent || !parent->clipsToBounds() || dynamic_cast<UIScrollView*>(parent.get())) {
    return {0, all};
  }
  const CGRect seen = parent->convertRectToView(parent->bounds(), sharedSelf<UIView>());
  // The pages whose dot places, widened by the reach of a picture, meet
  // what the superview shows; one more on each side against rounding.
  const CGFloat firstLeft = dotFrame(0, {kDotSize, kDotSize}).minX();
  const CGFloat from = std::floor((seen.minX() - kDotReach - kDotSize - firstLeft) / kDotPitch);
  const CGFloat to = std::ceil((seen.maxX() + kDotReach - firstLeft) / kDotPitch) + 1;
  const int first = static_cast<int>(std::clamp<CGFloat>(from, 0, all));
  const int end = static_cast<int>(std::clamp<CGFloat>(to, first, all));
  return {first, end};
}

void UIPageControl::syncDots() {
  const auto [first, end] = shownPages();
  const int oldFirst = firstDotPage_, oldEnd = oldFirst + static_cast<int>(dots_.size());
  if (first == oldFirst && end == oldEnd) return;
  // The pages that stay keep their views (and whatever pictures they wear).
  const int keptFirst = std::clamp(first, oldFirst, oldEnd);
  const int keptEnd = std::clamp(end, keptFirst, oldEnd);
  for (int page = oldEnd; page-- > oldFirst;) {
    if (page < keptFirst || page >= keptEnd) dots_[page - oldFirst]->removeFromSuperview();
  }
  dots_.erase(dots_.begin() + (keptEnd - oldFirst), dots_.end());
  dots_.erase(dots_.begin(), dots_.begin() + (keptFirst - oldFirst));

  // New pages before the kept ones go below the first kept dot, each after
  // the one before it, so the subviews stay in page order.
  std::vector<std::shared_ptr<UIImageView>> before;
  for (int page = first; page < std::min(keptFirst, end); ++page) before.push_back(makeDot(page));
  for (auto& dot : before) {
    if (dots_.empty()) {
      addSubview(dot);
    } else {
      insertSubviewBelowSubview(dot, dots_.front());
    }
  }
  dots_.insert(dots_.begin(), before.begin(), before.end());
  for (int page = std::max(keptEnd, first); page < end; ++page) {
    auto dot = makeDot(page);
    addSubview(dot);
    dots_.push_back(std::move(dot));
  }
  firstDotPage_ = first;
}

std::shared_ptr<UIImageView> UIPageControl::makeDot(int page) {
  // Made whole before it joins the control: changes to a view outside any
  // window cost nothing to tell.
  auto dot = UIView::make<UIImageView>(CGRectMake(0, 0, kDotSize, kDotSize));
  dot->layer()->setCornerRadius(kDotSize / 2);
  prepareDot(*dot, page);
  dot->setFrame(dotFrame(page, sizeOfDot(*dot)));
  if (!dot->image()) {
    dot->setBackgroundColor(page == currentPage_ ? currentPageIndicatorTintColor()
                                                 : pageIndicatorTintColor());
  }
  return dot;
}

void UIPageControl::colourDots() {
  const auto normal = pageIndicatorTintColor(), current = currentPageIndicatorTintColor();
  for (std::size_t i = 0; i < dots_.size(); ++i) colourDot(i, normal, current);
}

void UIPageControl::colourDot(std::size_t index, const std::shared_ptr<UIColor>& normal,
                              const std::shared_ptr<UIColor>& current) {
  UIImageView& dot = *dots_[index];
  const int page = firstDotPage_ + static_cast<int>(index);
  const auto& colour = dot.image() ? nullptr : page == currentPage_ ? current : normal;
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

void UIPageControl::setFrame(const CGRect& frame) {
  const bool moves = frame != this->frame();
  UIControl::setFrame(frame);
  // Other dots may fall inside the superview's bounds now.
  if (moves) setNeedsLayout();
}

void UIPageControl::didMoveToSuperview() {
  UIControl::didMoveToSuperview();
  // A control taken out of its superview shows nothing: its other dots
  // wait for its next layout.
  if (superview()) syncDots();
  setNeedsLayout();
}

void UIPageControl::layoutSubviews() {
  UIControl::layoutSubviews();
  syncDots();
  for (std::size_t i = 0; i < dots_.size(); ++i) placeDot(i);
  // Callers may have given dots pictures or taken them away since.
  colourDots();
}

CGRect UIPageControl::dotFrame(int page, CGSize size) const {
  const CGRect b = bounds();
  const CGFloat rowWidth = sizeForNumberOfPages(numberOfPages_).width;
  const CGFloat x = b.midX() - rowWidth / 2 + static_cast<CGFloat>(page) * kDotPitch;
  // Centred on its place, whatever its size.
  return {{x + kDotSize / 2 - size.width / 2, b.midY() - size.height / 2}, size};
}

void UIPageControl::placeDot(std::size_t index) {
  UIImageView& dot = *dots_[index];
  const CGRect frame = dotFrame(firstDotPage_ + static_cast<int>(index), sizeOfDot(dot));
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
