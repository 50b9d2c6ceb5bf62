/*
 * Shows a row of item views around a fractional scroll offset measured in items, where 2.5 is
 * halfway between items 2 and 3. Drags, taps and programmatic scrolls all end in
 * setScrollOffset(), which loads the views needed, places them and then reports a changed current
 * index. Animated moves run as a chain of run loop steps, with a busy probe registered until
 * stopAnimation() clears both. Views that leave the visible range go to a pool and are offered to
 * the data source for reuse. With wrapping on, the offset may run past either end while moving and
 * is brought back into range when the animation finishes.
 */
#include "platform/ui/CarouselView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {
constexpr double kFrameInterval = 1.0 / 60;
// A swipe shorter than this share of an item springs back.
constexpr double kSwipeThreshold = 0.125;

double easeInOut(double t) {
  // Starts and ends slowly: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
  return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
}  // namespace

CarouselView::CarouselView(Key key) : CarouselView(key, CGRectZero) {}

CarouselView::CarouselView(Key key, const CGRect& frame) : UIView(key, frame) {
  contentView_ = UIView::make<UIView>(bounds());
  setClipsToBounds(true);
}

CarouselView::~CarouselView() {
  if (animationStep_) platform::RunLoop::main().cancel(animationStep_);
  if (busyProbe_) platform::RunLoop::main().removeBusyProbe(busyProbe_);
}

void CarouselView::setDataSource(const std::weak_ptr<CarouselViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void CarouselView::setDelegate(const std::weak_ptr<CarouselViewDelegate>& delegate) {
  delegate_ = delegate;
  reloadData();
}

void CarouselView::setUp() {
  UIView::setUp();
  addSubview(contentView_);
  // The recognizers need a shared pointer to this view, which does not exist yet while the
  // constructor runs.
  std::weak_ptr<CarouselView> weak = sharedSelf<CarouselView>();
  auto pan = std::make_shared<UIPanGestureRecognizer>(
      weak, platform::weakBind(this, &CarouselView::handlePan));
  auto tap = std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(this, &CarouselView::handleTap));
  addGestureRecognizer(pan);
  addGestureRecognizer(tap);
}

void CarouselView::reloadData() {
  auto source = dataSource_.lock();
  auto delegate = delegate_.lock();
  for (auto& [index, view] : itemViews_) {
    view->removeFromSuperview();
    // Pooled before the data source is asked again, so the old views can be reused for the new
    // items.
    reusePool_.push_back(view);
  }
  itemViews_.clear();
  stopAnimation();

  count_ = source ? source->numberOfItemsInCarousel(*this) : 0;
  placeholders_ = 0;
  visibleItems_.reset();
  wrap_ = false;
  std::optional<CGFloat> width;
  if (delegate) {
    placeholders_ = delegate->numberOfPlaceholdersInCarousel(*this).value_or(0);
    visibleItems_ = delegate->numberOfVisibleItemsInCarousel(*this);
    wrap_ = delegate->valueForOption(*this, CarouselOption::Wrap, 0) != 0;
    width = delegate->carouselItemWidth(*this);
  }
  itemWidth_ = width.value_or(0);
  if (count_ == 0) {
    scrollOffset_ = 0;
  } else {
    // Keeps the current item across a reload, or the last one if the list shrank: index 7 with 5
    // items becomes 4.
    scrollOffset_ = static_cast<double>(std::min(currentIndex_, count_ - 1));
  }
  // With a laid-out carousel but no item width or visible count, this pass loads every item; the
  // second pass then pools the surplus.
  loadVisibleItems();
  // The delegate's width comes first, then that of the lowest-indexed loaded view, then the
  // carousel's own, so one item fills it.
  if (itemWidth_ <= 0 && !itemViews_.empty())
    itemWidth_ = itemViews_.begin()->second->bounds().width();
  if (itemWidth_ <= 0) itemWidth_ = bounds().width();
  // The first pass may have loaded too few items for a width only now known.
  loadVisibleItems();
  placeItems();
  noteCurrentIndex();
}

double CarouselView::normalised(double offset) const {
  if (count_ == 0) return 0;
  const auto n = static_cast<double>(count_);
  // Brings the offset into 0 up to n: with 5 items, 5 becomes 0 and -1 becomes 4.
  if (wrap_) return offset - n * std::floor(offset / n);
  return offset;
}

std::size_t CarouselView::indexForOffset(double offset) const {
  if (count_ == 0) return 0;
  const auto n = static_cast<long long>(count_);
  auto index = static_cast<long long>(std::llround(offset));
  if (wrap_) {
    index %= n;
    // The remainder of a negative number is negative in C++: with 5 items, -1 stays -1 and needs 5
    // added to give 4.
    if (index < 0) index += n;
  } else {
    index = std::clamp(index, 0LL, n - 1);
  }
  return static_cast<std::size_t>(index);
}

