/*
 * Computes the frame of each header, item and footer in one pass, then answers queries from the
 * stored result. prepareLayout() asks the delegate or the properties for sizes, has layOutLines()
 * break each section into lines, and stores the sections in flow coordinates, where lines always
 * run across and the flow goes down. Queries turn their input into those coordinates and turn the
 * frames back on the way out. Until a preparation with a collection view has run there are no
 * sections, so lookups find nothing. The setters only record a value and invalidate; frames change
 * at the next preparation.
 */
#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

UICollectionViewFlowLayout::UICollectionViewFlowLayout() = default;
UICollectionViewFlowLayout::~UICollectionViewFlowLayout() = default;

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction) {
  scrollDirection_ = direction;
  invalidateLayout();
}

// Swapping the axes is its own inverse, so this one function converts both to and from flow
// coordinates. Scrolling sideways, x 10, y 20, 30 wide, 40 high becomes x 20, y 10, 40 wide, 30
// high, and a second call restores it.
CGRect UICollectionViewFlowLayout::flowRect(const CGRect& r) const {
  return horizontal() ? CGRectMake(r.origin.y, r.origin.x, r.size.height, r.size.width) : r;
}

CGSize UICollectionViewFlowLayout::flowSize(CGSize size) const {
  return horizontal() ? CGSize{size.height, size.width} : size;
}

void UICollectionViewFlowLayout::setItemSize(CGSize size) {
  itemSize_ = size;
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

// Breaks the sizes greedily into lines and places each line as soon as its items are known. With
// 320 available, items 50 wide and spacing 10, five items use 290 and a sixth would need 350, so
// the line takes five. With no sizes it adds no lines and returns y unchanged.
CGFloat UICollectionViewFlowLayout::layOutLines(SectionLayout& section,
                                                const std::vector<CGSize>& sizes, CGFloat y,
                                                CGFloat left, CGFloat available,
                                                CGFloat lineSpacing, CGFloat itemSpacing) const {
  section.items.resize(sizes.size());
  std::size_t first = 0;
  bool firstLine = true;
  CGFloat reach = y;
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
    // Line spacing goes only between lines; the first one starts right at the given y.
    if (!firstLine) y += lineSpacing;
    firstLine = false;
    const std::size_t n = last - first;
    CGFloat itemsWidth = 0;
    for (std::size_t i = first; i < last; ++i) itemsWidth += sizes[i].width;
    CGFloat x = left;
    CGFloat gap = itemSpacing;
    // A lone item has no gap to stretch: it is centred in a vertical layout and stays at the start
    // of its column in a horizontal one.
    if (n == 1) {
      if (!horizontal()) x = left + (available - itemsWidth) / 2;
    } else {
      // The space left over is shared among the gaps, so the last item ends at the far inset: five
      // items of 50 in 320 get gaps of (320 - 250) / 4 = 17.5. A short last line is spread the
      // same way, so two such items there stand 220 apart.
      gap = (available - itemsWidth) / static_cast<CGFloat>(n - 1);
    }
    for (std::size_t i = first; i < last; ++i) {
      const CGSize size = sizes[i];
      section.items[i] = CGRectMake(x, y + (lineHeight - size.height) / 2, size.width, size.height);
      x += size.width + gap;
    }
    reach = std::max(reach, y + lineHeight);
    section.lines.push_back(Line{first, y, reach});
    y += lineHeight;
    first = last;
  }
  return y;
}

