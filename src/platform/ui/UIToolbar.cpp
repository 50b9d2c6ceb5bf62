/*
 * Turns a list of bar button items into views and places them in a row. setItems() pairs each item
 * with a view in an Entry and listens for the item's changes; a change updates or replaces that
 * entry's view through makeView() and asks for layout. layoutSubviews() then measures the entries
 * with widthOf(), splits the spare width among the flexible spaces and adds the views that are not
 * yet in the bar.
 */
#include "platform/ui/UIToolbar.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr CGFloat kBarHeight = 44;
constexpr CGFloat kEdgeMargin = 12;
constexpr CGFloat kItemSpacing = 8;
constexpr CGFloat kButtonHeight = 30;

}  // namespace

UIToolbar::UIToolbar(Key key) : UIToolbar(key, CGRectMake(0, 0, 320, kBarHeight)) {}

UIToolbar::UIToolbar(Key key, const CGRect& frame) : UIView(key, frame) {
  setBackgroundColor(UIColor::colorWithRed(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
}

UIToolbar::~UIToolbar() {
  // Items are shared and may outlive the bar, so its observers are taken off them here.
  for (const auto& e : entries_) e.item->removeChangeObserver(e.observer);
}

CGSize UIToolbar::sizeThatFits(CGSize) const {
  return {bounds().width(), kBarHeight};
}

void UIToolbar::setBarStyle(UIBarStyle style) {
  barStyle_ = style;
  if (!barTintColor_) {
    setBackgroundColor(style == UIBarStyle::Black
                           ? UIColor::colorWithWhite(0.1, 1)
                           : UIColor::colorWithRed(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
  }
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
  for (const auto& e : entries_) {
    e.item->removeChangeObserver(e.observer);
    // A custom view may have moved to another superview since; then it is left there.
    if (e.view && e.view->superview().get() == this) e.view->removeFromSuperview();
  }
  entries_.clear();
  // makeView() and the layout dereference each entry's item, so nulls must go first.
  std::erase(items, nullptr);
  items_ = std::move(items);
  std::weak_ptr<UIToolbar> weak = weakSelf<UIToolbar>();
  for (const auto& item : items_) {
    Entry e;
    e.item = item;
    e.observer = item->addChangeObserver(weak, platform::weakBind(this, &UIToolbar::itemChanged));
    makeView(e);
    entries_.push_back(std::move(e));
  }
  setNeedsLayout();
}

void UIToolbar::makeView(Entry& e) {
  const UIBarButtonItem& item = *e.item;
  const bool wantsButton = !item.isFlexibleSpace() && !item.isFixedSpace() && !item.customView();
  // A button made for the item is updated in place; anything else is replaced.
  auto button = wantsButton && e.madeButton ? std::static_pointer_cast<UIButton>(e.view) : nullptr;
  // This also takes out a custom view that has not changed; the layout after the change adds it
  // back.
  if (!button && e.view && e.view->superview().get() == this) e.view->removeFromSuperview();
  if (!wantsButton) {
    e.view = item.customView();
    e.madeButton = false;
    return;
  }
  if (!button) {
    button = UIView::make<UIButton>(UIButtonType::System);
    // Captured weakly, so the button's action does not keep the item alive.
    std::weak_ptr<UIBarButtonItem> weakItem = e.item;
    button->addAction(UIControlEvents::TouchUpInside,
                      platform::weakBind(weakItem, &UIBarButtonItem::sendAction));
    e.view = button;
    e.madeButton = true;
  }
  button->setTitle(item.title(), UIControlState::Normal);
  button->setImage(item.image(), UIControlState::Normal);
  button->titleLabel()->setFont(item.style() == UIBarButtonItemStyle::Done
                                    ? UIFont::boldSystemFontOfSize(17)
                                    : UIFont::systemFontOfSize(17));
  button->setTintColor(item.tintColor());
  button->setEnabled(item.isEnabled());
  button->setAccessibilityLabel(item.title());
}

void UIToolbar::itemChanged(const UIBarButtonItem& item) {
  for (auto& e : entries_) {
    if (e.item.get() == &item) makeView(e);
  }
  setNeedsLayout();
}

CGFloat UIToolbar::widthOf(const Entry& e) const {
  if (e.item->isFixedSpace()) return e.item->width();
  if (!e.view) return 0;
  // A custom view keeps the width it came with, whatever the item's width says.
  if (e.item->customView()) return e.view->bounds().width();
  if (e.item->width() > 0) return e.item->width();
  return std::ceil(e.view->sizeThatFits({0, 0}).width);
}

void UIToolbar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect b = bounds();
  // What takes a fixed width: items, fixed spaces and the gaps between
  // neighbouring items; flexible spaces share the rest.
  CGFloat taken = 2 * kEdgeMargin;
  int flexible = 0;
  bool previousWasItem = false;
  for (const auto& e : entries_) {
    if (e.item->isFlexibleSpace()) {
      ++flexible;
      previousWasItem = false;
      continue;
    }
    taken += widthOf(e);
    const bool isItem = e.view != nullptr;
    if (isItem && previousWasItem) taken += kItemSpacing;
    previousWasItem = isItem;
  }
  // Clamped at 0: when room runs out the items go on past the right margin. In a bar 320 wide with
  // items of 40 and 60 around one flexible space, taken is 24 + 40 + 60 = 124 and the space gets
  // 196. The second item then starts at 12 + 40 + 196 = 248 and ends at 308, 12 short of the edge.
  const CGFloat share = flexible ? std::max<CGFloat>(0, b.width() - taken) / flexible : 0;

  // Must follow the same spacing rule as the measuring loop, or the shares would not add up to the
  // bar's width.
  CGFloat x = b.minX() + kEdgeMargin;
  previousWasItem = false;
  for (const auto& e : entries_) {
    if (e.item->isFlexibleSpace()) {
      x += share;
      previousWasItem = false;
      continue;
    }
    const CGFloat width = widthOf(e);
    if (!e.view) {
      x += width;
      previousWasItem = false;
      continue;
    }
    if (previousWasItem) x += kItemSpacing;
    const CGFloat height =
        e.item->customView() ? e.view->bounds().height() : std::min(kButtonHeight, b.height());
    // Views join the bar here rather than in makeView(). layoutIfNeeded() goes on to the subviews
    // after this method, so a view added now is laid out in the same pass.
    if (e.view->superview().get() != this) addSubview(e.view);
    e.view->setFrame(
        CGRectMake(x, b.minY() + std::round((b.height() - height) / 2), width, height));
    x += width;
    previousWasItem = true;
  }
}