void CarouselView::loadVisibleItems() {
  auto source = dataSource_.lock();
  if (!source || count_ == 0) return;
  std::size_t wanted = count_;
  if (bounds().width() <= 0) {
    // Its width unknown, nothing shows yet: only the current item, whose
    // view may tell the item width; the rest come once a layout gives the
    // carousel its width.
    wanted = 1;
  } else if (visibleItems_) {
    wanted = std::min(count_, *visibleItems_);
  } else if (itemWidth_ > 0) {
    // The two extra items cover those partly in view at the edges: a width of 320 with items of
    // 100 gives 4 + 2 = 6.
    wanted =
        std::min(count_, static_cast<std::size_t>(std::ceil(bounds().width() / itemWidth_)) + 2);
  }
  std::set<std::size_t> visible;
  // Centres the range on the current item: for 6 wanted at offset 3 it starts at 1 and runs to 6.
  const auto first =
      static_cast<long long>(std::floor(scrollOffset_)) - static_cast<long long>((wanted - 1) / 2);
  const auto n = static_cast<long long>(count_);
  // The limit of two rounds ends the search when too few indices are valid, as near the end of a
  // carousel that does not wrap.
  for (long long i = first; static_cast<std::size_t>(visible.size()) < wanted && i < first + 2 * n;
       ++i) {
    if (!wrap_ && (i < 0 || i >= n)) continue;
    visible.insert(static_cast<std::size_t>(((i % n) + n) % n));
  }
  // Views that left go to the pool before new ones are asked for.
  for (auto it = itemViews_.begin(); it != itemViews_.end();) {
    if (visible.count(it->first)) {
      ++it;
      continue;
    }
    it->second->removeFromSuperview();
    reusePool_.push_back(it->second);
    it = itemViews_.erase(it);
  }
  for (const std::size_t index : visible) {
    if (itemViews_.count(index)) continue;
    std::shared_ptr<UIView> reusing;
    if (!reusePool_.empty()) {
      reusing = reusePool_.back();
      reusePool_.pop_back();
    }
    auto view = source->viewForItemAtIndex(*this, index, reusing);
    // An empty view stands in for a null one, so the index counts as loaded and the source is not
    // asked again at each scroll step.
    if (!view) view = UIView::make<UIView>();
    itemViews_[index] = view;
    contentView_->addSubview(view);
  }
}

void CarouselView::placeItems() {
  contentView_->setFrame(bounds());
  auto delegate = delegate_.lock();
  const auto n = static_cast<double>(count_);
  for (const auto& [index, view] : itemViews_) {
    double distance = static_cast<double>(index) - scrollOffset_;
    // Takes the nearer way round: with 5 items at offset 4, item 0 is at -4, which becomes 1, just
    // right of the centre.
    if (wrap_ && n > 0) distance -= n * std::round(distance / n);
    const CGRect frame = view->frame();
    const CGFloat height = frame.height() > 0 ? frame.height() : bounds().height();
    // Distance 0 is centred: in a width of 320 an item of 100 starts at 110, and the next one at
    // 210.
    view->setFrame(CGRectMake(bounds().width() / 2 + (distance - 0.5) * itemWidth_,
                              (bounds().height() - height) / 2, itemWidth_, height));
    const auto alpha = delegate ? delegate->itemAlphaForOffset(*this, distance) : std::nullopt;
    view->setAlpha(alpha.value_or(1.0));
  }
}

void CarouselView::layoutSubviews() {
  UIView::layoutSubviews();
  // Items are reloaded only when the width changes; any other layout pass just places them again.
  if (bounds().width() != laidOutWidth_) {
    // A new width (the first one, for a carousel made without it): the
    // item width when it was unknown, and the items that now show.
    laidOutWidth_ = bounds().width();
    if (itemWidth_ <= 0) {
      auto delegate = delegate_.lock();
      itemWidth_ = delegate ? delegate->carouselItemWidth(*this).value_or(0) : 0;
      if (itemWidth_ <= 0 && !itemViews_.empty()) {
        itemWidth_ = itemViews_.begin()->second->bounds().width();
      }
      if (itemWidth_ <= 0) itemWidth_ = bounds().width();
    }
    loadVisibleItems();
  }
  placeItems();
}

void CarouselView::setScrollOffset(double offset) {
  if (!wrap_ && count_ > 0) {
    // The bounce distance is counted in items, and lets the offset overrun the first and last item
    // by that much.
    offset = std::clamp(offset, -static_cast<double>(bounceDistance_),
                        static_cast<double>(count_ - 1) + bounceDistance_);
  }
  scrollOffset_ = offset;
  loadVisibleItems();
  placeItems();
  noteCurrentIndex();
}

void CarouselView::noteCurrentIndex() {
  const std::size_t index = indexForOffset(scrollOffset_);
  if (index == currentIndex_) return;
  // Stored before the delegate is told, so it reads the new index, and a nested call with the same
  // index reports nothing.
  currentIndex_ = index;
  if (auto delegate = delegate_.lock()) delegate->carouselCurrentItemIndexDidChange(*this);
}

