/*
 * Builds one scroll view per component and keeps each resting with a row in the middle. New data
 * only sets dirty_; ensureComponents() then asks the data source and delegate, at the next layout
 * or the first query, and layoutWheels() sizes and places the wheels. Each wheel's own layout
 * calls updateRows(), which makes views for the rows in sight. Drags, momentum and taps come back
 * through WheelDelegate and Wheel, and end in wheelDidRest(), which records the selection and
 * reports it if the user caused it.
 */
#include "platform/ui/UIPickerView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITouch.h"

namespace {

constexpr CGFloat kDefaultRowHeight = 32;
constexpr CGFloat kPickerHeight = 216;
constexpr CGFloat kComponentGap = 5;
constexpr CGFloat kTitleFontSize = 21;

}  // namespace

// One component's wheel: a scroll view that also hears taps on its rows.
class UIPickerView::Wheel : public UIScrollView {
 public:
  // The picker owns its wheels, so the link back is weak; a strong one would keep both alive for
  // good.
  Wheel(Key key, std::weak_ptr<UIPickerView> picker)
      : UIScrollView(key), picker_(std::move(picker)) {
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setAlwaysBounceVertical(true);
    setDecelerationRate(UIScrollViewDecelerationRateFast);
    setBackgroundColor(nullptr);
    setOpaque(false);
  }

  // Scrolling changes which rows are in sight, so they are brought up to date here. A wheel not
  // yet in components_ has index -1, gets no component and is skipped.
  void layoutSubviews() override {
    UIScrollView::layoutSubviews();
    if (auto picker = picker_.lock()) {
      if (auto* c = picker->component(picker->indexOfWheel(*this))) picker->updateRows(*c);
    }
  }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override {
    tapping_ = !touches.empty();
  }
  void touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) override {
    tapping_ = false;
  }
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override {
    // A touch counts as a tap only if it began here, was not cancelled and did not become a drag.
    if (!tapping_ || touches.empty() || isDragging()) return;
    tapping_ = false;
    if (auto picker = picker_.lock()) {
      picker->wheelTapped(picker->indexOfWheel(*this),
                          touches.front()->locationInView(sharedSelf<UIView>()));
    }
  }

 private:
  std::weak_ptr<UIPickerView> picker_;
  bool tapping_ = false;
};

// Hears every wheel and hands the events to the picker by wheel.
class UIPickerView::WheelDelegate : public UIScrollViewDelegate {
 public:
  std::weak_ptr<UIPickerView> picker;

  void scrollViewWillBeginDragging(UIScrollView& wheel) override {
    if (auto p = picker.lock()) p->wheelWillBeginDragging(p->indexOfWheel(wheel));
  }
  // Changing the target makes the momentum itself run out on a row, with no second correcting
  // movement.
  void scrollViewWillEndDragging(UIScrollView& wheel, CGPoint, CGPoint& target) override {
    if (auto p = picker.lock()) target.y = p->snappedOffset(p->indexOfWheel(wheel), target.y);
  }
  void scrollViewDidEndDragging(UIScrollView& wheel, bool decelerate) override {
    // With momentum still to come, the rest is reported by scrollViewDidEndDecelerating instead.
    if (decelerate) return;
    if (auto p = picker.lock()) p->wheelDidRest(p->indexOfWheel(wheel));
  }
  void scrollViewDidEndDecelerating(UIScrollView& wheel) override {
    if (auto p = picker.lock()) p->wheelDidRest(p->indexOfWheel(wheel));
  }
  void scrollViewDidEndScrollingAnimation(UIScrollView& wheel) override {
    if (auto p = picker.lock()) p->wheelDidRest(p->indexOfWheel(wheel));
  }
};

