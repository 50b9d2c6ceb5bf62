/*
 * Carries one item of a flow layout about under the finger while the rest of the grid keeps its
 * flow. The drag lives in dragged_: pickUp sets it, moveTo rewrites it when the item changes
 * place, and drop clears it. The layout attribute overrides read it to put that cell at center_
 * rather than at its flow place. Each of the three steps invalidates the layout so that the new
 * state gets drawn.
 */
#include "platform/ui/ReorderableCollectionViewFlowLayout.h"

#include "platform/foundation/WeakBind.h"
#include "platform/ui/UILongPressGestureRecognizer.h"

namespace {

// Above every other element while it travels.
constexpr int kDraggedZIndex = 1000;

}  // namespace

ReorderableCollectionViewFlowLayout::ReorderableCollectionViewFlowLayout() = default;
ReorderableCollectionViewFlowLayout::~ReorderableCollectionViewFlowLayout() = default;

void ReorderableCollectionViewFlowLayout::didAttachToCollectionView() {
  UICollectionViewFlowLayout::didAttachToCollectionView();
  auto view = collectionView();
  if (!view) return;
  longPress_ = std::make_shared<UILongPressGestureRecognizer>();
  longPress_->addTarget(
      weakSelf(), platform::weakBind(
                      this, [](ReorderableCollectionViewFlowLayout& self, UIGestureRecognizer& g) {
                        auto cv = self.collectionView();
                        if (!cv) return;
                        const CGPoint finger = g.locationInView(cv);
                        switch (g.state()) {
                          case UIGestureRecognizerState::Began:
                            if (auto item = self.flowIndexPathForItemAtPoint(finger))
                              self.pickUp(*item, finger);
                            break;
                          case UIGestureRecognizerState::Changed:
                            self.moveTo(finger);
                            break;
                          // A cancelled press ends like a lifted finger: the item stays at the
                          // last place it moved to, and nothing is put back.
                          case UIGestureRecognizerState::Ended:
                          case UIGestureRecognizerState::Cancelled:
                            self.drop();
                            break;
                          default:
                            break;
                        }
                      }));
  view->addGestureRecognizer(longPress_);
}

void ReorderableCollectionViewFlowLayout::willDetachFromCollectionView() {
  // Ends a drag still under way before the base class detaches, since drop reaches the delegate
  // through collectionView().
  drop();
  if (auto view = collectionView(); view && longPress_) view->removeGestureRecognizer(longPress_);
  longPress_.reset();
  UICollectionViewFlowLayout::willDetachFromCollectionView();
}

// Returns false, with no drag begun, when one is already under way, the item has no frame or the
// data source refuses. A data source outside the reordering protocol counts as consent.
bool ReorderableCollectionViewFlowLayout::pickUp(const NSIndexPath& indexPath, CGPoint finger) {
  auto view = collectionView();
  if (!view || dragged_) return false;
  auto frame = flowFrameForItemAtIndexPath(indexPath);
  if (!frame) return false;
  auto source = std::dynamic_pointer_cast<ReorderableCollectionViewDataSource>(view->dataSource());
  if (source && !source->canMoveItemAtIndexPath(*view, indexPath)) return false;
  auto delegate =
      std::dynamic_pointer_cast<ReorderableCollectionViewDelegateFlowLayout>(view->delegate());
  // The callbacks run outside code that may let go of this layout; the local reference keeps the
  // members valid until the return.
  auto keepAlive = sharedSelf();
  if (delegate) delegate->willBeginDraggingItemAtIndexPath(*view, *this, indexPath);
  dragged_ = indexPath;
  center_ = {frame->midX(), frame->midY()};
  // Keeps the item from jumping to the finger. With the centre at (50, 50) and the finger at (60,
  // 45) the offset is (-10, 5), so a finger at (100, 80) later puts the centre at (90, 85).
  fingerOffset_ = {center_.x - finger.x, center_.y - finger.y};
  invalidateLayout();
  if (delegate) delegate->didBeginDraggingItemAtIndexPath(*view, *this, indexPath);
  return true;
}

