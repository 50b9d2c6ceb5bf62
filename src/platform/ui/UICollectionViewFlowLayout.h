// UICollectionViewFlowLayout: the phone's grid layout, scrolling vertically
// by default. Each section is its header, then its items in lines (as many
// to a line as fit the width between the section's insets, the lines
// minimumLineSpacing apart), then its footer.
//
// As on the phone, a line with several items spreads them to both insets
// (the spacing between them grows past minimumInteritemSpacing), a line
// with one item centres it, and items of different heights are centred
// on their line.
//
// Scrolling horizontally, the same flow runs turned a quarter: items fill
// columns top to bottom (as many as fit the height inside the collection
// view's content inset and the section's top and bottom insets), columns
// follow each other rightwards minimumLineSpacing apart, the left and right
// insets stand before the first column and after the last, and a column with
// one item puts it at the top. Headers and footers take their widths. Sizes, insets and spacings
// come from the collection view's delegate when it answers (UICollectionViewDelegateFlowLayout),
// else from the layout's properties; the spacings, else 10 points each.
//
// The frames are worked out once per preparation; a query by rectangle (one
// per scroll step) finds the first line it meets by binary search over the
// sections and their lines, so a step costs the same at 50,000 items as at
// 1,000.
//
// Ownership: held by its collection view (see UICollectionViewLayout).
// Thread: main.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewLayout.h"

class UICollectionViewDelegateFlowLayout : public virtual UICollectionViewDelegate {
 public:
  virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                       const NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&,
                                                             UICollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView&,
                                                                     UICollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView&,
                                                                          UICollectionViewLayout&,
                                                                          int) {
    return std::nullopt;
  }
  virtual std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView&,
                                                                UICollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<CGSize> referenceSizeForFooterInSection(UICollectionView&,
                                                                UICollectionViewLayout&, int) {
    return std::nullopt;
  }
};

enum class UICollectionViewScrollDirection { Vertical, Horizontal };

class UICollectionViewFlowLayout : public UICollectionViewLayout {
 public:
  UICollectionViewFlowLayout();
  ~UICollectionViewFlowLayout() override;

  void setScrollDirection(UICollectionViewScrollDirection direction);

  // Default 50 × 50.
  void setItemSize(CGSize size);
  void setSectionInset(UIEdgeInsets inset);
  // Only the heights count in a vertical layout; zero means no header/footer.
  void setHeaderReferenceSize(CGSize size);

  void prepareLayout() override;
  CGSize collectionViewContentSize() override;
  std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const CGRect& rect) override;
  std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const NSIndexPath& indexPath) override;
  std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& kind, const NSIndexPath& indexPath) override;
  // A new width (a new height, scrolling sideways) reflows the lines.
  bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) override;

 protected:
  // The item's place as the flow puts it, whatever a subclass shows.
  std::optional<CGRect> flowFrameForItemAtIndexPath(const NSIndexPath& indexPath) const;
  // The item whose flow place contains `point`.
  std::optional<NSIndexPath> flowIndexPathForItemAtPoint(CGPoint point) const;

 private:
  // A line of items (a column, scrolling sideways): its first item, and the lowest bottom of it and
  // every line above it (with negative line spacing a later line may end higher).
  struct Line {
    std::size_t first;
    CGFloat top;
    CGFloat reach;
  };
  struct SectionLayout {
    CGRect frame;  // header to footer
    std::optional<CGRect> header;
    std::optional<CGRect> footer;
    std::vector<CGRect> items;
    std::vector<Line> lines;
    // Each line's top is at or below the one above (line spacing >= 0).
    bool linesDescend = true;
    // The first line of the last rectangle asked, where the next search starts.
    mutable std::size_t hint = 0;
  };
  // The frames are kept in flow coordinates, where lines run across and
  // the flow goes down; scrolling sideways swaps the axes to and from them.
  CGRect flowRect(const CGRect& rect) const;
  CGSize flowSize(CGSize size) const;
  bool horizontal() const {
    return scrollDirection_ == UICollectionViewScrollDirection::Horizontal;
  }
  void appendItemsInRect(const SectionLayout& section, int index, const CGRect& rect,
                         std::vector<UICollectionViewLayoutAttributes>& found) const;
  // The items of `sizes` in lines from `y` across `available` from `left`:
  // their frames and lines go into `section`; the y under the last line.
  CGFloat layOutLines(SectionLayout& section, const std::vector<CGSize>& sizes, CGFloat y,
                      CGFloat left, CGFloat available, CGFloat lineSpacing,
                      CGFloat itemSpacing) const;

  std::vector<SectionLayout> sections_;
  // Each section ends at or below the one before (no negative insets past it).
  bool sectionsDescend_ = true;
  CGSize contentSize_;
  CGFloat preparedWidth_ = 0;  // across the flow
  UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirection::Vertical;
  CGSize itemSize_{50, 50};
  // The phone's spacings where the delegate does not answer.
  static constexpr CGFloat kMinimumLineSpacing = 10;
  static constexpr CGFloat kMinimumInteritemSpacing = 10;
  UIEdgeInsets sectionInset_;
  CGSize headerReferenceSize_;
  CGSize footerReferenceSize_;
};
