// UICollectionViewLayout: where a collection view's cells and supplementary
// views go. UICollectionViewLayoutAttributes: one element's place and look.
//
// A layout is asked to prepare (prepareLayout) whenever it has been
// invalidated, then answers the content size and the attributes of the
// elements in a rect or at an index path. Subclasses (the flow layout, the
// reorderable flow layout, an app's own) override these. A layout reads the
// numbers of sections and items from its collection view, never from the
// data source directly.
//
// Ownership: the collection view owns its layout; the layout refers back to
// it weakly. Attributes are plain values. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/NSIndexPath.h"

class UICollectionView;

inline constexpr const char* UICollectionElementKindSectionHeader =
    "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter =
    "UICollectionElementKindSectionFooter";

enum class UICollectionElementCategory { Cell, SupplementaryView };

class UICollectionViewLayoutAttributes {
 public:
  static UICollectionViewLayoutAttributes layoutAttributesForCellWithIndexPath(
      const NSIndexPath& indexPath);
  static UICollectionViewLayoutAttributes layoutAttributesForSupplementaryViewOfKind(
      std::string kind, const NSIndexPath& indexPath);

  const NSIndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const NSIndexPath& indexPath) { indexPath_ = indexPath; }
  const CGRect& frame() const { return frame_; }
  void setFrame(const CGRect& frame) { frame_ = frame; }
  CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(CGPoint center);
  CGSize size() const { return frame_.size; }
  void setSize(CGSize size);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { alpha_ = alpha; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // Higher is in front.
  int zIndex() const { return zIndex_; }
  void setZIndex(int z) { zIndex_ = z; }
  const CGAffineTransform& transform() const { return transform_; }
  void setTransform(const CGAffineTransform& transform) { transform_ = transform; }

  UICollectionElementCategory representedElementCategory() const { return category_; }
  // Empty for cells.
  const std::string& representedElementKind() const { return kind_; }

 private:
  NSIndexPath indexPath_;
  CGRect frame_;
  double alpha_ = 1;
  bool hidden_ = false;
  int zIndex_ = 0;
  CGAffineTransform transform_;
  UICollectionElementCategory category_ = UICollectionElementCategory::Cell;
  std::string kind_;
};

class UICollectionViewLayout : public NSObject {
 public:
  UICollectionViewLayout();
  ~UICollectionViewLayout() override;

  std::shared_ptr<UICollectionView> collectionView() const { return collectionView_.lock(); }

  // Asks the collection view to prepare the layout again before its next use.
  void invalidateLayout();

  virtual void prepareLayout();
  virtual CGSize collectionViewContentSize();
  virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const CGRect& rect);
  virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const NSIndexPath& indexPath);
  virtual std::optional<UICollectionViewLayoutAttributes>
  layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const NSIndexPath& indexPath);
  // Whether a change of the bounds to `newBounds` needs a new layout.
  virtual bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds);

 protected:
  // The collection view took (or gave up) this layout; collectionView() is
  // already set (still set).
  virtual void didAttachToCollectionView();
  virtual void willDetachFromCollectionView();

 private:
  friend class UICollectionView;
  std::weak_ptr<UICollectionView> collectionView_;
  bool invalid_ = true;
};