// Rebuilds everything from scratch, which also resets each section's search hint. Old results are
// cleared before the view is checked, so a detached layout answers as empty rather than with stale
// frames.
void UICollectionViewFlowLayout::prepareLayout() {
  UICollectionViewLayout::prepareLayout();
  sections_.clear();
  sectionsDescend_ = true;
  contentSize_ = CGSizeZero;
  auto view = collectionView();
  if (!view) return;
  auto flow = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view->delegate());
  // In flow coordinates: `width` runs across the lines, y down the flow.
  const UIEdgeInsets content = view->contentInset();
  const CGFloat width =
      horizontal() ? std::max<CGFloat>(0, view->bounds().height() - content.top - content.bottom)
                   : view->bounds().width();
  // Keeps the raw extent across the flow, without the content inset taken off, because
  // shouldInvalidateLayoutForBoundsChange() compares it with raw bounds.
  preparedWidth_ = horizontal() ? view->bounds().height() : width;
  const int sectionCount = view->numberOfSections();
  CGFloat y = 0;
  for (int s = 0; s < sectionCount; ++s) {
    SectionLayout section;
    const CGFloat top = y;
    // Each delegate answer is optional on its own: a nullopt, or a delegate that is not a flow
    // layout delegate, falls back to the layout's property or constant for that value alone.
    const UIEdgeInsets given = (flow ? flow->insetForSectionAtIndex(*view, *this, s) : std::nullopt)
                                   .value_or(sectionInset_);
    // The insets turn with the axes: the left inset becomes the one above the lines, the top inset
    // the one before each line's first item.
    const UIEdgeInsets inset =
        horizontal() ? UIEdgeInsets{given.left, given.top, given.right, given.bottom} : given;
    const CGFloat lineSpacing =
        (flow ? flow->minimumLineSpacingForSectionAtIndex(*view, *this, s) : std::nullopt)
            .value_or(kMinimumLineSpacing);
    const CGFloat itemSpacing =
        (flow ? flow->minimumInteritemSpacingForSectionAtIndex(*view, *this, s) : std::nullopt)
            .value_or(kMinimumInteritemSpacing);
    const CGSize header =
        flowSize((flow ? flow->referenceSizeForHeaderInSection(*view, *this, s) : std::nullopt)
                     .value_or(headerReferenceSize_));
    const CGSize footer =
        flowSize((flow ? flow->referenceSizeForFooterInSection(*view, *this, s) : std::nullopt)
                     .value_or(footerReferenceSize_));

    // Without a positive height the header stays nullopt and takes no space, so queries never
    // report a view for it. The footer below works alike.
    if (header.height > 0) {
      section.header = CGRectMake(0, y, width, header.height);
      y += header.height;
    }
    y += inset.top;
    const int count = view->numberOfItemsInSection(s);
    std::vector<CGSize> sizes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      sizes[static_cast<std::size_t>(i)] =
          flowSize((flow ? flow->sizeForItemAtIndexPath(*view, *this, {s, i}) : std::nullopt)
                       .value_or(itemSize_));
    }
    section.linesDescend = lineSpacing >= 0;
    y = layOutLines(section, sizes, y, inset.left,
                    std::max<CGFloat>(0, width - inset.left - inset.right), lineSpacing,
                    itemSpacing);
    y += inset.bottom;
    if (footer.height > 0) {
      section.footer = CGRectMake(0, y, width, footer.height);
      y += footer.height;
    }
    section.frame = CGRectMake(0, top, width, y - top);
    // Negative insets or spacing can make a section end above the one before it. The query by
    // rectangle may then no longer use binary search over the sections, so that is noted here.
    if (!sections_.empty() && section.frame.maxY() < sections_.back().frame.maxY()) {
      sectionsDescend_ = false;
    }
    sections_.push_back(std::move(section));
  }
  // Turned back to view coordinates, since the content size is handed out as it is.
  contentSize_ = horizontal() ? CGSize{y, width} : CGSize{width, y};
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize() {
  return contentSize_;
}

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& viewRect) {
  std::vector<UICollectionViewLayoutAttributes> found;
  const CGRect rect = flowRect(viewRect);
  const auto meets = [&rect](const CGRect& r) { return r.intersects(rect); };
  // Sections follow each other down the page: skip those that end above.
  auto firstSection = sectionsDescend_
                          ? std::partition_point(sections_.begin(), sections_.end(),
                                                 [&rect](const SectionLayout& s) {
                                                   return s.frame.maxY() <= rect.minY();
                                                 })
                          : sections_.begin();
  for (auto it = firstSection; it != sections_.end(); ++it) {
    const SectionLayout& section = *it;
    // Needed when the sections do not descend: the loop then starts at the first section and has
    // to pass over those that end above the rectangle.
    if (section.frame.maxY() <= rect.minY()) continue;
    if (section.frame.minY() > rect.maxY()) break;
    const int si = static_cast<int>(it - sections_.begin());
    if (section.header && meets(*section.header)) {
      auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
          UICollectionElementKindSectionHeader, {si, 0});
      a.setFrame(flowRect(*section.header));
      found.push_back(std::move(a));
    }
    appendItemsInRect(section, si, rect, found);
    if (section.footer && meets(*section.footer)) {
      auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
          UICollectionElementKindSectionFooter, {si, 0});
      a.setFrame(flowRect(*section.footer));
      found.push_back(std::move(a));
    }
  }
  return found;
}

