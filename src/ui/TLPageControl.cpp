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
  for (const int page : {from, currentPage()}) {
    const auto index = static_cast<std::size_t>(page - firstDotPage());
    if (page >= firstDotPage() && index < views.size()) views[index]->setImage(pictureFor(page));
  }
}

void TLPageControl::updateCurrentPageDisplay() {
  // The platform shows the current page at once, so only the pictures are
  // left to put right.
  updateDots();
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
    views[i]->setImage(pictureFor(firstDotPage() + static_cast<int>(i)));
  }
  return true;
}

void TLPageControl::prepareDot(UIImageView& dot, int page) {
  if (normal_ || highlighted_) dot.setImage(pictureFor(page));
}

const std::shared_ptr<UIImage>& TLPageControl::pictureFor(int page) const {
  return page == currentPage() ? highlighted_ : normal_;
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