struct UIPickerView::Component {
  std::shared_ptr<Wheel> wheel;
  int rows = 0;
  CGFloat rowHeight = kDefaultRowHeight;
  CGFloat width = 0;
  // -1 stands for no row. A new component starts there, and ensureComponents() clamps it to 0 once
  // there are rows.
  int selected = -1;
  // The wheel must be put on its selected row at the next layout (after a
  // reload or a change of height), unless a finger or momentum has it.
  bool needsPlacement = true;
  // The user turned this wheel: its next rest is reported.
  bool userTurned = false;
  // The views now in the wheel, by row number; spare holds those that scrolled out, ready for
  // reuse.
  std::map<int, std::shared_ptr<UIView>> rowViews;
  std::vector<std::shared_ptr<UIView>> spare;
};

UIPickerView::UIPickerView(Key key) : UIPickerView(key, CGRectMake(0, 0, 320, kPickerHeight)) {}

UIPickerView::UIPickerView(Key key, const CGRect& frame)
    : UIView(key, frame),
      wheelDelegate_(std::make_shared<WheelDelegate>()),
      topLine_(UIView::make<UIView>()),
      bottomLine_(UIView::make<UIView>()) {
  for (const auto& line : {topLine_, bottomLine_}) {
    line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
    line->setUserInteractionEnabled(false);
  }
}

UIPickerView::~UIPickerView() = default;

void UIPickerView::setUp() {
  UIView::setUp();
  // Done here and not in the constructor, because a shared pointer to the picker exists only after
  // construction.
  wheelDelegate_->picker = sharedSelf<UIPickerView>();
  addSubview(topLine_);
  addSubview(bottomLine_);
}

// Asks the new source nothing yet: the dirty mark puts that off until layout or the first query,
// so setting source and delegate in turn costs one rebuild.
void UIPickerView::setDataSource(const std::weak_ptr<UIPickerViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  dirty_ = true;
  setNeedsLayout();
}

void UIPickerView::setDelegate(const std::weak_ptr<UIPickerViewDelegate>& delegate) {
  delegate_ = delegate;
  dirty_ = true;
  setNeedsLayout();
}

void UIPickerView::setShowsSelectionIndicator(bool shows) {
  showsSelectionIndicator_ = shows;
  setNeedsLayout();
}

CGSize UIPickerView::sizeThatFits(CGSize) const {
  return {bounds().width(), kPickerHeight};
}

// --- components ---------------------------------------------------------------------

UIPickerView::Component* UIPickerView::component(int index) {
  if (index < 0 || index >= static_cast<int>(components_.size())) return nullptr;
  return components_[static_cast<std::size_t>(index)].get();
}

// The -1 for an unknown wheel is harmless to pass on, since component() answers null for it and
// the event handlers check for that.
int UIPickerView::indexOfWheel(const UIScrollView& wheel) const {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (components_[i]->wheel.get() == &wheel) return static_cast<int>(i);
  }
  return -1;
}

// The blank space above the first and below the last row that lets both reach the middle: (216 -
// 32) / 2 = 92. It is 0 when a row is taller than the picker.
CGFloat UIPickerView::insetFor(const Component& c) const {
  return std::max<CGFloat>(0, (bounds().height() - c.rowHeight) / 2);
}

// The content offset that centres the row. With an inset of 92, row 0 is at -92 and row 3 at 96 -
// 92 = 4.
CGFloat UIPickerView::offsetForRow(const Component& c, int row) const {
  return row * c.rowHeight - insetFor(c);
}

// The inverse of offsetForRow(), rounded to the nearest row: offset 20 gives (20 + 92) / 32 = 3.5,
// so row 4. The clamp covers a wheel pulled past either end.
int UIPickerView::rowAtOffset(const Component& c, CGFloat offset) const {
  if (c.rows <= 0 || c.rowHeight <= 0) return -1;
  const int row = static_cast<int>(std::lround((offset + insetFor(c)) / c.rowHeight));
  return std::clamp(row, 0, c.rows - 1);
}

