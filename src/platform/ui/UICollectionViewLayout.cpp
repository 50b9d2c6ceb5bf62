/*
 * Builds the attribute values that layouts hand out and supplies the base layout's defaults. Those
 * defaults describe an empty layout: zero size, no elements, and no new layout on a bounds change.
 * A subclass overrides what it needs, and invalidateLayout() ties it to the collection view that
 * prepares it.
 */
#include "platform/ui/UICollectionViewLayout.h"

#include "platform/ui/UICollectionView.h"

UICollectionViewLayoutAttributes
UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
    const NSIndexPath& indexPath) {
  UICollectionViewLayoutAttributes a;
  a.indexPath_ = indexPath;
  return a;
}

UICollectionViewLayoutAttributes
UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
    std::string kind, const NSIndexPath& indexPath) {
  UICollectionViewLayoutAttributes a;
  a.indexPath_ = indexPath;
  a.category_ = UICollectionElementCategory::SupplementaryView;
  a.kind_ = std::move(kind);
  return a;
}

// Only the frame is stored, so a centre is turned into an origin: with size 100 by 40, centre (60,
// 50) gives origin (10, 30).
void UICollectionViewLayoutAttributes::setCenter(CGPoint center) {
  frame_.origin = {center.x - frame_.size.width / 2, center.y - frame_.size.height / 2};
}

void UICollectionViewLayoutAttributes::setSize(CGSize size) {
  // The centre is derived from the frame, so it must be read before the size changes. A 20 by 20
  // frame at (10, 10) resized to 40 by 40 moves to (0, 0), still centred on (20, 20).
  const CGPoint c = center();
  frame_.size = size;
  setCenter(c);
}

UICollectionViewLayout::UICollectionViewLayout() = default;
UICollectionViewLayout::~UICollectionViewLayout() = default;

// The flag is set before the view is told, and it stays set if no view is attached.
void UICollectionViewLayout::invalidateLayout() {
  invalid_ = true;
  if (auto view = collectionView()) view->layoutDidInvalidate();
}

void UICollectionViewLayout::prepareLayout() {}
CGSize UICollectionViewLayout::collectionViewContentSize() {
  return CGSizeZero;
}
std::vector<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForElementsInRect(const CGRect&) {
  return {};
}
std::optional<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath&) {
  return std::nullopt;
}
std::optional<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const std::string&,
                                                                   const NSIndexPath&) {
  return std::nullopt;
}
bool UICollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const CGRect&) {
  return false;
}
void UICollectionViewLayout::didAttachToCollectionView() {}
void UICollectionViewLayout::willDetachFromCollectionView() {}