// Appends the section's items that meet `rect`, which is in flow coordinates, while the attributes
// get frames in view coordinates. Although const, it updates the section's hint; that changes only
// where the next search begins, not what it finds.
void UICollectionViewFlowLayout::appendItemsInRect(
    const SectionLayout& section, int index, const CGRect& rect,
    std::vector<UICollectionViewLayoutAttributes>& found) const {
  const auto add = [&](std::size_t i) {
    if (!section.items[i].intersects(rect)) return;
    auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
        {index, static_cast<int>(i)});
    a.setFrame(flowRect(section.items[i]));
    found.push_back(std::move(a));
  };
  // With negative line spacing a line can start above the previous one, so stopping at the first
  // line below the rectangle could miss items. Each item is tested instead.
  if (!section.linesDescend) {
    for (std::size_t i = 0; i < section.items.size(); ++i) add(i);
    return;
  }
  // Every line before the first whose reach passes the top ends above it;
  // from there, lines go on until one starts below the rectangle.
  const auto& lines = section.lines;
  const auto above = [&rect, &lines](std::size_t i) { return lines[i].reach <= rect.minY(); };
  // A scroll step asks about a rectangle near the last one: search outwards
  // from the last answer, so a step reads a few lines close together
  // rather than a path through the whole list.
  const std::size_t n = lines.size();
  const std::size_t hint = std::min(section.hint, n);
  std::size_t lo = 0;
  std::size_t hi = n;
  // The last answer now lies above, so the wanted line comes later: step forward in doubling
  // strides until a stride ends on a line that is not above. From hint 10 with the answer at 14,
  // the ranges tried are 11 to 12, 12 to 14 and 14 to 18, each end excluded, and the last is
  // searched. A hint of n means the last search ran past the end, so it must not be used as an
  // index.
  if (hint < n && above(hint)) {
    lo = hint + 1;
    for (std::size_t step = 1;; step *= 2) {
      hi = std::min(n, lo + step);
      if (hi == n || !above(hi - 1)) break;
      lo = hi;
    }
  } else {
    hi = hint;
    for (std::size_t step = 1;; step *= 2) {
      lo = hi >= step ? hi - step : 0;
      if (lo == 0 || above(lo)) break;
      hi = lo;
    }
  }
  auto line = std::partition_point(lines.begin() + static_cast<std::ptrdiff_t>(lo),
                                   lines.begin() + static_cast<std::ptrdiff_t>(hi),
                                   [&rect](const Line& l) { return l.reach <= rect.minY(); });
  section.hint = static_cast<std::size_t>(line - lines.begin());
  for (; line != section.lines.end() && line->top < rect.maxY(); ++line) {
    // A line stores only its first item; it ends where the next line begins, or at the last item
    // of the section.
    const std::size_t end =
        line + 1 == section.lines.end() ? section.items.size() : (line + 1)->first;
    for (std::size_t i = line->first; i < end; ++i) add(i);
  }
}

// The range checks come before the casts to an unsigned type, where a negative index would turn
// into a huge one. The result is in view coordinates.
std::optional<CGRect> UICollectionViewFlowLayout::flowFrameForItemAtIndexPath(
    const NSIndexPath& p) const {
  if (p.section() < 0 || p.section() >= static_cast<int>(sections_.size())) return std::nullopt;
  const auto& items = sections_[static_cast<std::size_t>(p.section())].items;
  if (p.item() < 0 || p.item() >= static_cast<int>(items.size())) return std::nullopt;
  return flowRect(items[static_cast<std::size_t>(p.item())]);
}

std::optional<NSIndexPath> UICollectionViewFlowLayout::flowIndexPathForItemAtPoint(
    CGPoint point) const {
  // The point becomes a tiny square because the item search tests for intersecting rectangles. The
  // final check uses the exact point against frames already turned back to view coordinates. Where
  // items overlap, the one with the lower index wins.
  const CGRect probe = flowRect(CGRectMake(point.x, point.y, 1e-6, 1e-6));
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    if (!sections_[s].frame.contains(probe.origin)) continue;
    std::vector<UICollectionViewLayoutAttributes> found;
    appendItemsInRect(sections_[s], static_cast<int>(s), probe, found);
    for (const auto& a : found) {
      if (a.frame().contains(point)) return a.indexPath();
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
  // A kind that is neither header nor footer gives nullopt. The mixed branches make this
  // expression a temporary, which the const reference keeps alive until the function returns.
  const std::optional<CGRect>& frame = kind == UICollectionElementKindSectionHeader ? section.header
                                       : kind == UICollectionElementKindSectionFooter
                                           ? section.footer
                                           : std::nullopt;
  if (!frame) return std::nullopt;
  auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, p);
  a.setFrame(flowRect(*frame));
  return a;
}

// Only the extent across the flow decides how lines break. Scrolling moves just the origin, so it
// keeps the prepared frames.
bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) {
  return (horizontal() ? newBounds.height() : newBounds.width()) != preparedWidth_;
}