void UIPickerView::ensureComponents() {
  if (!dirty_) return;
  // Cleared before the source is asked, so a source or delegate that queries the picker from its
  // answer does not start a second rebuild.
  dirty_ = false;
  auto self = sharedSelf<UIPickerView>();
  auto source = dataSource();
  auto d = delegate();
  const int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
  // Wheels are dropped or added only at the end, so the remaining components keep their wheel and
  // selection across a reload.
  while (static_cast<int>(components_.size()) > count) {
    dropRowViews(*components_.back());
    components_.back()->wheel->removeFromSuperview();
    components_.pop_back();
  }
  while (static_cast<int>(components_.size()) < count) {
    auto c = std::make_unique<Component>();
    c->wheel = UIView::make<Wheel>(self);
    c->wheel->setDelegate(wheelDelegate_);
    components_.push_back(std::move(c));
  }
  // Without a source the count is 0, so this loop never runs with a null one.
  for (int i = 0; i < count; ++i) {
    Component& c = *components_[static_cast<std::size_t>(i)];
    c.rows = std::max(0, source->numberOfRowsInComponent(*this, i));
    // At least 1, because offsets are divided by the row height to find rows.
    c.rowHeight = std::max<CGFloat>(
        1, (d ? d->rowHeightForComponent(*this, i) : std::nullopt).value_or(kDefaultRowHeight));
    // Keeps the old selection where it still exists: row 7 of a component now 5 rows long becomes
    // 4.
    c.selected = c.rows == 0 ? -1 : std::clamp(c.selected, 0, c.rows - 1);
    c.needsPlacement = true;
    dropRowViews(c);
  }
  attachWheels();
  layoutWheels();
}

void UIPickerView::attachWheels() {
  for (const auto& c : components_) {
    if (c->wheel->superview().get() != this) addSubview(c->wheel);
  }
  // Wheels added later would cover the lines, so the lines are brought to the front again.
  for (const auto& line : {topLine_, bottomLine_}) {
    if (line->superview().get() != this) addSubview(line);
    bringSubviewToFront(line);
  }
}

// Gives each component the width the delegate answers and shares what is left among the others. In
// a picker 320 wide with two components, one answering 100, the other gets 320 - 100 - 5 = 215. If
// both answer 100 the total is 205, and the wheels start 57.5 from the left edge.
void UIPickerView::layoutWheels() {
  const CGRect b = bounds();
  auto d = delegate();
  const int count = static_cast<int>(components_.size());
  CGFloat answered = 0;
  int unanswered = 0;
  std::vector<std::optional<CGFloat>> widths(components_.size());
  for (int i = 0; i < count; ++i) {
    widths[static_cast<std::size_t>(i)] = d ? d->widthForComponent(*this, i) : std::nullopt;
    if (widths[static_cast<std::size_t>(i)]) {
      answered += *widths[static_cast<std::size_t>(i)];
    } else {
      ++unanswered;
    }
  }
  const CGFloat gaps = count > 1 ? kComponentGap * (count - 1) : 0;
  const CGFloat share =
      unanswered ? std::max<CGFloat>(0, (b.width() - answered - gaps) / unanswered) : 0;
  CGFloat total = gaps;
  for (int i = 0; i < count; ++i) {
    Component& c = *components_[static_cast<std::size_t>(i)];
    c.width = widths[static_cast<std::size_t>(i)].value_or(share);
    total += c.width;
  }
  // The wheels sit together in the middle.
  CGFloat x = b.minX() + std::max<CGFloat>(0, (b.width() - total) / 2);
  for (const auto& cp : components_) {
    Component& c = *cp;
    const CGFloat inset = insetFor(c);
    // Compared before setFrame() changes the height: a new height means a new inset, which leaves
    // the old offset off its row.
    if (c.wheel->bounds().height() != b.height()) c.needsPlacement = true;
    c.wheel->setFrame(CGRectMake(x, b.minY(), c.width, b.height()));
    c.wheel->setContentInset({inset, 0, inset, 0});
    c.wheel->setContentSize({c.width, c.rows * c.rowHeight});
    // A wheel in motion keeps its flag, so a later layout places it and the finger or momentum is
    // not interrupted.
    if (c.needsPlacement && !c.wheel->isDragging() && !c.wheel->isDecelerating()) {
      c.needsPlacement = false;
      if (c.selected >= 0) c.wheel->setContentOffset({0, offsetForRow(c, c.selected)});
    }
    for (auto& [row, view] : c.rowViews) {
      view->setFrame(CGRectMake(0, row * c.rowHeight, c.width, c.rowHeight));
    }
    x += c.width + kComponentGap;
  }
  // The band is a single one across the picker, sized by the first component's rows. At height 216
  // and row height 32 the lines sit at 91.5 and 124, just outside the middle row.
  const CGFloat rowHeight = components_.empty() ? kDefaultRowHeight : components_[0]->rowHeight;
  const CGFloat line = 0.5;
  const CGFloat middle = b.minY() + b.height() / 2;
  topLine_->setFrame(CGRectMake(b.minX(), middle - rowHeight / 2 - line, b.width(), line));
  bottomLine_->setFrame(CGRectMake(b.minX(), middle + rowHeight / 2, b.width(), line));
}

