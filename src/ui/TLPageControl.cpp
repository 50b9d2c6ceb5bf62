#include "ui/TLPageControl.h"

#include <utility>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

TLPageControl::TLPageControl(Key key) : TLPageControl(key, CGRectZero) {}
TLPageControl::TLPageControl(Key key, const CGRect& frame) : UIPageControl(key, frame) {}
TLPageControl::~TLPageControl() = default;

void TLPageControl::setImagePageStateNormal(std::shared_ptr<UIImage> image) {
  normal_ = std::move(image);
  updateDots();
}

void TLPageControl::setImagePageStateHighlighted(std::shared_ptr<UIImage> image) {
  highlighted_ = std::move(image);
  updateDots();
}

void TLPageControl::setCurrentPage(int page) {
  const int old = currentPage();
  UIPageControl::setCurrentPage(page);
  movePictures(old);
}

void TLPageControl::movePictures(int from) {
  if (from == currentPage() || (!normal_ && !highlighted_)) return;
  // Only the dot left and the dot reached change picture; each picture
  // change asks the control for layout, which resizes those two dots.
  const auto& views = dots();
  for (const int i : {from, currentPage()}) {
    if (static_cast<std::size_t>(i) < views.size()) {
      views[i]->setImage(i == currentPage() ? highlighted_ : normal_);
    }
  }
}

void TLPageControl::setNumberOfPages(int pages) {
  UIPageControl::setNumberOfPages(pages);
  updateDots();
}

void TLPageControl::updateDots() {
  if (!applyDotImages()) return;
  // A dot that lost its picture takes the tint colour again, and a dot that
  // gained one takes the picture's size: both happen in layout.
  setNeedsLayout();
}

bool TLPageControl::applyDotImages() {
  if (!normal_ && !highlighted_) return false;
  const auto& views = dots();
  for (std::size_t i = 0; i < views.size(); ++i) {
    views[i]->setImage(static_cast<int>(i) == currentPage() ? highlighted_ : normal_);
  }
  return true;
}

void TLPageControl::layoutSubviews() {
  // Pictures first, so the platform sizes the dots by them.
  applyDotImages();
  UIPageControl::layoutSubviews();
}

void TLPageControl::didTapInside(const UITouch& touch) {
  const int old = currentPage();
  UIPageControl::didTapInside(touch);
  movePictures(old);
}