void CarouselView::scrollToItemAtIndex(std::ptrdiff_t index, bool animated) {
  if (count_ == 0) return;
  stopAnimation();
  const auto n = static_cast<std::ptrdiff_t>(count_);
  double target;
  if (wrap_) {
    // The shorter way round from where the carousel stands.
    const double from = scrollOffset_;
    const auto wrappedIndex = static_cast<double>(((index % n) + n) % n);
    double distance = wrappedIndex - normalised(from);
    // With 5 items, going from 4 to 0 gives -4, which becomes 1. The target is then 5, one step
    // forward, and is normalised to 0 on arrival.
    distance -= static_cast<double>(n) * std::round(distance / static_cast<double>(n));
    target = from + distance;
  } else {
    target = static_cast<double>(std::clamp<std::ptrdiff_t>(index, 0, n - 1));
  }
  // Nothing to animate when already there, but the offset is still set, so items are loaded and
  // placed.
  if (!animated || target == scrollOffset_) {
    setScrollOffset(normalised(target));
    return;
  }
  animating_ = true;
  animationFrom_ = scrollOffset_;
  animationTo_ = target;
  animationStart_ = platform::RunLoop::main().now();
  if (!busyProbe_) {
    busyProbe_ = addTurningProbe();
  }
  animationStep_ = platform::RunLoop::main().schedule(
      kFrameInterval, platform::weakBind(this, &CarouselView::step), this);
}

void CarouselView::step() {
  animationStep_ = 0;
  if (!animating_) return;
  // Progress comes from the clock and not from counting steps, so a late step jumps ahead and the
  // duration holds.
  const double t =
      std::min(1.0, (platform::RunLoop::main().now() - animationStart_) / kScrollDuration);
  if (t >= 1) {
    animating_ = false;
    setScrollOffset(normalised(animationTo_));
    stopAnimation();
    return;
  }
  setScrollOffset(animationFrom_ + (animationTo_ - animationFrom_) * easeInOut(t));
  animationStep_ = platform::RunLoop::main().schedule(
      kFrameInterval, platform::weakBind(this, &CarouselView::step), this);
}

int CarouselView::addTurningProbe() {
  return platform::RunLoop::main().addBusyProbe(
      platform::weakBindOr(false, this, [](const CarouselView& self) { return self.animating_; }),
      platform::weakBindOr(std::string(), this, [](const CarouselView& self) {
        const auto& id = self.accessibilityIdentifier();
        return std::string("a carousel") + (id.empty() ? "" : " #" + id) + " turning";
      }));
}

// Leaves the offset wherever the animation had got to, so a drag or a new scroll carries on from
// there. Clearing the ids makes repeated calls harmless.
void CarouselView::stopAnimation() {
  animating_ = false;
  if (animationStep_) platform::RunLoop::main().cancel(animationStep_);
  animationStep_ = 0;
  if (busyProbe_) platform::RunLoop::main().removeBusyProbe(busyProbe_);
  busyProbe_ = 0;
}

void CarouselView::handlePan(UIGestureRecognizer& recognizer) {
  auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
  if (!scrollEnabled_ || count_ == 0 || itemWidth_ <= 0) return;
  // Measured in items, positive to the right: 20 points left on items of 100 is -0.2.
  const double moved = pan.translationInView(sharedSelf<UIView>()).x / itemWidth_;
  switch (pan.state()) {
    case UIGestureRecognizerState::Began:
      stopAnimation();
      dragStartOffset_ = scrollOffset_;
      break;
    case UIGestureRecognizerState::Changed:
      // Counted from the offset at the start of the drag, because the translation is the whole
      // movement so far. Moving left raises the offset.
      setScrollOffset(dragStartOffset_ - moved);
      break;
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled: {
      // One item per swipe, whatever the finger's speed.
      const double base = std::round(dragStartOffset_);
      double target = base;
      if (moved <= -kSwipeThreshold) target = base + 1;
      if (moved >= kSwipeThreshold) target = base - 1;
      if (!wrap_) target = std::clamp(target, 0.0, static_cast<double>(count_ - 1));
      // Animate from where the finger left the items, to that item.
      stopAnimation();
      animating_ = true;
      animationFrom_ = scrollOffset_;
      animationTo_ = target;
      animationStart_ = platform::RunLoop::main().now();
      busyProbe_ = addTurningProbe();
      // Called directly to take the first step now; it schedules the following ones.
      step();
      break;
    }
    default:
      break;
  }
}

void CarouselView::handleTap(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Ended) return;
  const CGPoint p = recognizer.locationInView(contentView_);
  for (const auto& [index, view] : itemViews_) {
    if (!view->frame().contains(p)) continue;
    // Copied, because scrolling or the delegate may reload the items and destroy the map entry
    // that index refers to. Returning straight afterwards avoids using the iterator again for the
    // same reason.
    const std::size_t tapped = index;
    if (tapped != currentIndex_) scrollToItemAtIndex(static_cast<std::ptrdiff_t>(tapped), true);
    // Also told when the current item is tapped. After a tap on another item the carousel may
    // still be turning towards it.
    if (auto delegate = delegate_.lock()) delegate->didSelectItemAtIndex(*this, tapped);
    return;
  }
}