void UIPickerView::dropRowViews(Component& c) {
  for (auto& [row, view] : c.rowViews) view->removeFromSuperview();
  c.rowViews.clear();
  // The spare views go too, so that views made for the old data are not offered for reuse.
  c.spare.clear();
  // The wheel makes its rows again at its next layout, also when a reload
  // leaves its frame and offset as they were.
  if (c.wheel) c.wheel->setNeedsLayout();
}

// Makes the row views match the wheel's offset. At offset 4 and height 216, rows 0 to 6 are in
// sight; at -92, rows 0 to 3. With no rows, last is -1 and the old views are just cleared away.
void UIPickerView::updateRows(Component& c) {
  const int index = static_cast<int>(std::find_if(components_.begin(), components_.end(),
                                                  [&c](const auto& p) { return p.get() == &c; }) -
                                     components_.begin());
  const CGFloat top = c.wheel->contentOffset().y;
  const CGFloat height = c.wheel->bounds().height();
  const int first = std::max(0, static_cast<int>(std::floor(top / c.rowHeight)));
  const int last = std::min(c.rows - 1, static_cast<int>(std::floor((top + height) / c.rowHeight)));
  // Rows out of sight are taken off first, so their views can serve the rows coming in below.
  for (auto it = c.rowViews.begin(); it != c.rowViews.end();) {
    if (it->first < first || it->first > last) {
      it->second->removeFromSuperview();
      c.spare.push_back(it->second);
      it = c.rowViews.erase(it);
    } else {
      ++it;
    }
  }
  auto d = delegate();
  for (int row = first; row <= last; ++row) {
    if (c.rowViews.count(row)) continue;
    std::shared_ptr<UIView> reusing;
    if (!c.spare.empty()) {
      reusing = c.spare.back();
      c.spare.pop_back();
    }
    // The delegate's own view comes first. If it gives none, the spare is used again when it is a
    // label, and otherwise a new label is made.
    std::shared_ptr<UIView> view = d ? d->viewForRow(*this, row, index, reusing) : nullptr;
    if (!view) {
      auto label = std::dynamic_pointer_cast<UILabel>(reusing);
      if (!label) {
        label = UIView::make<UILabel>();
        label->setFont(UIFont::systemFontOfSize(kTitleFontSize));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setBackgroundColor(nullptr);
        label->setOpaque(false);
      }
      label->setText((d ? d->titleForRow(*this, row, index) : std::nullopt).value_or(""));
      view = label;
    }
    // Placed in content coordinates, so scrolling moves the rows without setting their frames
    // again.
    view->setFrame(CGRectMake(0, row * c.rowHeight, c.width, c.rowHeight));
    c.wheel->addSubview(view);
    c.rowViews[row] = view;
  }
}

int UIPickerView::numberOfComponents() {
  ensureComponents();
  return static_cast<int>(components_.size());
}

int UIPickerView::numberOfRowsInComponent(int index) {
  ensureComponents();
  auto* c = component(index);
  return c ? c->rows : 0;
}

CGSize UIPickerView::rowSizeForComponentForTesting(int index) {
  ensureComponents();
  auto* c = component(index);
  return c ? CGSize{c->width, c->rowHeight} : CGSizeZero;
}

