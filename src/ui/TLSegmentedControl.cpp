/*
 * Lays out equal tabs over a sliding indicator and turns the end of a touch into a tab index. The
 * factory builds the indicator, the tabs and the separator lines, then selects tab 0. Later a
 * touch moves the indicator, recolours the tabs through updateSegmentByIndex and tells the
 * delegate, in that order. Each tab's tag ties it to its index.
 */
#include "ui/TLSegmentedControl.h"

#include <cmath>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/TLSegment.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

std::shared_ptr<UIView> line(const CGRect& frame) {
  auto view = UIView::make<UIView>(frame);
  view->setBackgroundColor(colorWithHex(TLSegmentedControl::kLineColor));
  return view;
}

}  // namespace

TLSegmentedControl::~TLSegmentedControl() = default;

std::shared_ptr<TLSegmentedControl> TLSegmentedControl::initWithFrame(
    const CGRect& frame, const std::vector<Item>& itemArray) {
  auto control = UIView::make<TLSegmentedControl>(frame);
  // Three items in a width of 300 give tabs of 100; the empty case is caught first because it
  // would divide by zero.
  const CGFloat w = itemArray.empty() ? 0 : frame.width() / static_cast<CGFloat>(itemArray.size());
  const CGFloat h = frame.height();

  // First, so it lies under the tabs.
  control->selectedView_ =
      UIView::make<UIImageView>(CGRectMake(1, 1, std::max<CGFloat>(w - 2, 0), h - 2));
  control->selectedView_->setBackgroundColor(UIColor::clearColor());
  control->addSubview(control->selectedView_);

  for (std::size_t i = 0; i < itemArray.size(); ++i) {
    const Item& item = itemArray[i];
    auto segment = UIView::make<TLSegment>(CGRectMake(w * static_cast<CGFloat>(i), 0, w, h));
    segment->titleLabel()->setBackgroundColor(UIColor::clearColor());
    segment->titleLabel()->setTextAlignment(NSTextAlignment::Center);
    segment->titleLabel()->setText(item.title);
    segment->subTitleLabel()->setTextAlignment(NSTextAlignment::Center);
    segment->subTitleLabel()->setText(item.subTitle);
    segment->subTitleLabel()->setBackgroundColor(colorWithHex("#fa9826"));
    // updateSegmentByIndex finds the selected tab by this tag, not by its place in the vector.
    segment->setTag(static_cast<int>(i));
    segment->bgView()->setImage(item.bgImage);
    segment->bgView()->setBackgroundColor(UIColor::clearColor());
    segment->selectedBgView()->setImage(item.selectedBgImage);
    control->addSubview(segment);
    control->itemArray_.push_back(segment);
    // Must follow the setText calls, because it measures the labels' present texts.
    segment->updateRect();
    // Separators go between tabs only, so three tabs get two.
    if (i + 1 < itemArray.size()) {
      // At fixed height, whatever the control's.
      control->addSubview(line(CGRectMake(right(*segment) - 0.5, 14.5, 0.5, 15)));
    }
  }
  control->addSubview(line(CGRectMake(0, h - 0.5, frame.width(), 0.5)));
  control->updateSegmentByIndex(0);
  return control;
}

// An index that matches no tag is still stored, and leaves every tab in the normal look.
void TLSegmentedControl::updateSegmentByIndex(std::int64_t index) {
  for (const auto& segment : itemArray_) {
    const bool selected = segment->tag() == index;
    auto colour = colorWithHex(selected ? kSelectedColor : kNormalColor);
    segment->titleLabel()->setTextColor(colour);
    segment->subTitleLabel()->setTextColor(colour);
    segment->subTitleLabel()->setBackgroundColor(colour);
    segment->bgView()->setHidden(selected);
    segment->selectedBgView()->setHidden(!selected);
  }
  selectedIndex_ = index;
}

void TLSegmentedControl::updateItemArrayName(const std::vector<Item>& items) {
  const std::size_t count = std::min(items.size(), itemArray_.size());
  for (std::size_t k = 0; k < count; ++k) {
    itemArray_[k]->titleLabel()->setText(items[k].title);
    itemArray_[k]->subTitleLabel()->setText(items[k].subTitle);
    itemArray_[k]->updateRect();
  }
}

// Divides by the number of tabs, so callers must rule out an empty control first, as touchesEnded
// does.
CGFloat TLSegmentedControl::tabWidth() const {
  return width(*this) / static_cast<CGFloat>(itemArray_.size());
}

void TLSegmentedControl::touchesEnded(const UITouchSet& touches,
                                      const std::shared_ptr<UIEvent>& /*event*/) {
  if (touches.empty() || itemArray_.empty()) return;
  const CGPoint point = touches.front()->locationInView(sharedSelf<UIView>());
  // The idle-classroom header picks a list by the index: a touch that left
  // the control must not make one up.
  if (!bounds().contains(point)) return;
  const CGFloat w = tabWidth();
  const auto last = static_cast<std::int64_t>(itemArray_.size()) - 1;
  // With three tabs of 100, x = 250 gives 2.5, cut to tab 2; the cap keeps a quotient of 3 from
  // naming a fourth tab.
  const std::int64_t index = std::min(last, static_cast<std::int64_t>(point.x / w));
  auto indicator = selectedView_;
  // Centres the indicator in its tab: 98 wide in a tab of 100, it lands at 100 + 1 = 101 for index
  // 1.
  const CGFloat x = w * static_cast<CGFloat>(index) + (w - width(*indicator)) * 0.5;
  // The block captures locals by reference, so it has to run before this method returns.
  UIViewAnimation::animateWithDuration(kIndicatorDuration, [&] { setLeft(*indicator, x); });
  updateSegmentByIndex(index);
  // Reported last, so a delegate that reads selectedIndex already gets the new value.
  if (auto owner = delegate_.lock()) owner->selectedSegmentAtIndex(index);
}
