#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

UICollectionViewFlowLayout::UICollectionViewFlowLayout() = default;
UICollectionViewFlowLayout::~UICollectionViewFlowLayout() = default;

void UICollectionViewFlowLayout::setItemSize(CGSize size) {
  itemSize_ = size;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing) {
  minimumLineSpacing_ = spacing;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing) {
  minimumInteritemSpacing_ = spacing;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setSectionInset(UIEdgeInsets inset) {
  sectionInset_ = inset;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setHeaderReferenceSize(CGSize size) {
  headerReferenceSize_ = size;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setFooterReferenceSize(CGSize size) {
  footerReferenceSize_ = size;
  invalidateLayout();
}

void UICollectionViewFlowLayout::prepareLayout() {
  UICollectionViewLayout::prepareLayout();
  sections_.clear();
  contentSize_ = CGSizeZero;
  auto view = collectionView();
  if (!view) return;
  auto flow = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view->delegate());
  const CGFloat width = view->bounds().width();
  preparedWidth_ = width;
  const int sectionCount = view->numberOfSections();
  CGFloat y = 0;
  for (int s = 0; s < sectionCount; ++s) {
    SectionLayout section;
    const CGFloat top = y;
    const UIEdgeInsets inset = (flow ? flow->insetForSectionAtIndex(*view, *this, s) : std::nullopt)
                                   .value_or(sectionInset_);
    const CGFloat lineSpacing =
        (flow ? flow->minimumLineSpacingForSectionAtIndex(*view, *this, s) : std::nullopt)
            .value_or(minimumLineSpacing_);
    const CGFloat itemSpacing =
        (flow ? flow->minimumInteritemSpacingForSectionAtIndex(*view, *this, s) : std::nullopt)
            .value_or(minimumInteritemSpacing_);
    const CGSize header =
        (flow ? flow->referenceSizeForHeaderInSection(*view, *this, s) : std::nullopt)
            .value_or(headerReferenceSize_);
    const CGSize footer =
        (flow ? flow->referenceSizeForFooterInSection(*view, *this, s) : std::nullopt)
            .value_or(footerReferenceSize_);

    if (header.height > 0) {
      section.header = CGRectMake(0, y, width, header.height);
      y += header.height;
    }
    y += inset.top;
    const int count = view->numberOfItemsInSection(s);
    std::vector<CGSize> sizes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      sizes[static_cast<std::size_t>(i)] =
          (flow ? flow->sizeForItemAtIndexPath(*view, *this, {s, i}) : std::nullopt)
              .value_or(itemSize_);
    }
    section.items.resize(sizes.size());
    const CGFloat left = inset.left;
    const CGFloat available = std::max<CGFloat>(0, width - inset.left - inset.right);
    std::size_t first = 0;
    bool firstLine = true;
    while (first < sizes.size()) {
      // As many items as fit; an item wider than the space takes a line alone.
      std::size_t last = first + 1;
      CGFloat used = sizes[first].width;
      while (last < sizes.size() && used + itemSpacing + sizes[last].width <= available) {
        used += itemSpacing + sizes[last].width;
        ++last;
      }
      CGFloat lineHeight = 0;
      for (std::size_t i = first; i < last; ++i) lineHeight = std::max(lineHeight, sizes[i].height);
      if (!firstLine) y += lineSpacing;
      firstLine = false;
      const std::size_t n = last - first;
      CGFloat itemsWidth = 0;
      for (std::size_t i = first; i < last; ++i) itemsWidth += sizes[i].width;
      CGFloat x = left;
      CGFloat gap = itemSpacing;
      if (n == 1) {
        x = left + (available - itemsWidth) / 2;
      } else {
        gap = (available - itemsWidth) / static_cast<CGFloat>(n - 1);
      }
      for (std::size_t i = first; i < last; ++i) {
        const CGSize size = sizes[i];
        section.items[i] =
            CGRectMake(x, y + (lineHeight - size.height) / 2, size.width, size.height);
        x += size.width + gap;
      }
      y += lineHeight;
      first = last;
    }
    y += inset.bottom;
    if (footer.height > 0) {
      section.footer = CGRectMake(0, y, width, footer.height);
      y += footer.height;
    }
    section.frame = CGRectMake(0, top, width, y - top);
    sections_.push_back(std::move(section));
  }
  contentSize_ = {width, y};
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize() {
  return contentSize_;
}

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect) {
  std::vector<UICollectionViewLayoutAttributes> found;
  const auto meets = [&rect](const CGRect& r) { return r.intersects(rect); };
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const SectionLayout& section = sections_[s];
    if (section.frame.maxY() <= rect.minY()) continue;
    if (section.frame.minY() > rect.maxY()) break;
    const int si = static_cast<int>(s);
    if (section.header && meets(*section.header)) {
      auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
          UICollectionElementKindSectionHeader, {si, 0});
      a.setFrame(*section.header);
      found.push_back(std::move(a));
    }
    for (std::size_t i = 0; i < section.items.size(); ++i) {
      if (!meets(section.items[i])) continue;
      auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
          {si, static_cast<int>(i)});
      a.setFrame(section.items[i]);
      found.push_back(std::move(a));
    }
    if (section.footer && meets(*section.footer)) {
      auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
          UICollectionElementKindSectionFooter, {si, 0});
      a.setFrame(*section.footer);
      found.push_back(std::move(a));
    }
  }
  return found;
}

std::optional<CGRect> UICollectionViewFlowLayout::flowFrameForItemAtIndexPath(
    const NSIndexPath& p) const {
  if (p.section() < 0 || p.section() >= static_cast<int>(sections_.size())) return std::nullopt;
  const auto& items = sections_[static_cast<std::size_t>(p.section())].items;
  if (p.item() < 0 || p.item() >= static_cast<int>(items.size())) return std::nullopt;
  return items[static_cast<std::size_t>(p.item())];
}

std::optional<NSIndexPath> UICollectionViewFlowLayout::flowIndexPathForItemAtPoint(
    CGPoint point) const {
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    if (!sections_[s].frame.contains(point)) continue;
    const auto& items = sections_[s].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].contains(point)) return NSIndexPath(static_cast<int>(s), static_cast<int>(i));
    }
  }
  return std::nullopt;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& p) {
  auto frame = flowFrameForItemAtIndexPath(p);
  if (!frame) return std::nullopt;
  auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(p);
  a.setFrame(*frame);
  return a;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                       const NSIndexPath& p) {
  if (p.section() < 0 || p.section() >= static_cast<int>(sections_.size())) return std::nullopt;
  const SectionLayout& section = sections_[static_cast<std::size_t>(p.section())];
  const std::optional<CGRect>& frame = kind == UICollectionElementKindSectionHeader ? section.header
                                       : kind == UICollectionElementKindSectionFooter
                                           ? section.footer
                                           : std::nullopt;
  if (!frame) return std::nullopt;
  auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, p);
  a.setFrame(*frame);
  return a;
}

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) {
  return newBounds.width() != preparedWidth_;
}