// Asks the source at once and not at the next layout, so the new counts hold on return.
void UIPickerView::reloadAllComponents() {
  dirty_ = true;
  ensureComponents();
}

void UIPickerView::reloadComponent(int index) {
  ensureComponents();
  auto* c = component(index);
  auto source = dataSource();
  if (!c || !source) return;
  // Only the row count is asked again here; the row height stays as the last full rebuild left it.
  c->rows = std::max(0, source->numberOfRowsInComponent(*this, index));
  c->selected = c->rows == 0 ? -1 : std::clamp(c->selected, 0, c->rows - 1);
  c->needsPlacement = true;
  dropRowViews(*c);
  layoutWheels();
}

int UIPickerView::selectedRowInComponent(int index) {
  ensureComponents();
  auto* c = component(index);
  return c ? c->selected : -1;
}

void UIPickerView::selectRow(int row, int index, bool animated) {
  ensureComponents();
  auto* c = component(index);
  if (!c || c->rows == 0) return;
  // Recorded before the wheel moves, so selectedRowInComponent() gives the new row even during the
  // animation. Clearing userTurned keeps the coming rest from being reported.
  c->selected = std::clamp(row, 0, c->rows - 1);
  c->userTurned = false;
  c->wheel->setContentOffset({0, offsetForRow(*c, c->selected)}, animated);
}

std::shared_ptr<UIView> UIPickerView::viewForRow(int row, int index) {
  ensureComponents();
  auto* c = component(index);
  if (!c) return nullptr;
  // Brings the rows up to date first, as the wheel may have moved since its last layout.
  updateRows(*c);
  auto it = c->rowViews.find(row);
  return it == c->rowViews.end() ? nullptr : it->second;
}

void UIPickerView::layoutSubviews() {
  UIView::layoutSubviews();
  ensureComponents();
  layoutWheels();
}

// --- the wheels' events -----------------------------------------------------------------

void UIPickerView::wheelWillBeginDragging(int index) {
  if (auto* c = component(index)) c->userTurned = true;
}

// Where a wheel heading for the proposed offset should stop: 20 is nearest to row 4, so it becomes
// 4 * 32 - 92 = 36.
CGFloat UIPickerView::snappedOffset(int index, CGFloat proposed) {
  auto* c = component(index);
  if (!c || c->rows == 0) return proposed;
  return offsetForRow(*c, rowAtOffset(*c, proposed));
}

void UIPickerView::wheelDidRest(int index) {
  auto* c = component(index);
  if (!c || c->rows == 0) return;
  // The delegate may let go of the picker's last outside owner while it handles the selection.
  auto keepAlive = sharedSelf();
  const int row = rowAtOffset(*c, c->wheel->contentOffset().y);
  const CGFloat aligned = offsetForRow(*c, row);
  // A drag let go without momentum can stop between rows, so the wheel is put exactly on the
  // nearest one.
  if (c->wheel->contentOffset().y != aligned) c->wheel->setContentOffset({0, aligned});
  c->selected = row;
  if (!c->userTurned) return;
  // Selection and flag are settled before the delegate hears of it, so it reads the new row and
  // can call selectRow() itself. It may also reload, so c must not be used after the call.
  c->userTurned = false;
  if (auto d = delegate()) d->didSelectRow(*this, row, index);
}

void UIPickerView::wheelTapped(int index, CGPoint point) {
  auto* c = component(index);
  if (!c || c->rows == 0) return;
  // The point is in the wheel's content, so y 70 at row height 32 is row 2. Taps in the blank
  // space above or below the rows fall outside the range and are ignored.
  const int row = static_cast<int>(std::floor(point.y / c->rowHeight));
  if (row < 0 || row >= c->rows || row == c->selected) return;
  // The selection changes only when the animated scroll ends in wheelDidRest(), which reports it
  // because of this flag.
  c->userTurned = true;
  c->wheel->setContentOffset({0, offsetForRow(*c, row)}, true);
}
