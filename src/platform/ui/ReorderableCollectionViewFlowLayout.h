// ReorderableCollectionViewFlowLayout: a flow layout whose items can be
// picked up with a long press and dragged to another place (the home
// page's editable grid).
//
// A long press on an item picks it up when the data source allows
// (canMoveItemAtIndexPath); the item then follows the finger, drawn above
// the others. Whenever it comes over another item's place, the data source
// is asked whether it may go there (canMoveToIndexPath); if so it is told
// (willMoveToIndexPath, where it reorders its data), the layout moves the
// item in the collection view, and it hears didMoveToIndexPath. Lifting
// the finger drops the item into its place. The delegate hears the drag
// begin and end. Both are the collection view's own data source and
// delegate, when they take part in these protocols.
//
// Ownership: held by its collection view; it adds its long-press
// recognizer to that view and refers to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/UICollectionViewFlowLayout.h"

class UILongPressGestureRecognizer;

class ReorderableCollectionViewDataSource : public virtual UICollectionViewDataSource {
 public:
  virtual bool canMoveItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
  virtual bool canMoveToIndexPath(UICollectionView&, const NSIndexPath& /*from*/,
                                  const NSIndexPath& /*to*/) {
    return true;
  }
  // The data source moves the item in its data here.
  virtual void willMoveToIndexPath(UICollectionView&, const NSIndexPath& /*from*/,
                                   const NSIndexPath& /*to*/) {}
  virtual void didMoveToIndexPath(UICollectionView&, const NSIndexPath& /*from*/,
                                  const NSIndexPath& /*to*/) {}
};

class ReorderableCollectionViewDelegateFlowLayout
    : public virtual UICollectionViewDelegateFlowLayout {
 public:
  virtual void willBeginDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                const NSIndexPath&) {}
  virtual void didBeginDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                               const NSIndexPath&) {}
  virtual void willEndDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                              const NSIndexPath&) {}
  virtual void didEndDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                             const NSIndexPath&) {}
};

class ReorderableCollectionViewFlowLayout : public UICollectionViewFlowLayout {
 public:
  ReorderableCollectionViewFlowLayout();
  ~ReorderableCollectionViewFlowLayout() override;

  // The item being dragged, where it is now in the data.
  std::optional<NSIndexPath> draggedItemIndexPath() const { return dragged_; }

  // Touch-free driving, for tests: the finger lands on the item's centre;
  // moves take the finger (content coordinates) along.
  bool pickUpForTesting(const NSIndexPath& indexPath);
  void moveForTesting(CGPoint point);
  void dropForTesting();

  std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const CGRect& rect) override;
  std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const NSIndexPath& indexPath) override;

 protected:
  void didAttachToCollectionView() override;
  void willDetachFromCollectionView() override;

 private:
  bool pickUp(const NSIndexPath& indexPath, CGPoint finger);
  void moveTo(CGPoint finger);
  void drop();
  void lift(UICollectionViewLayoutAttributes& attributes) const;

  std::shared_ptr<UILongPressGestureRecognizer> longPress_;
  std::optional<NSIndexPath> dragged_;
  CGPoint center_;        // where the dragged item is drawn
  CGPoint fingerOffset_;  // from the finger to the item's centre
};