void ReorderableCollectionViewFlowLayout::moveTo(CGPoint finger) {
  auto view = collectionView();
  if (!view || !dragged_) return;
  auto keepAlive = sharedSelf();
  center_ = {finger.x + fingerOffset_.x, finger.y + fingerOffset_.y};
  // The item's centre picks the target, not the finger, which may be near the item's edge.
  const auto target = flowIndexPathForItemAtPoint(center_);
  // A copy, because dragged_ changes below while the old path is still needed for the move and
  // didMoveToIndexPath.
  const NSIndexPath from = *dragged_;
  if (target && *target != from) {
    auto source =
        std::dynamic_pointer_cast<ReorderableCollectionViewDataSource>(view->dataSource());
    if (!source || source->canMoveToIndexPath(*view, from, *target)) {
      if (source) source->willMoveToIndexPath(*view, from, *target);
      // Set before the collection view moves the item, so attributes asked for during the move
      // lift the item under its new path.
      dragged_ = *target;
      view->moveItemAtIndexPath(from, *target);
      if (source) source->didMoveToIndexPath(*view, from, *target);
    }
  }
  // Needed even when no place changed, as center_ has moved.
  invalidateLayout();
}

// Does nothing without a drag, so a second call is harmless. With no view the delegate is skipped
// but the state is still cleared.
void ReorderableCollectionViewFlowLayout::drop() {
  auto view = collectionView();
  if (!dragged_) return;
  auto keepAlive = sharedSelf();
  const NSIndexPath item = *dragged_;
  auto delegate =
      view
          ? std::dynamic_pointer_cast<ReorderableCollectionViewDelegateFlowLayout>(view->delegate())
          : nullptr;
  if (delegate) delegate->willEndDraggingItemAtIndexPath(*view, *this, item);
  // Cleared between the two calls: the delegate still finds draggedItemIndexPath() set in willEnd
  // and empty in didEnd.
  dragged_.reset();
  invalidateLayout();
  if (delegate) delegate->didEndDraggingItemAtIndexPath(*view, *this, item);
}

bool ReorderableCollectionViewFlowLayout::pickUpForTesting(const NSIndexPath& indexPath) {
  if (auto view = collectionView()) view->layoutIfNeeded();
  auto frame = flowFrameForItemAtIndexPath(indexPath);
  if (!frame) return false;
  // Starting at the centre makes the offset zero, so points given to moveForTesting become the
  // item's centre.
  return pickUp(indexPath, {frame->midX(), frame->midY()});
}

void ReorderableCollectionViewFlowLayout::moveForTesting(CGPoint point) {
  moveTo(point);
}

void ReorderableCollectionViewFlowLayout::dropForTesting() {
  drop();
}

void ReorderableCollectionViewFlowLayout::lift(UICollectionViewLayoutAttributes& a) const {
  a.setCenter(center_);
  a.setZIndex(kDraggedZIndex);
}

std::vector<UICollectionViewLayoutAttributes>
ReorderableCollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect) {
  auto found = UICollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
  if (!dragged_) return found;
  // The flow's entry goes first, so the cell can't be listed twice or at its flow place. The
  // category test spares other elements that share its index path.
  std::erase_if(found, [this](const UICollectionViewLayoutAttributes& a) {
    return a.representedElementCategory() == UICollectionElementCategory::Cell &&
           a.indexPath() == *dragged_;
  });
  // Drawn where the finger has it, wherever its place in the flow is.
  if (auto a = layoutAttributesForItemAtIndexPath(*dragged_); a && a->frame().intersects(rect)) {
    found.push_back(*a);
  }
  return found;
}

std::optional<UICollectionViewLayoutAttributes>
ReorderableCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& p) {
  auto a = UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(p);
  if (a && dragged_ && *dragged_ == p) lift(*a);
  return a;
}
