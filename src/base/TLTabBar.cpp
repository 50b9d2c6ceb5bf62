/*
 * Lays out items in equal slots and keeps three things in step: the stored index, the items'
 * selected state and the selection line. A choice arrives either from code through
 * setSelecetedIndex() or from a finger through touchesEnded(); both pass through
 * singleTapItemIndex(), which tells the delegate and slides the line. Call setSelectedV() before
 * setItems(), because the line is added to the bar only during layout.
 */
#include "base/TLTabBar.h"

#include "base/TLTabItem.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewAnimation.h"

std::shared_ptr<TLTabBar> TLTabBar::initWithFrame(const CGRect& frame,
                                                  std::shared_ptr<UIView> backgroundView) {
  auto bar = UIView::make<TLTabBar>(frame);
  // Index 0 puts the background beneath the items added later.
  if (backgroundView) bar->insertSubview(backgroundView, 0);
  return bar;
}

TLTabBar::~TLTabBar() = default;

void TLTabBar::setItems(std::vector<std::shared_ptr<TLTabItem>> items) {
  items_ = std::move(items);
  for (auto& item : items_) {
    if (item) item->removeFromSuperview();
  }
  layoutItems();
}

void TLTabBar::layoutItems() {
  if (items_.empty()) return;
  // Four items in a bar 320 wide get 80 each; the empty check above prevents a division by zero.
  const CGFloat itemWidth = bounds().size.width / static_cast<CGFloat>(items_.size());
  const CGFloat height = bounds().size.height;
  if (selectedV_) {
    const CGFloat lineHeight = selectedV_->frame().size.height;
    // The line keeps its own height, takes one item's width and starts under the first item.
    selectedV_->setFrame(CGRectMake(0, height - lineHeight, itemWidth, lineHeight));
    addSubview(selectedV_);
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto& item = items_[i];
    if (!item) return;
    item->setFrame(CGRectMake(static_cast<CGFloat>(i) * itemWidth, 0, itemWidth, height));
    item->setCenter({item->center().x, height / 2});
    addSubview(item);
  }
}

void TLTabBar::setSelecetedIndex(int index) {
  // Stored before the range check, so after -1 no item is selected and selecetedIndex() returns
  // -1.
  selecetedIndex_ = index;
  for (auto& item : items_) item->setSelected(false);
  if (index >= 0 && static_cast<std::size_t>(index) < items_.size()) {
    items_[static_cast<std::size_t>(index)]->setSelected(true);
    singleTapItemIndex(index);
  }
}

void TLTabBar::singleTapItemIndex(int index) {
  if (auto delegate = delegate_.lock()) delegate->didTapItemIndex(index);
  slideSelectionTo(index);
}

// Moves only the line's x centre and keeps its y; an index outside the items is ignored.
void TLTabBar::slideSelectionTo(int index) {
  if (!selectedV_ || index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  const CGFloat x = items_[static_cast<std::size_t>(index)]->center().x;
  // Already there (the first tab at launch): nothing to slide, and no
  // animation to keep the app busy for its duration.
  if (selectedV_->center().x == x) return;
  UIViewAnimation::animateWithDuration(kSlideDuration,
                                       platform::weakBind(selectedV_, [x](UIView& line) {
                                         line.setCenter({x, line.center().y});
                                       }));
}

void TLTabBar::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (touches.empty() || items_.empty()) return;
  const auto& touch = touches.front();
  const CGPoint point = touch->locationInView(sharedSelf<UIView>());
  // With slots 80 wide, a touch at x 170 gives 2.125, hence index 2; with four items, x 330 gives
  // 4 and is dropped below.
  const CGFloat itemWidth = bounds().size.width / static_cast<CGFloat>(items_.size());
  // Truncated towards zero, as the phone's integer division of the point.
  const int index = static_cast<int>(point.x / itemWidth);
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  if (touch->tapCount() != 1) return;

  selecetedIndex_ = index;
  // The delegate is told before the items change here, so the loop below overrides any selected
  // state it set on them.
  singleTapItemIndex(index);
  for (auto& item : items_) item->setSelected(false);
  items_[static_cast<std::size_t>(index)]->setSelected(true);
  slideSelectionTo(index);
}
