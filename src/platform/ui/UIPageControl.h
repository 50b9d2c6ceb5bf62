// UIPageControl: a row of dots, one per page, the current one brighter.
//
// The dots are the control's subviews, image views in page order, centred
// in the bounds; a dot with no image shows as a circle of the indicator
// tint. Callers that want pictures for dots give the dot views images (the
// control then leaves those dots' colours alone); a dot view made later, as
// its dot comes into sight (below), gets its picture in prepareDot. A tap
// on the left or right half moves one page back or forward and sends
// value-changed.
// A page change touches only the two dots whose state changed, and layout
// leaves a dot whose frame and colour already hold alone, so a control of
// many pages costs little per change.
//
// A dot that cannot be seen has no view: in a superview that clips to its
// bounds, only the pages whose dots fall inside those bounds have dot
// views, so a row far wider than the screen costs what its visible part
// costs (a scroll view's bounds move as it scrolls: there every dot keeps
// its view). Which pages those are is taken again whenever the control
// lays out, and the control lays out after it is moved or given another
// superview; a caller that moves the superview's bounds against the
// control asks the control for layout.
//
// Ownership: shared like any view; it owns its dots. Thread: main.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/UIControl.h"

class UIImageView;

class UIPageControl : public UIControl {
 public:
  explicit UIPageControl(Key key);
  UIPageControl(Key key, const CGRect& frame);
  ~UIPageControl() override;

  int numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(int pages);
  // Kept within 0 … numberOfPages - 1.
  int currentPage() const { return currentPage_; }
  void setCurrentPage(int page);
  // Defaults: white at 20 % and white.
  std::shared_ptr<UIColor> pageIndicatorTintColor() const;
  void setPageIndicatorTintColor(std::shared_ptr<UIColor> color);
  std::shared_ptr<UIColor> currentPageIndicatorTintColor() const;
  void setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> color);

  // The size the dots of `pages` pages need.
  CGSize sizeForNumberOfPages(int pages) const;
  CGSize sizeThatFits(CGSize size) const override;
  void setFrame(const CGRect& frame) override;
  void layoutSubviews() override;
  void didMoveToSuperview() override;

 protected:
  void didTapInside(const UITouch& touch) override;
  // The dot views in page order, the first one page firstDotPage()'s.
  const std::vector<std::shared_ptr<UIImageView>>& dots() const { return dots_; }
  int firstDotPage() const { return firstDotPage_; }
  // A dot view just made for `page`, before the control colours and places
  // it: where a subclass gives it its picture.
  virtual void prepareDot(UIImageView& /*dot*/, int /*page*/) {}

 private:
  // The pages whose dots may be seen: [first, end).
  std::pair<int, int> shownPages();
  // Dot views for exactly the shown pages.
  void syncDots();
  std::shared_ptr<UIImageView> makeDot(int page);
  void colourDots();
  void colourDot(std::size_t index, const std::shared_ptr<UIColor>& normal,
                 const std::shared_ptr<UIColor>& current);
  CGRect dotFrame(int page, CGSize size) const;
  void placeDot(std::size_t index);

  int numberOfPages_ = 0;
  int currentPage_ = 0;
  int firstDotPage_ = 0;
  std::shared_ptr<UIColor> pageIndicatorTintColor_;
  std::shared_ptr<UIColor> currentPageIndicatorTintColor_;
  std::vector<std::shared_ptr<UIImageView>> dots_;
};
