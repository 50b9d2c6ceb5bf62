/*
 * Keeps the views on screen in step with a data source and a layout. Changes raise flags:
 * modelDirty_ for the item counts, the layout's invalid_ for its geometry, visibleDirty_ for the
 * views. A layout pass settles them through updateVisibleViews, prepareLayoutIfNeeded and
 * ensureModel, each calling the next, while queries go only as deep as they need. Views that leave
 * the bounds pass through recycle into reusePool_, and the data source draws them out again by
 * dequeuing while makeView runs. Taps end in performUserSelection, which consults and tells the
 * delegate.
 */
#include "platform/ui/UICollectionView.h"

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UITouch.h"

UICollectionView::UICollectionView(Key key, const CGRect& frame,
                                   std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(key, frame), layout_(std::move(layout)) {
  setBackgroundColor(UIColor::blackColor());
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::setUp() {
  UIScrollView::setUp();
  // Done here and not in the constructor, since the layout keeps a weak pointer to this view and
  // no shared owner exists during construction.
  attachLayout();
}

void UICollectionView::attachLayout() {
  // A layout whose collection view is still alive is left alone, so repeated calls do nothing and
  // a layout in use elsewhere is not taken over.
  if (!layout_ || !layout_->collectionView_.expired()) return;
  layout_->collectionView_ = sharedSelf<UICollectionView>();
  layout_->invalid_ = true;
  layout_->didAttachToCollectionView();
}

void UICollectionView::setDataSource(const std::weak_ptr<UICollectionViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  attachLayout();
  // The new source is not asked here; its counts are read at the next query or layout pass.
  modelDirty_ = true;
  layoutDidInvalidate();
}

void UICollectionView::setDelegate(const std::weak_ptr<UICollectionViewDelegate>& delegate) {
  collectionDelegate_ = delegate;
  UIScrollView::setDelegate(delegate);
  attachLayout();
  // Geometry is prepared again under the new delegate; the item counts come from the data source
  // and stay.
  if (layout_) layout_->invalid_ = true;
  layoutDidInvalidate();
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> view) {
  // The old view is removed only if it is still a child here, as it may have been given another
  // parent since.
  if (backgroundView_ && backgroundView_->superview().get() == this) {
    backgroundView_->removeFromSuperview();
  }
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void UICollectionView::layoutDidInvalidate() {
  // The flag lets a query such as cellForItemAtIndexPath bring the views up to date before the
  // layout pass comes.
  visibleDirty_ = true;
  setNeedsLayout();
}

// --- the model ----------------------------------------------------------------------

void UICollectionView::ensureModel() {
  if (!modelDirty_) return;
  // Cleared before the source is asked, so a source that calls numberOfSections from its answer
  // gets the counts held so far instead of recursing without end.
  modelDirty_ = false;
  auto source = dataSource();
  // No source means no sections, and a negative answer counts as zero.
  const int sections = source ? std::max(0, source->numberOfSectionsInCollectionView(*this)) : 0;
  itemCounts_.assign(static_cast<std::size_t>(sections), 0);
  for (int s = 0; s < sections; ++s) {
    itemCounts_[static_cast<std::size_t>(s)] =
        std::max(0, source->numberOfItemsInSection(*this, s));
  }
  if (layout_) layout_->invalid_ = true;
  visibleDirty_ = true;
  // Selected paths that no longer exist are dropped without telling the delegate. If section 0
  // shrinks from 5 items to 3, items 3 and 4 go and item 2 stays selected.
  for (auto it = selected_.begin(); it != selected_.end();) {
    it = validIndexPath(*it) ? std::next(it) : selected_.erase(it);
  }
}

void UICollectionView::prepareLayoutIfNeeded() {
  // Calls into the source and the layout could release the last outside owner; this reference
  // keeps the view alive until the method returns.
  auto keepAlive = sharedSelf();
  attachLayout();
  ensureModel();
  if (!layout_ || !layout_->invalid_) return;
  // Cleared before prepareLayout, so a layout that queries this view while preparing does not
  // start a second preparation.
  layout_->invalid_ = false;
  layout_->prepareLayout();
  setContentSize(layout_->collectionViewContentSize());
  visibleDirty_ = true;
}

// Tests against itemCounts_ as it stands, so callers outside ensureModel must have run that first.
bool UICollectionView::validIndexPath(const NSIndexPath& p) const {
  return p.section() >= 0 && p.section() < static_cast<int>(itemCounts_.size()) && p.item() >= 0 &&
         p.item() < itemCounts_[static_cast<std::size_t>(p.section())];
}

int UICollectionView::numberOfSections() {
  ensureModel();
  return static_cast<int>(itemCounts_.size());
}

int UICollectionView::numberOfItemsInSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(itemCounts_.size())) return 0;
  return itemCounts_[static_cast<std::size_t>(section)];
}

// --- views ----------------------------------------------------------------------------

void UICollectionView::registerClass(CellFactory factory, const std::string& identifier) {
  // An empty factory unregisters the identifier. Views already queued under it stay in the pool
  // and can still be dequeued.
  if (factory) {
    cellFactories_[identifier] = std::move(factory);
  } else {
    cellFactories_.erase(identifier);
  }
}

void UICollectionView::registerClass(SupplementaryFactory factory, const std::string& kind,
                                     const std::string& identifier) {
  if (factory) {
    supplementaryFactories_[{kind, identifier}] = std::move(factory);
  } else {
    supplementaryFactories_.erase({kind, identifier});
  }
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath) {
  // Cells are queued under an empty kind, matching recycle. The downcast below depends on it, so
  // supplementary views must not use an empty kind.
  auto& pool = reusePool_[{std::string(), identifier}];
  if (!pool.empty()) {
    auto cell = std::static_pointer_cast<UICollectionViewCell>(std::move(pool.back()));
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = cellFactories_.find(identifier);
  if (factory == cellFactories_.end()) return nullptr;
  // The layout is asked as it stands, without being prepared. Within makeView it already has been;
  // without attributes the cell starts with a zero frame.
  auto attributes = layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt;
  auto cell = factory->second(attributes ? attributes->frame() : CGRectZero);
  // recycle queues a view under this identifier; without one the view is not kept for reuse.
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const NSIndexPath& indexPath) {
  auto& pool = reusePool_[{kind, identifier}];
  if (!pool.empty()) {
    auto view = std::move(pool.back());
    pool.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto factory = supplementaryFactories_.find({kind, identifier});
  if (factory == supplementaryFactories_.end()) return nullptr;
  auto attributes =
      layout_ ? layout_->layoutAttributesForSupplementaryViewOfKind(kind, indexPath) : std::nullopt;
  auto view = factory->second(attributes ? attributes->frame() : CGRectZero);
  if (view) view->reuseIdentifier_ = identifier;
  return view;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::makeView(
    const UICollectionViewLayoutAttributes& a) {
  auto source = dataSource();
  if (a.representedElementCategory() == UICollectionElementCategory::Cell) {
    std::shared_ptr<UICollectionViewCell> cell =
        source ? source->cellForItemAtIndexPath(*this, a.indexPath()) : nullptr;
    // An item always gets a cell. This plain one has no reuse identifier, so it is dropped instead
    // of queued when it leaves.
    if (!cell) cell = UIView::make<UICollectionViewCell>(a.frame());
    return cell;
  }
  return source ? source->viewForSupplementaryElementOfKind(*this, a.representedElementKind(),
                                                            a.indexPath())
                : nullptr;
}

// Callers take the element out of visible_ first, so callbacks from here no longer find it there.
void UICollectionView::recycle(const ElementKey& key,
                               const std::shared_ptr<UICollectionReusableView>& view) {
  // A press on a cell that leaves the screen is forgotten, so lifting the finger later selects
  // nothing.
  if (touchedItem_ && !key.supplementary && *touchedItem_ == key.indexPath) touchedItem_.reset();
  if (view->superview().get() == this) view->removeFromSuperview();
  if (!key.supplementary) {
    if (auto d = delegate()) {
      d->didEndDisplayingCell(*this, static_cast<UICollectionViewCell&>(*view), key.indexPath);
    }
  }
  // Queued only after the delegate has been told, so a dequeue inside that callback cannot hand
  // out this same view.
  if (!view->reuseIdentifier().empty()) {
    reusePool_[{key.supplementary ? key.kind : std::string(), view->reuseIdentifier()}].push_back(
        view);
  }
}

void UICollectionView::updateVisibleIfNeeded() {
  if (modelDirty_ || visibleDirty_ || (layout_ && layout_->invalid_)) updateVisibleViews();
}

void UICollectionView::updateVisibleViews() {
  auto keepAlive = sharedSelf();
  prepareLayoutIfNeeded();
  // Cleared after the layout is prepared, which sets it, and before views are made, so a change
  // raised by a callback below is left for the next pass.
  visibleDirty_ = false;
  const CGRect b = bounds();
  // The bounds origin moves with scrolling, so a frame equal to the bounds keeps the background
  // still on screen.
  if (backgroundView_) backgroundView_->setFrame(b);
  std::map<ElementKey, UICollectionViewLayoutAttributes> wanted;
  // With no layout or an empty size nothing is wanted, and the loop below recycles all visible
  // views.
  if (layout_ && b.width() > 0 && b.height() > 0) {
    for (auto& a : layout_->layoutAttributesForElementsInRect(b)) {
      const bool supplementary =
          a.representedElementCategory() == UICollectionElementCategory::SupplementaryView;
      // Keeps the data source from being asked for an item beyond its own counts. Supplementary
      // elements are not checked, since they need not belong to an item.
      if (!supplementary && !validIndexPath(a.indexPath())) continue;
      // If the layout reports an element twice, the first attributes win. Lookups elsewhere build
      // cell keys with an empty kind, so the attributes of cells must carry one too.
      wanted.emplace(ElementKey{supplementary, a.representedElementKind(), a.indexPath()},
                     std::move(a));
    }
  }
  // Elements that left go to the queues first, so arriving ones can reuse them.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (wanted.count(it->first)) {
      ++it;
    } else {
      // The view and key are copied out because erase destroys the entry that holds them.
      auto view = it->second;
      const ElementKey key = it->first;
      it = visible_.erase(it);
      recycle(key, view);
    }
  }
  auto d = delegate();
  // New views go in above the background, which sits at index 0 when present.
  const std::size_t base = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
  std::vector<std::pair<int, std::shared_ptr<UICollectionReusableView>>> raised;
  for (const auto& [key, a] : wanted) {
    auto it = visible_.find(key);
    std::shared_ptr<UICollectionReusableView> view;
    if (it != visible_.end()) {
      view = it->second;
      view->applyLayoutAttributes(a);
    } else {
      view = makeView(a);
      // The element is not recorded, so the source is asked for it again on the next pass.
      if (!view) continue;
      // Recorded before willDisplayCell, so the delegate can already look the cell up by its path.
      visible_[key] = view;
      view->applyLayoutAttributes(a);
      // Each new view goes in at the same index, so it lands beneath the views added before it.
      // Only a positive zIndex lifts it, below.
      insertSubview(view, base);
      if (!key.supplementary) {
        auto& cell = static_cast<UICollectionViewCell&>(*view);
        // A dequeued cell may still carry the selected state of its last item.
        cell.setSelected(selected_.count(key.indexPath) > 0);
        if (d) d->willDisplayCell(*this, cell, key.indexPath);
      }
    }
    if (a.zIndex() > 0) raised.emplace_back(a.zIndex(), view);
  }
  // Ascending order puts the highest zIndex in front last and so on top: 2, 1, 1 becomes 1, 1, 2.
  // The stable sort keeps equal ones in key order.
  std::stable_sort(raised.begin(), raised.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [z, view] : raised) bringSubviewToFront(view);
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  updateVisibleViews();
}

void UICollectionView::setBounds(const CGRect& b) {
  if (!(b == bounds())) {
    visibleDirty_ = true;
    // Asked before the base class stores the new bounds, so the layout can still compare them with
    // the current ones. One that is already invalid is not asked.
    if (layout_ && !layout_->invalid_ && layout_->shouldInvalidateLayoutForBoundsChange(b)) {
      layout_->invalid_ = true;
    }
  }
  UIScrollView::setBounds(b);
}

// --- elements ---------------------------------------------------------------------------

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(
    const NSIndexPath& indexPath) {
  updateVisibleIfNeeded();
  auto it = visible_.find(ElementKey{false, std::string(), indexPath});
  if (it == visible_.end()) return nullptr;
  return std::static_pointer_cast<UICollectionViewCell>(it->second);
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) {
  // Matches by identity among the views last placed, without updating first, so a cell that was
  // recycled gives no path.
  for (const auto& [key, view] : visible_) {
    if (!key.supplementary && view.get() == &cell) return key.indexPath;
  }
  return std::nullopt;
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
  prepareLayoutIfNeeded();
  if (!layout_) return std::nullopt;
  std::optional<NSIndexPath> found;
  int z = 0;
  // Works from the layout and not from the views, so it also finds items that have no cell yet.
  // The small rectangle only gathers candidates; the frame test decides.
  for (const auto& a : layout_->layoutAttributesForElementsInRect(CGRect{point, {1, 1}})) {
    if (a.representedElementCategory() != UICollectionElementCategory::Cell || a.isHidden() ||
        !a.frame().contains(point) || !validIndexPath(a.indexPath())) {
      continue;
    }
    // The highest zIndex wins and a tie goes to the first reported. For -1, 3, 3 the second is
    // chosen.
    if (!found || a.zIndex() > z) {
      found = a.indexPath();
      z = a.zIndex();
    }
  }
  return found;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) {
  prepareLayoutIfNeeded();
  return layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt;
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath,
                                               UICollectionViewScrollPosition position,
                                               bool animated) {
  auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
  if (!attributes) return;
  const CGRect f = attributes->frame();
  const CGRect b = bounds();
  const UIEdgeInsets inset = contentInset();
  const CGFloat visibleHeight = b.height() - inset.top - inset.bottom;
  const CGFloat visibleWidth = b.width() - inset.left - inset.right;
  // Flags may be combined, one per axis. Given several on one axis, the first tested below wins,
  // so Top beats Bottom.
  const auto has = [position](UICollectionViewScrollPosition p) {
    return (static_cast<unsigned>(position) & static_cast<unsigned>(p)) != 0;
  };
  CGPoint target = b.origin;
  if (has(UICollectionViewScrollPosition::Top)) {
    target.y = f.minY() - inset.top;
  } else if (has(UICollectionViewScrollPosition::CenteredVertically)) {
    target.y = f.midY() - inset.top - visibleHeight / 2;
  } else if (has(UICollectionViewScrollPosition::Bottom)) {
    // Puts the item's lower edge on the bottom inset. With height 480 and insets 64 and 49,
    // visibleHeight is 367; a maxY of 1000 gives 1000 - 64 - 367 = 569, and the edge shows at 1000
    // - 569 = 431 = 480 - 49.
    target.y = f.maxY() - inset.top - visibleHeight;
  } else if (f.minY() < b.minY() + inset.top) {
    // Without a vertical flag the view scrolls just far enough to show the item, or not at all if
    // it is in sight. The horizontal axis has no such fallback and stays put without a flag.
    target.y = f.minY() - inset.top;
  } else if (f.maxY() > b.minY() + inset.top + visibleHeight) {
    target.y = f.maxY() - inset.top - visibleHeight;
  }
  if (has(UICollectionViewScrollPosition::Left)) {
    target.x = f.minX() - inset.left;
  } else if (has(UICollectionViewScrollPosition::CenteredHorizontally)) {
    target.x = f.midX() - inset.left - visibleWidth / 2;
  } else if (has(UICollectionViewScrollPosition::Right)) {
    target.x = f.maxX() - inset.left - visibleWidth;
  }
  const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
  // An item near the end may not reach the asked place: with a maximum of 600, a target of 900
  // becomes 600. std::clamp needs the minimum to be no greater than the maximum on both axes.
  target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
  setContentOffset(target, animated);
}

// --- changes ------------------------------------------------------------------------------

void UICollectionView::reloadData() {
  auto keepAlive = sharedSelf();
  // Moved aside first, so delegate callbacks from recycle see no visible elements and cannot
  // disturb the loop.
  auto old = std::move(visible_);
  visible_.clear();
  for (const auto& [key, view] : old) recycle(key, view);
  selected_.clear();
  touchedItem_.reset();
  modelDirty_ = true;
  // Prepared at once so the content size is current on return; the views themselves wait for the
  // next update.
  prepareLayoutIfNeeded();
  layoutDidInvalidate();
}

void UICollectionView::remapItems(const Remap& remap) {
  ensureModel();
  std::map<ElementKey, std::shared_ptr<UICollectionReusableView>> kept;
  auto old = std::move(visible_);
  visible_.clear();
  for (auto& [key, view] : old) {
    // Supplementary views are asked for again: their sections may have moved.
    std::optional<NSIndexPath> p = key.supplementary ? std::nullopt : remap(key.indexPath);
    // A cell whose item survives is kept under its new path, without a trip through the queue or
    // the display callbacks.
    if (p) {
      kept[ElementKey{false, std::string(), *p}] = view;
    } else {
      recycle(key, view);
    }
  }
  visible_ = std::move(kept);
  // Built as a new set, because changing paths one by one could overwrite others when two items
  // trade places.
  std::set<NSIndexPath> selected;
  for (const auto& p : selected_) {
    if (auto q = remap(p)) selected.insert(*q);
  }
  selected_ = std::move(selected);
  touchedItem_.reset();
}

void UICollectionView::afterStructureChange() {
  // The counts are read again here, so the data source must already reflect the change.
  modelDirty_ = true;
  prepareLayoutIfNeeded();
  layoutDidInvalidate();
}

void UICollectionView::moveItemAtIndexPath(const NSIndexPath& from, const NSIndexPath& to) {
  auto keepAlive = sharedSelf();
  remapItems([&](const NSIndexPath& p) -> std::optional<NSIndexPath> {
    if (p == from) return to;
    // Out of its old place, then into its new one.
    int item = p.item();
    // `to` is the place after removal. Moving 1 to 3 in one section turns 2 into 1 and 3 into 2,
    // while 4 drops to 3 and is pushed back to 4.
    if (p.section() == from.section() && item > from.item()) --item;
    if (p.section() == to.section() && item >= to.item()) ++item;
    return NSIndexPath(p.section(), item);
  });
  afterStructureChange();
}

// --- selection ------------------------------------------------------------------------------

void UICollectionView::setCellSelected(const NSIndexPath& indexPath, bool selected) {
  // An item without a visible cell needs nothing here; updateVisibleViews sets the state from
  // selected_ when its cell arrives.
  auto it = visible_.find(ElementKey{false, std::string(), indexPath});
  if (it != visible_.end()) static_cast<UICollectionViewCell&>(*it->second).setSelected(selected);
}

void UICollectionView::selectItemAtIndexPath(const NSIndexPath& indexPath, bool animated,
                                             UICollectionViewScrollPosition position) {
  ensureModel();
  if (!validIndexPath(indexPath)) return;
  if (!allowsMultipleSelection_) {
    // In single selection the other visible cells are unmarked before the set is emptied, as it is
    // the only record of which they are.
    for (const auto& p : selected_) {
      if (p != indexPath) setCellSelected(p, false);
    }
    selected_.clear();
  }
  selected_.insert(indexPath);
  setCellSelected(indexPath, true);
  if (position != UICollectionViewScrollPosition::None) {
    scrollToItemAtIndexPath(indexPath, position, animated);
  }
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool) {
  selected_.erase(indexPath);
  setCellSelected(indexPath, false);
}

void UICollectionView::performUserSelection(const NSIndexPath& indexPath) {
  auto keepAlive = sharedSelf();
  auto d = delegate();
  // With multiple selection a tap on a selected item deselects it. In single selection it stays
  // selected and didSelectItemAtIndexPath is sent again.
  if (allowsMultipleSelection_ && selected_.count(indexPath)) {
    if (d && !d->shouldDeselectItemAtIndexPath(*this, indexPath)) return;
    deselectItemAtIndexPath(indexPath, false);
    if (d) d->didDeselectItemAtIndexPath(*this, indexPath);
    return;
  }
  // Asked before anything changes, so a refusal leaves the earlier selection whole.
  if (d && !d->shouldSelectItemAtIndexPath(*this, indexPath)) return;
  if (!allowsMultipleSelection_) {
    // A copy, since deselectItemAtIndexPath erases from selected_ during the loop.
    const auto previous = selected_;
    for (const auto& p : previous) {
      if (p == indexPath) continue;
      deselectItemAtIndexPath(p, false);
      if (d) d->didDeselectItemAtIndexPath(*this, p);
    }
  }
  selectItemAtIndexPath(indexPath, false, UICollectionViewScrollPosition::None);
  if (d) d->didSelectItemAtIndexPath(*this, indexPath);
}

void UICollectionView::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  touchedItem_.reset();
  if (touches.empty() || !allowsSelection_) return;
  auto p = indexPathForItemAtPoint(touches.front()->locationInView(sharedSelf<UIView>()));
  if (!p) return;
  // Refusing the highlight also rules out selection, because touchesEnded acts only on a recorded
  // item.
  if (auto d = delegate(); d && !d->shouldHighlightItemAtIndexPath(*this, *p)) return;
  touchedItem_ = p;
  if (auto cell = cellForItemAtIndexPath(*p)) cell->setHighlighted(true);
}

void UICollectionView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (!touchedItem_ || touches.empty()) return;
  // Copied and cleared before any callback runs, so the press is over by the time the delegate
  // hears of it.
  const NSIndexPath item = *touchedItem_;
  touchedItem_.reset();
  if (auto cell = cellForItemAtIndexPath(item)) cell->setHighlighted(false);
  // A point over no item gives an empty optional, which never equals the item, so nothing is
  // selected.
  if (indexPathForItemAtPoint(touches.front()->locationInView(sharedSelf<UIView>())) == item) {
    performUserSelection(item);
  }
}

// Ends the press without selecting; with touchedItem_ empty, a later touchesEnded returns at once.
void UICollectionView::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (!touchedItem_) return;
  if (auto cell = cellForItemAtIndexPath(*touchedItem_)) cell->setHighlighted(false);
  touchedItem_.reset();
}
