/*
 * Shows rows of a data source in a scroll view while holding cells just for the rows in view. The
 * heights and titles the data source and delegate give are kept per section in a model, from which
 * the rectangles and hit tests are worked out. Two flags drive the work: modelDirty_ asks for the
 * model to be rebuilt, visibleDirty_ for the cells to be matched to the bounds, and layout or a
 * query settles them. Inserting, deleting or reloading rows edits the model in place when the data
 * source's counts agree, and otherwise rebuilds it. Callbacks may change the table, so flags are
 * cleared before them and index paths are looked up afresh.
 */
#include "platform/ui/UITableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITouch.h"

namespace {

// Plain tables: a header or footer with a title or view.
constexpr CGFloat kPlainSectionHeight = 22;
// Grouped tables: with a title or view, and the bare gap between groups.
constexpr CGFloat kGroupedSectionHeight = 28;
constexpr CGFloat kGroupedGap = 10;

// The view shown for a section title when the delegate gives no view.
class SectionTitleView : public UIView {
 public:
  SectionTitleView(Key key, const std::string& title, UITableViewStyle style)
      : UIView(key), label_(UIView::make<UILabel>()), style_(style) {
    label_->setText(title);
    label_->setBackgroundColor(nullptr);
    label_->setOpaque(false);
    if (style == UITableViewStyle::Plain) {
      // The colour is opaque, so rows scrolling under a floating header don't show through its
      // title.
      setBackgroundColor(UIColor::colorWithRed(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
      label_->setFont(UIFont::boldSystemFontOfSize(14));
    } else {
      setBackgroundColor(nullptr);
      setOpaque(false);
      label_->setFont(UIFont::systemFontOfSize(14));
      label_->setTextColor(UIColor::colorWithRed(109 / 255.0, 109 / 255.0, 114 / 255.0, 1));
    }
  }

  void layoutSubviews() override {
    const CGRect b = bounds();
    if (style_ == UITableViewStyle::Plain) {
      label_->setFrame(CGRectMake(15, 0, std::max<CGFloat>(0, b.width() - 30), b.height()));
    } else {
      // Grouped titles sit at the bottom of their space, near their group.
      const CGFloat h = std::min<CGFloat>(b.height(), 20);
      // In a space 28 high the label is 20 high and starts at 28 - 20 - 4 = 4, leaving 4 points
      // below it.
      label_->setFrame(CGRectMake(15, b.height() - h - 4, std::max<CGFloat>(0, b.width() - 30), h));
    }
  }

 protected:
  void setUp() override {
    UIView::setUp();
    addSubview(label_);
  }

 private:
  std::shared_ptr<UILabel> label_;
  UITableViewStyle style_;
};

}  // namespace

// One section's share of the model. The height tree answers both where a row starts and which row
// lies at an offset. The asked flags record that the delegate has been asked for a view, so that a
// null answer isn't asked for again until the next rebuild.
struct UITableView::Section {
  CGFloat headerHeight = 0;
  CGFloat footerHeight = 0;
  platform::OffsetTree rowHeights;
  std::optional<std::string> headerTitle;
  std::optional<std::string> footerTitle;
  std::shared_ptr<UIView> headerView;
  std::shared_ptr<UIView> footerView;
  bool headerAsked = false;
  bool footerAsked = false;

  int rows() const { return static_cast<int>(rowHeights.size()); }
  CGFloat height() const { return headerHeight + rowHeights.total() + footerHeight; }
  CGFloat rowHeight(int row) const { return rowHeights.at(static_cast<std::size_t>(row)); }
  CGFloat rowTop(int row) const { return rowHeights.offsetOf(static_cast<std::size_t>(row)); }
};

UITableView::UITableView(Key key, const CGRect& frame, UITableViewStyle style)
    : UIScrollView(key, frame),
      style_(style),
      sectionHeaderHeight_(style == UITableViewStyle::Plain ? kPlainSectionHeight
                                                            : kGroupedSectionHeight),
      sectionFooterHeight_(style == UITableViewStyle::Plain ? kPlainSectionHeight
                                                            : kGroupedSectionHeight) {
  setBackgroundColor(style == UITableViewStyle::Plain
                         ? UIColor::whiteColor()
                         : UIColor::colorWithRed(239 / 255.0, 239 / 255.0, 244 / 255.0, 1));
  setAlwaysBounceVertical(true);
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(const std::weak_ptr<UITableViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  invalidateModel();
}

// The delegate serves the scroll view as well, so it is passed on to the base class. Heights and
// section views come from it, hence the new model.
void UITableView::setDelegate(const std::weak_ptr<UITableViewDelegate>& delegate) {
  tableDelegate_ = delegate;
  UIScrollView::setDelegate(delegate);
  invalidateModel();
}

// The data source's answers are asked again at the next layout.
void UITableView::invalidateModel() {
  modelDirty_ = true;
  setNeedsLayout();
}

// --- metrics and looks ------------------------------------------------------------

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  // Cells already shown are updated now; rows that appear later get the style through lookFor().
  for (const auto& v : visible_) v.cell->applyTableLook(lookFor(v.indexPath));
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
  replaceEndView(tableHeaderView_, std::move(view));
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
  replaceEndView(tableFooterView_, std::move(view));
}

// The old view leaves only if it is still ours (a caller may have moved it).
void UITableView::replaceEndView(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view) {
  if (slot && slot->superview().get() == this) slot->removeFromSuperview();
  slot = std::move(view);
  if (slot) addSubview(slot);
  // A view of another height shifts the sections. With a dirty model this can wait, because the
  // rebuild ends in placeSections() too.
  if (!modelDirty_) placeSections();
  visibleDirty_ = true;
  setNeedsLayout();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_ && backgroundView_->superview().get() == this) {
    backgroundView_->removeFromSuperview();
  }
  backgroundView_ = std::move(view);
  // The background has to be the backmost subview, as updateVisibleCells() counts on it when it
  // inserts cells at index 1.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

// --- the model --------------------------------------------------------------------

CGFloat UITableView::headerDefault(bool hasContent, bool header) const {
  // With nothing to show, a plain table gives the header or footer no room, while a grouped one
  // still leaves its 10 point gap.
  const CGFloat given = header ? sectionHeaderHeight_ : sectionFooterHeight_;
  if (style_ == UITableViewStyle::Plain) return hasContent ? given : 0;
  return hasContent ? given : kGroupedGap;
}

void UITableView::ensureModel() {
  if (modelDirty_) rebuildModel();
}

void UITableView::clearShownSectionViews() {
  for (const auto& [key, view] : shownSectionViews_) {
    if (view->superview().get() == this) view->removeFromSuperview();
  }
  shownSectionViews_.clear();
}

void UITableView::rebuildModel() {
  // Cleared before the data source is asked, so that a query it makes back into the table doesn't
  // start a second rebuild.
  modelDirty_ = false;
  visibleDirty_ = true;
  // A callback may release the table's last other owner; this reference keeps it alive until the
  // method returns.
  auto keepAlive = sharedSelf();
  clearShownSectionViews();

  auto source = dataSource();
  const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
  sections_.clear();
  sections_.reserve(static_cast<std::size_t>(count));
  std::vector<CGFloat> heights;
  heights.reserve(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) {
    sections_.push_back(makeSection(s));
    heights.push_back(sections_.back()->height());
  }
  sectionHeights_.assign(heights);
  // The selection is a position, not an item: it survives a rebuild if a row still exists there,
  // whatever that row now shows.
  if (selected_ && !validIndexPath(*selected_)) selected_.reset();
  if (confirmingDeletion_ && !validIndexPath(*confirmingDeletion_)) confirmingDeletion_.reset();
  placeSections();
}

CGFloat UITableView::rowHeightFor(UITableViewDelegate* d, const NSIndexPath& indexPath) {
  // The delegate's height wins over rowHeight_ when it gives one. A negative height becomes 0,
  // which keeps row offsets from running backwards.
  std::optional<CGFloat> h = d ? d->heightForRowAtIndexPath(*this, indexPath) : std::nullopt;
  return std::max<CGFloat>(0, h.value_or(rowHeight_));
}

// Asks for everything the layout needs to know about a section, but puts off asking for header and
// footer views when the delegate gives their heights. sectionView() then asks once they come into
// sight.
std::unique_ptr<UITableView::Section> UITableView::makeSection(int s) {
  auto source = dataSource();
  auto d = delegate();
  auto sec = std::make_unique<Section>();
  const int rows = source ? std::max(0, source->numberOfRowsInSection(*this, s)) : 0;
  if (source) {
    sec->headerTitle = source->titleForHeaderInSection(*this, s);
    sec->footerTitle = source->titleForFooterInSection(*this, s);
  }

  std::optional<CGFloat> header = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
  // Without a height from the delegate, a plain header with a title gets 22 by default and one
  // with neither title nor view gets 0. The view therefore has to be asked for now.
  if (!header) {
    // The default depends on whether there is anything to show.
    sec->headerView = d ? d->viewForHeaderInSection(*this, s) : nullptr;
    sec->headerAsked = true;
    header = headerDefault(sec->headerView || sec->headerTitle, true);
  }
  std::optional<CGFloat> footer = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
  if (!footer) {
    sec->footerView = d ? d->viewForFooterInSection(*this, s) : nullptr;
    sec->footerAsked = true;
    footer = headerDefault(sec->footerView || sec->footerTitle, false);
  }
  sec->headerHeight = std::max<CGFloat>(0, *header);
  sec->footerHeight = std::max<CGFloat>(0, *footer);

  auto heights = d ? d->heightsForRowsInSection(*this, s) : std::nullopt;
  // The delegate can give a section's heights in one list. A list whose length differs from the
  // row count is ignored, and the rows are asked for one by one.
  if (heights && heights->size() == static_cast<std::size_t>(rows)) {
    for (auto& height : *heights) height = std::max<CGFloat>(0, height);
  } else {
    heights.emplace(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
      (*heights)[static_cast<std::size_t>(r)] = rowHeightFor(d.get(), {s, r});
  }
  sec->rowHeights.assign(*heights);
  return sec;
}

// Works out the vertical frame of the whole content. A table header 50 high, sections totalling
// 900 and a table footer of 30 put the first section at 50 and make the content 980 high. Call it
// after a change to section heights or to the table's own header or footer.
void UITableView::placeSections() {
  sectionsTop_ = tableHeaderView_ ? tableHeaderView_->bounds().height() : 0;
  contentHeight_ = sectionsBottom() + (tableFooterView_ ? tableFooterView_->bounds().height() : 0);
  setContentSize({bounds().width(), contentHeight_});
  visibleDirty_ = true;
}

CGFloat UITableView::sectionTop(int section) const {
  return sectionsTop_ + sectionHeights_.offsetOf(static_cast<std::size_t>(section));
}

CGFloat UITableView::sectionsBottom() const {
  return sectionsTop_ + sectionHeights_.total();
}

// sectionHeights_ holds a copy of each section's total. After a section's rows change, this has to
// run, or the sections below would keep their old offsets.
void UITableView::refreshSectionHeight(int section) {
  sectionHeights_.set(static_cast<std::size_t>(section),
                      sections_[static_cast<std::size_t>(section)]->height());
}

// Checks against the model as it stands and doesn't rebuild it, so callers that need current
// answers call ensureModel() first.
bool UITableView::validIndexPath(const NSIndexPath& p) const {
  return p.section() >= 0 && p.section() < static_cast<int>(sections_.size()) && p.row() >= 0 &&
         p.row() < sections_[static_cast<std::size_t>(p.section())]->rows();
}

int UITableView::numberOfSections() {
  ensureModel();
  return static_cast<int>(sections_.size());
}

int UITableView::numberOfRowsInSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return sections_[static_cast<std::size_t>(section)]->rows();
}

// --- geometry ---------------------------------------------------------------------

int UITableView::sectionAtY(CGFloat y) const {
  // The result is clamped to an existing section, so a y below the last section gives the last one
  // and callers must still check that y lies inside. Without sections it gives 0, which is no
  // valid index; callers test for that beforehand.
  const auto index = sectionHeights_.indexAt(y - sectionsTop_);
  return std::max(0, std::min(static_cast<int>(index), static_cast<int>(sections_.size()) - 1));
}

std::vector<NSIndexPath> UITableView::rowsBetween(CGFloat top, CGFloat bottom,
                                                  std::vector<CGRect>* rects) const {
  // Collects the rows that overlap the span from top up to, but not including, bottom. With a
  // header of 22 and rows of 44 starting at y 0, the span 100 to 200 gives rows 1 to 4, whose tops
  // are 66, 110, 154 and 198. The paths come out in ascending order, which the merge in
  // updateVisibleCells() needs, and rects runs parallel to them.
  std::vector<NSIndexPath> rows;
  if (sections_.empty() || bottom <= top) return rows;
  for (int s = sectionAtY(top); s < static_cast<int>(sections_.size()); ++s) {
    const CGFloat secTop = sectionTop(s);
    if (secTop >= bottom) break;
    const Section& sec = *sections_[static_cast<std::size_t>(s)];
    const CGFloat base = secTop + sec.headerHeight;
    if (sec.rows() == 0 || base + sec.rowHeights.total() <= top) continue;
    // One walk of the tree per row: a layout pass reads only the rows it shows.
    for (int r = static_cast<int>(sec.rowHeights.indexAt(top - base)); r < sec.rows(); ++r) {
      const auto place = sec.rowHeights.placeOf(static_cast<std::size_t>(r));
      const CGFloat y = base + place.offset;
      if (y >= bottom) break;
      // A row of no height is left out and so gets no cell.
      if (place.length <= 0) continue;
      rows.emplace_back(s, r);
      if (rects) rects->push_back(CGRectMake(0, y, bounds().width(), place.length));
    }
  }
  return rows;
}

CGRect UITableView::rectForSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return CGRectZero;
  const Section& sec = *sections_[static_cast<std::size_t>(section)];
  return CGRectMake(0, sectionTop(section), bounds().width(), sec.height());
}

// Gives the header's resting place at the top of its section, not where a plain header floats
// while scrolling.
CGRect UITableView::rectForHeaderInSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return CGRectZero;
  const Section& sec = *sections_[static_cast<std::size_t>(section)];
  return CGRectMake(0, sectionTop(section), bounds().width(), sec.headerHeight);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& p) {
  ensureModel();
  if (!validIndexPath(p)) return CGRectZero;
  const Section& sec = *sections_[static_cast<std::size_t>(p.section())];
  const auto place = sec.rowHeights.placeOf(static_cast<std::size_t>(p.row()));
  return CGRectMake(0, sectionTop(p.section()) + sec.headerHeight + place.offset, bounds().width(),
                    place.length);
}

// Finds the row under a point given in content coordinates. Points over a header, a footer or a
// gap, or outside the table's width, give no row.
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
  ensureModel();
  if (sections_.empty() || point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  const int s = sectionAtY(point.y);
  const Section& sec = *sections_[static_cast<std::size_t>(s)];
  const CGFloat rowsTop = sectionTop(s) + sec.headerHeight;
  if (point.y < rowsTop || point.y >= rowsTop + sec.rowHeights.total()) return std::nullopt;
  const int r = static_cast<int>(sec.rowHeights.indexAt(point.y - rowsTop));
  if (r < 0 || r >= sec.rows()) return std::nullopt;
  return NSIndexPath(s, r);
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath,
                                         UITableViewScrollPosition position, bool animated) {
  ensureModel();
  if (!validIndexPath(indexPath)) return;
  const CGRect row = rectForRowAtIndexPath(indexPath);
  const CGRect b = bounds();
  // The insets cover part of the bounds, so positions are reckoned within what is left. Take a row
  // from 440 to 484, bounds 400 high and a top inset of 64, which leaves 336. Top gives 440 - 64 =
  // 376, Middle 462 - 64 - 168 = 230 and Bottom 484 - 64 - 336 = 84. None, starting from offset 0,
  // also gives 84.
  const UIEdgeInsets inset = contentInset();
  const CGFloat visibleTop = b.minY() + inset.top;
  const CGFloat visibleHeight = b.height() - inset.top - inset.bottom;
  CGFloat y = b.minY();
  switch (position) {
    case UITableViewScrollPosition::Top:
      y = row.minY() - inset.top;
      break;
    case UITableViewScrollPosition::Middle:
      y = row.midY() - inset.top - visibleHeight / 2;
      break;
    case UITableViewScrollPosition::Bottom:
      y = row.maxY() - inset.top - visibleHeight;
      break;
    case UITableViewScrollPosition::None:
      // The least movement that shows the whole row.
      if (row.minY() < visibleTop) {
        y = row.minY() - inset.top;
      } else if (row.maxY() > visibleTop + visibleHeight) {
        y = row.maxY() - inset.top - visibleHeight;
      }
      break;
  }
  // Rows near either end can't reach the asked position, so the offset stops at the scrolling
  // limits.
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({b.minX(), y}, animated);
}

// --- cells --------------------------------------------------------------------------

void UITableView::registerClass(CellFactory factory, const std::string& identifier) {
  // An empty factory unregisters the identifier. Cells already waiting in its reuse queue can
  // still be handed out.
  if (factory) {
    factories_[identifier] = std::move(factory);
  } else {
    factories_.erase(identifier);
  }
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
  // A queued cell is preferred, the one most recently put back first. Failing that, a registered
  // factory makes one; with neither the result is null and the caller has to make the cell itself.
  auto pool = reusePool_.find(identifier);
  if (pool != reusePool_.end() && !pool->second.empty()) {
    auto cell = std::move(pool->second.back());
    pool->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory == factories_.end()) return nullptr;
  auto cell = factory->second(UITableViewCellStyle::Default, identifier);
  if (cell) {
    // A new cell takes the table's width at once, so that what the caller lays out in it is
    // measured against the real width.
    CGRect f = cell->frame();
    f.size.width = bounds().width();
    cell->setFrame(f);
  }
  return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath) {
  auto cell = dequeueReusableCellWithIdentifier(identifier);
  if (cell) {
    // The row's height comes from the model, so the cell has its final size before the data source
    // fills it. A path that isn't in the model gives height 0.
    const CGRect row = rectForRowAtIndexPath(indexPath);
    cell->setFrame(CGRectMake(0, 0, bounds().width(), row.height()));
  }
  return cell;
}

CGFloat UITableView::heightForCellWithIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath,
    const std::function<void(UITableViewCell&)>& configure) {
  // The cache is keyed by the index path alone. Inserting, deleting and reloading clear it whole,
  // since a path may then stand for another row.
  if (auto cached = heightCache_.find(indexPath); cached != heightCache_.end()) {
    return cached->second;
  }
  // One cell per identifier is kept for measuring and stays out of the reuse queue. The lookup
  // creates an empty slot on first use, which the next test fills.
  auto& cell = templateCells_[identifier];
  if (!cell) {
    auto factory = factories_.find(identifier);
    if (factory == factories_.end()) return 0;
    cell = factory->second(UITableViewCellStyle::Default, identifier);
    if (!cell) return 0;
  } else {
    // The template still carries the previous row's content, which must not affect this row's
    // height.
    cell->prepareForReuse();
  }
  const CGFloat width = bounds().width();
  cell->setFrame(CGRectMake(0, 0, width, cell->frame().height()));
  if (configure) configure(*cell);
  cell->layoutIfNeeded();
  const CGFloat height = cell->sizeThatFits(CGSizeMake(width, 0)).height;
  heightCache_[indexPath] = height;
  return height;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
  // Pending changes are settled first, so the answer matches the current bounds and model. The
  // search is binary and relies on visible_ being sorted by path. A row without a cell on screen
  // gives null.
  updateVisibleIfNeeded();
  auto it =
      std::lower_bound(visible_.begin(), visible_.end(), indexPath,
                       [](const Visible& v, const NSIndexPath& p) { return v.indexPath < p; });
  if (it == visible_.end() || it->indexPath != indexPath) return nullptr;
  return it->cell;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
  updateVisibleIfNeeded();
  std::vector<NSIndexPath> paths;
  paths.reserve(visible_.size());
  for (const auto& v : visible_) paths.push_back(v.indexPath);
  return paths;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) {
  // Matches by identity among the shown cells without bringing them up to date, so it can be
  // called in the middle of a change.
  for (const auto& v : visible_) {
    if (v.cell.get() == &cell) return v.indexPath;
  }
  return std::nullopt;
}

UITableViewCell::TableLook UITableView::lookFor(const NSIndexPath& indexPath) {
  UITableViewCell::TableLook look;
  look.separatorStyle = separatorStyle_;
  look.separatorColor = separatorColor_;
  look.separatorInset = separatorInset_;
  // The data source is asked about editing a row just while the table is in editing mode.
  if (editing_ && isRowDeletable(indexPath))
    look.editingStyle = UITableViewCellEditingStyle::Delete;
  return look;
}

bool UITableView::isRowDeletable(const NSIndexPath& indexPath) {
  auto source = dataSource();
  // Both sides have to agree: the data source must allow editing, and the delegate must choose the
  // delete style. Without a delegate, delete is assumed; without a data source, nothing can be
  // deleted.
  if (!source || !validIndexPath(indexPath) || !source->canEditRowAtIndexPath(*this, indexPath)) {
    return false;
  }
  auto d = delegate();
  const auto style =
      d ? d->editingStyleForRowAtIndexPath(*this, indexPath) : UITableViewCellEditingStyle::Delete;
  return style == UITableViewCellEditingStyle::Delete;
}

std::shared_ptr<UITableViewCell> UITableView::makeCell(const NSIndexPath& indexPath) {
  auto source = dataSource();
  std::shared_ptr<UITableViewCell> cell =
      source ? source->cellForRowAtIndexPath(*this, indexPath) : nullptr;
  // A plain cell stands in when the data source gives none, so the code that follows can count on
  // having one.
  if (!cell) cell = UIView::make<UITableViewCell>();
  // The cell keeps this action, so a strong pointer to the cell inside it would make the cell own
  // itself. The row is looked up when the control is used, because insertions and deletions may
  // have moved the cell by then.
  std::weak_ptr<UITableView> weakTable = weakSelf<UITableView>();
  std::weak_ptr<UITableViewCell> weakCell = cell;
  cell->setEditingControlAction([weakTable, weakCell] {
    auto table = weakTable.lock();
    auto c = weakCell.lock();
    if (!table || !c) return;
    if (auto p = table->indexPathForCell(*c)) table->showDeleteConfirmation(*p);
  });
  return cell;
}

void UITableView::recycle(const Visible& v) {
  // State tied to the row is dropped before its cell goes: an open delete button is closed, and a
  // touch in progress no longer selects.
  if (confirmingDeletion_ && *confirmingDeletion_ == v.indexPath) hideDeleteConfirmation(true);
  if (touchedRow_ && *touchedRow_ == v.indexPath) touchedRow_.reset();
  // A cell that someone has moved to another view is left where it is.
  if (v.cell->superview().get() == this) v.cell->removeFromSuperview();
  if (auto d = delegate()) d->didEndDisplayingCell(*this, *v.cell, v.indexPath);
  // A cell without an identifier couldn't be found again by a dequeue, so it isn't queued.
  if (!v.cell->reuseIdentifier().empty()) {
    reusePool_[v.cell->reuseIdentifier()].push_back(v.cell);
  }
}

void UITableView::updateVisibleIfNeeded() {
  if (modelDirty_ || visibleDirty_) updateVisibleCells();
}

// Matches the cells to the rows within the bounds: rows that left are recycled, rows that stay
// keep their cells, and new rows get cells from the data source. The header, footer, background
// and section views are placed last.
void UITableView::updateVisibleCells() {
  auto keepAlive = sharedSelf();
  ensureModel();
  // Cleared before the callbacks below, so that a change one of them makes sets the flag again and
  // isn't lost.
  visibleDirty_ = false;
  const CGRect b = bounds();
  const CGFloat width = b.width();
  if (contentSize().width != width) setContentSize({width, contentHeight_});

  std::vector<CGRect> rects;
  const std::vector<NSIndexPath> wanted = rowsBetween(b.minY(), b.maxY(), &rects);
  // Rows that left go to the queue first, so the new rows can reuse them.
  std::vector<Visible> kept;
  kept.reserve(wanted.size());
  {
    // Both lists are sorted, so one walk along them is enough. With rows 1 to 6 shown and 3 to 8
    // wanted, 1 and 2 are recycled, 3 to 6 are kept, and 7 and 8 are left for the loop below.
    auto w = wanted.begin();
    auto old = std::move(visible_);
    visible_.clear();
    for (auto& v : old) {
      while (w != wanted.end() && *w < v.indexPath) ++w;
      if (w != wanted.end() && *w == v.indexPath) {
        kept.push_back(std::move(v));
      } else {
        recycle(v);
      }
    }
  }
  visible_ = std::move(kept);

  auto d = delegate();
  // New cells go in just above the background view, or at the very back without one, so they stay
  // beneath the section views.
  const std::size_t base = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const NSIndexPath& p = wanted[i];
    auto it =
        std::lower_bound(visible_.begin(), visible_.end(), p,
                         [](const Visible& v, const NSIndexPath& q) { return v.indexPath < q; });
    const CGRect& rect = rects[i];
    if (it != visible_.end() && it->indexPath == p) {
      // A kept cell may need a new place, as rows above it can have come, gone or changed height.
      it->cell->setFrame(rect);
      continue;
    }
    auto cell = makeCell(p);
    // The data source may have changed the table meanwhile; the row still shows.
    it = std::lower_bound(visible_.begin(), visible_.end(), p,
                          [](const Visible& v, const NSIndexPath& q) { return v.indexPath < q; });
    it = visible_.insert(it, Visible{p, cell});
    cell->setFrame(rect);
    // A reused cell still has the look, selection and hidden state of its former row, so each is
    // set anew here.
    cell->applyTableLook(lookFor(p));
    cell->setEditing(editing_, false);
    cell->setSelected(selected_ && *selected_ == p, false);
    cell->setHidden(false);
    insertSubview(cell, base);
    cell->setNeedsLayout();
    // The delegate comes last so that its changes to the cell aren't overwritten by the settings
    // above.
    if (d) d->willDisplayCell(*this, *cell, p);
  }

  if (backgroundView_) backgroundView_->setFrame(b);
  if (tableHeaderView_) {
    // The table header is stretched to the table's width but keeps its own height, which
    // placeSections() has already counted.
    tableHeaderView_->setFrame(CGRectMake(0, 0, width, tableHeaderView_->bounds().height()));
  }
  if (tableFooterView_) {
    tableFooterView_->setFrame(
        CGRectMake(0, sectionsBottom(), width, tableFooterView_->bounds().height()));
  }
  updateSectionViews(b);
}

std::shared_ptr<UIView> UITableView::sectionView(int section, bool header) {
  // The references point into the section, so a view found or made here is kept for the next pass.
  // The delegate is asked first, and a title gets a SectionTitleView if there is still no view.
  Section& sec = *sections_[static_cast<std::size_t>(section)];
  auto& view = header ? sec.headerView : sec.footerView;
  bool& asked = header ? sec.headerAsked : sec.footerAsked;
  if (!asked) {
    asked = true;
    if (auto d = delegate()) {
      view = header ? d->viewForHeaderInSection(*this, section)
                    : d->viewForFooterInSection(*this, section);
    }
  }
  const auto& title = header ? sec.headerTitle : sec.footerTitle;
  if (!view && title) view = UIView::make<SectionTitleView>(*title, style_);
  return view;
}

void UITableView::updateSectionViews(const CGRect& b) {
  std::map<int, std::shared_ptr<UIView>> shown;
  const CGFloat top = b.minY() + contentInset().top;
  if (!sections_.empty() && b.height() > 0) {
    // Sections are walked from the one at the top edge, and the walk stops at the first that
    // starts below the bounds.
    for (int s = sectionAtY(b.minY()); s < static_cast<int>(sections_.size()); ++s) {
      const Section& sec = *sections_[static_cast<std::size_t>(s)];
      const CGFloat secTop = sectionTop(s);
      if (secTop >= b.maxY()) break;
      if (secTop + sec.height() <= b.minY()) continue;
      const CGFloat rowsBottom = secTop + sec.headerHeight + sec.rowHeights.total();
      if (sec.headerHeight > 0) {
        CGFloat y = secTop;
        // Plain headers float at the top while their rows scroll under them.
        if (style_ == UITableViewStyle::Plain) {
          // Take a section at 100 with a header of 22 and rows ending at 540. With the visible top
          // at 50 the header rests at 100, and at 300 it floats at 300. At 530 it stops at 540 -
          // 22 = 518, so the end of its section pushes it up out of sight.
          y = std::max(secTop, std::min(top, rowsBottom - sec.headerHeight));
        }
        const CGRect rect = CGRectMake(0, y, b.width(), sec.headerHeight);
        if (rect.intersects(b)) {
          if (auto view = sectionView(s, true)) {
            view->setFrame(rect);
            // Headers get even keys and footers odd ones, so one map holds both: section 3 uses 6
            // and 7.
            shown[s * 2] = view;
          }
        }
      }
      if (sec.footerHeight > 0) {
        const CGRect rect = CGRectMake(0, rowsBottom, b.width(), sec.footerHeight);
        if (rect.intersects(b)) {
          if (auto view = sectionView(s, false)) {
            view->setFrame(rect);
            shown[s * 2 + 1] = view;
          }
        }
      }
    }
  }
  for (const auto& [key, view] : shownSectionViews_) {
    auto it = shown.find(key);
    // A view goes when its section left the bounds or when another view took its place, unless it
    // has been moved elsewhere.
    if ((it == shown.end() || it->second != view) && view->superview().get() == this) {
      view->removeFromSuperview();
    }
  }
  for (const auto& [key, view] : shown) {
    if (view->superview().get() != this) {
      addSubview(view);
    } else if (style_ == UITableViewStyle::Plain && key % 2 == 0) {
      // Even keys are headers. They are raised again on each pass so that they stay in front of
      // the rows they float over.
      bringSubviewToFront(view);
    }
  }
  shownSectionViews_ = std::move(shown);
}

void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  updateVisibleCells();
}

void UITableView::setBounds(const CGRect& b) {
  // Scrolling moves the origin of the bounds, so a new offset alone changes which rows are wanted.
  // The flag is set before the base class runs, and code called from there finds the rows marked
  // as out of date.
  if (!(b == bounds())) visibleDirty_ = true;
  UIScrollView::setBounds(b);
}

// --- changes ------------------------------------------------------------------------

void UITableView::reloadData() {
  auto keepAlive = sharedSelf();
  heightCache_.clear();
  // The delete button is closed while visible_ still holds its cell, since that list is where the
  // cell is looked up.
  hideDeleteConfirmation(true);
  auto old = std::move(visible_);
  visible_.clear();
  // The old cells go to the reuse queue, so the next layout can fill them again instead of making
  // new ones.
  for (const auto& v : old) recycle(v);
  // Unlike a rebuild after setDataSource(), a reload drops the selection even if the path is still
  // valid.
  selected_.reset();
  touchedRow_.reset();
  rebuildModel();
  setNeedsLayout();
}

// --- changes without a reload ---------------------------------------------------------

// A change names its rows mostly in order already (a page's rows, one
// after another): then this is a copy, with no tree of paths to build.
UITableView::SortedPaths UITableView::sortedPaths(const std::vector<NSIndexPath>& indexPaths) {
  SortedPaths paths(indexPaths);
  if (!std::is_sorted(paths.begin(), paths.end())) std::sort(paths.begin(), paths.end());
  // A row named twice must count once, or the expected row counts below would be wrong.
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

// Compares the counts expected after a change with what the data source says now, so its data has
// to be changed before the table is told. Just the sections named in the change are asked for
// their row counts.
bool UITableView::countsAgree(std::size_t expectedSections,
                              const std::map<int, int>& expectedRows) {
  auto source = dataSource();
  if (!source) return false;
  if (source->numberOfSectionsInTableView(*this) != static_cast<int>(expectedSections)) {
    return false;
  }
  for (const auto& [section, rows] : expectedRows) {
    if (section < 0 || section >= static_cast<int>(expectedSections) || rows < 0 ||
        source->numberOfRowsInSection(*this, section) != rows) {
      return false;
    }
  }
  return true;
}

bool UITableView::insertRowsInModel(const SortedPaths& rows) {
  std::map<int, int> expected;
  for (const auto& p : rows) {
    if (p.section() < 0 || p.section() >= static_cast<int>(sections_.size())) return false;
    auto [it, fresh] = expected.try_emplace(p.section(), 0);
    // The count starts from the rows in the model and grows by one for each new path: 5 rows and 3
    // insertions expect 8.
    if (fresh) it->second = sections_[static_cast<std::size_t>(p.section())]->rows();
    ++it->second;
  }
  if (!countsAgree(sections_.size(), expected)) return false;
  auto d = delegate();
  // In ascending order each path names its final row, which is also its
  // place once the earlier ones are in; rows next to each other go in as
  // one run (a page appended below takes one join, not one walk a row).
  std::vector<CGFloat> run;
  for (auto it = rows.begin(); it != rows.end();) {
    const int section = it->section();
    Section& sec = *sections_[static_cast<std::size_t>(section)];
    const int first = it->row();
    // A gap can't be filled in place. With 5 rows, inserting 2, 3 and 7 works, as 7 is the end
    // once the first two are in. Inserting 2, 3 and 9 fails here after the first run has gone in;
    // the caller then rebuilds the model, which discards that partial change.
    if (first < 0 || first > sec.rows()) return false;
    run.clear();
    int row = first;
    for (; it != rows.end() && it->section() == section && it->row() == row; ++it, ++row) {
      run.push_back(rowHeightFor(d.get(), *it));
    }
    sec.rowHeights.insert(static_cast<std::size_t>(first), run);
  }
  for (const auto& [section, count] : expected) refreshSectionHeight(section);
  return true;
}

bool UITableView::deleteRowsInModel(const SortedPaths& rows) {
  std::map<int, int> expected;
  for (const auto& p : rows) {
    if (!validIndexPath(p)) return false;
    auto [it, fresh] = expected.try_emplace(p.section(), 0);
    if (fresh) it->second = sections_[static_cast<std::size_t>(p.section())]->rows();
    --it->second;
  }
  if (!countsAgree(sections_.size(), expected)) return false;
  // Rows are erased from the last to the first, so the paths still to come keep their meaning. For
  // rows 1 and 3, erasing 1 first would turn row 3 into row 2.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    sections_[static_cast<std::size_t>(it->section())]->rowHeights.erase(
        static_cast<std::size_t>(it->row()));
  }
  for (const auto& [section, count] : expected) refreshSectionHeight(section);
  return true;
}

bool UITableView::reloadRowsInModel(const SortedPaths& rows) {
  std::map<int, int> expected;
  for (const auto& p : rows) {
    if (!validIndexPath(p)) return false;
    // A reload keeps the row count, so the data source has to report the number the model already
    // has.
    expected[p.section()] = sections_[static_cast<std::size_t>(p.section())]->rows();
  }
  if (!countsAgree(sections_.size(), expected)) return false;
  auto d = delegate();
  for (const auto& p : rows) {
    sections_[static_cast<std::size_t>(p.section())]->rowHeights.set(
        static_cast<std::size_t>(p.row()), rowHeightFor(d.get(), p));
  }
  for (const auto& [section, count] : expected) refreshSectionHeight(section);
  return true;
}

// A change the data source disagreed with (or one made before the first
// layout) reloads everything, as a reloadData would.
void UITableView::afterIncrementalChange(bool applied) {
  if (applied) {
    // The callers have already moved these paths along with their rows; this catches one that no
    // longer fits the new model.
    if (selected_ && !validIndexPath(*selected_)) selected_.reset();
    if (confirmingDeletion_ && !validIndexPath(*confirmingDeletion_)) confirmingDeletion_.reset();
    placeSections();
  } else {
    rebuildModel();
  }
  setNeedsLayout();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
  heightCache_.clear();
  auto keepAlive = sharedSelf();
  const bool incremental = !modelDirty_;
  const SortedPaths reloaded = sortedPaths(indexPaths);
  std::vector<Visible> kept;
  for (auto& v : visible_) {
    if (std::binary_search(reloaded.begin(), reloaded.end(), v.indexPath)) {
      // The row's cell goes to the queue, and the next layout asks the data source for a new one.
      // The other rows keep their cells.
      recycle(v);
    } else {
      kept.push_back(std::move(v));
    }
  }
  visible_ = std::move(kept);
  afterIncrementalChange(incremental && reloadRowsInModel(reloaded));
}

// Moves what refers to a row by its path to the row's new path. The function gives no path for a
// row that is gone: its cell is then recycled, and a selection there is dropped. It works on paths
// alone, so it can run before the model is edited.
void UITableView::remapRows(const Remap& remap) {
  ensureModel();
  std::vector<Visible> kept;
  auto old = std::move(visible_);
  visible_.clear();
  for (auto& v : old) {
    if (auto p = remap(v.indexPath)) {
      v.indexPath = *p;
      kept.push_back(std::move(v));
    } else {
      recycle(v);
    }
  }
  // cellForRowAtIndexPath() and updateVisibleCells() search visible_ by halves, so the order has
  // to hold.
  std::sort(kept.begin(), kept.end(),
            [](const Visible& a, const Visible& b) { return a.indexPath < b.indexPath; });
  visible_ = std::move(kept);
  if (selected_) selected_ = remap(*selected_);
  if (confirmingDeletion_) confirmingDeletion_ = remap(*confirmingDeletion_);
  // A touch that began before the change no longer selects a row when it ends.
  touchedRow_.reset();
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
  heightCache_.clear();
  auto keepAlive = sharedSelf();
  // Read before remapRows(), which rebuilds a dirty model. That rebuild already counts the new
  // rows, and inserting them again would count them twice.
  const bool incremental = !modelDirty_;
  const SortedPaths inserted = sortedPaths(indexPaths);
  // A shown row moves down by the insertions at or above its new place;
  // the walk stops at the first one below it, so rows shown above a long
  // run of insertions cost nothing for them.
  remapRows([&](const NSIndexPath& p) -> std::optional<NSIndexPath> {
    // With rows 2 and 3 inserted, shown row 2 moves to 3 and then to 4, because each step is
    // compared with the row's new place. Row 1 stays where it is.
    int row = p.row();
    for (auto q = std::lower_bound(inserted.begin(), inserted.end(), NSIndexPath(p.section(), 0));
         q != inserted.end() && q->section() == p.section() && q->row() <= row; ++q) {
      ++row;
    }
    return NSIndexPath(p.section(), row);
  });
  afterIncrementalChange(incremental && insertRowsInModel(inserted));
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
  heightCache_.clear();
  auto keepAlive = sharedSelf();
  // As with insertions, this is read before remapRows() can rebuild the model from data that
  // already lacks the rows.
  const bool incremental = !modelDirty_;
  const SortedPaths deleted = sortedPaths(indexPaths);
  remapRows([&](const NSIndexPath& p) -> std::optional<NSIndexPath> {
    if (std::binary_search(deleted.begin(), deleted.end(), p)) return std::nullopt;
    // The row moves up by the number of deleted rows before it in its section: with 1 and 3
    // deleted, row 5 becomes row 3.
    int row = p.row();
    for (auto q = std::lower_bound(deleted.begin(), deleted.end(), NSIndexPath(p.section(), 0));
         q != deleted.end() && *q < p; ++q) {
      --row;
    }
    return NSIndexPath(p.section(), row);
  });
  afterIncrementalChange(incremental && deleteRowsInModel(deleted));
}

// --- selection ------------------------------------------------------------------------

void UITableView::selectRowAtIndexPath(const NSIndexPath& indexPath, bool animated,
                                       UITableViewScrollPosition position) {
  // This is the program's way to select, and it sends the delegate no selection messages;
  // performUserSelection() adds those. One row at most is selected, so the former one is cleared
  // first.
  ensureModel();
  if (!validIndexPath(indexPath)) return;
  if (selected_ && *selected_ != indexPath) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  selected_ = indexPath;
  // A row out of sight has no cell to mark. It is marked from selected_ when its cell is made.
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
  if (position != UITableViewScrollPosition::None) {
    scrollToRowAtIndexPath(indexPath, position, animated);
  }
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated) {
  if (selected_ && *selected_ == indexPath) selected_.reset();
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

// Runs the delegate's part of a tap, with will messages before a change and did messages after it.
// Tapping the row that is already selected skips the deselection but still sends
// didSelectRowAtIndexPath.
void UITableView::performUserSelection(const NSIndexPath& indexPath) {
  auto keepAlive = sharedSelf();
  auto d = delegate();
  std::optional<NSIndexPath> target = d ? d->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
  // The delegate may refuse the selection by giving no path, or name another row, so its answer is
  // checked against the model.
  if (!target || !validIndexPath(*target)) return;
  if (selected_ && *selected_ != *target) {
    std::optional<NSIndexPath> old =
        d ? d->willDeselectRowAtIndexPath(*this, *selected_) : selected_;
    if (old) {
      deselectRowAtIndexPath(*old, false);
      if (d) d->didDeselectRowAtIndexPath(*this, *old);
    }
  }
  selectRowAtIndexPath(*target, false, UITableViewScrollPosition::None);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
}

void UITableView::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (touches.empty()) return;
  touchedRow_.reset();
  // A touch anywhere else puts away a revealed delete button.
  if (confirmingDeletion_) {
    hideDeleteConfirmation(true);
    return;
  }
  if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
  auto p = indexPathForRowAtPoint(touches.front()->locationInView(sharedSelf<UIView>()));
  if (!p) return;
  // A row the delegate won't highlight can't be selected by touch either, because touchesEnded()
  // acts just on touchedRow_.
  if (auto d = delegate(); d && !d->shouldHighlightRowAtIndexPath(*this, *p)) return;
  touchedRow_ = p;
  if (auto cell = cellForRowAtIndexPath(*p)) cell->setHighlighted(true, false);
}

void UITableView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (!touchedRow_ || touches.empty()) return;
  const NSIndexPath row = *touchedRow_;
  // Cleared before the callbacks, with the path kept in a copy, so the touch is finished whatever
  // they do.
  touchedRow_.reset();
  if (auto cell = cellForRowAtIndexPath(row)) cell->setHighlighted(false, false);
  // The finger has to lift over the row it came down on. Lifting over a header or beside the rows
  // gives no path, which doesn't equal the row.
  if (indexPathForRowAtPoint(touches.front()->locationInView(sharedSelf<UIView>())) == row) {
    performUserSelection(row);
  }
}

void UITableView::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (!touchedRow_) return;
  if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(false, false);
  touchedRow_.reset();
}

// --- editing --------------------------------------------------------------------------

void UITableView::setEditing(bool editing, bool animated) {
  if (editing == editing_) return;
  hideDeleteConfirmation(true);
  // Set before the loop, because lookFor() reads it to decide whether a cell gets its delete
  // control.
  editing_ = editing;
  for (const auto& v : visible_) {
    v.cell->applyTableLook(lookFor(v.indexPath));
    v.cell->setEditing(editing, animated);
  }
}

void UITableView::showDeleteConfirmation(const NSIndexPath& indexPath) {
  auto keepAlive = sharedSelf();
  // The row must be deletable and on screen; otherwise nothing happens and a button open on
  // another row stays.
  if (!isRowDeletable(indexPath)) return;
  auto cell = cellForRowAtIndexPath(indexPath);
  if (!cell) return;
  // One delete button is open at a time, so an earlier one is closed before this row is recorded.
  hideDeleteConfirmation(true);
  auto d = delegate();
  if (d) d->willBeginEditingRowAtIndexPath(*this, indexPath);
  std::optional<std::string> title =
      d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath) : std::nullopt;
  std::weak_ptr<UITableViewCell> weakCell = cell;
  confirmingDeletion_ = indexPath;
  // The button is bound to the cell rather than the path, and commitDeletion() finds the row the
  // cell shows by then.
  cell->showDeleteConfirmation(title.value_or(UITableViewDefaultDeleteConfirmationTitle),
                               platform::weakBind(this, &UITableView::commitDeletion, weakCell));
}

void UITableView::hideDeleteConfirmation(bool tellDelegate) {
  if (!confirmingDeletion_) return;
  const NSIndexPath row = *confirmingDeletion_;
  // Forgotten before the delegate is told, so that a call back into this method finds nothing to
  // close and the message isn't sent twice.
  confirmingDeletion_.reset();
  for (const auto& v : visible_) {
    if (v.indexPath == row) v.cell->hideDeleteConfirmation();
  }
  if (tellDelegate) {
    if (auto d = delegate()) d->didEndEditingRowAtIndexPath(*this, row);
  }
}

void UITableView::commitDeletion(const std::weak_ptr<UITableViewCell>& weakCell) {
  auto keepAlive = sharedSelf();
  auto cell = weakCell.lock();
  if (!cell) return;
  auto row = indexPathForCell(*cell);
  if (!row) return;
  // The delegate isn't told here, because didEndEditingRowAtIndexPath follows below, after the
  // data source has acted.
  hideDeleteConfirmation(false);
  if (auto source = dataSource()) {
    // The table doesn't remove the row itself: the data source changes its data and then reports
    // the deletion to the table.
    source->commitEditingStyle(*this, UITableViewCellEditingStyle::Delete, *row);
  }
  if (auto d = delegate()) d->didEndEditingRowAtIndexPath(*this, *row);
}

void UITableView::setUp() {
  UIScrollView::setUp();
  // Both swipes share this handler. It takes the table from the recognizer instead of capturing
  // it, so the table doesn't end up owning itself through its own recognizers.
  const auto handler = [](UIGestureRecognizer& g) {
    auto table = std::dynamic_pointer_cast<UITableView>(g.view());
    if (!table || g.state() != UIGestureRecognizerState::Ended) return;
    const bool left = &g == table->swipeLeft_.get();
    if (!left) {
      table->hideDeleteConfirmation(true);
      return;
    }
    // A left swipe reveals a delete button outside editing mode and has no effect within it.
    if (table->editing_) return;
    if (auto p = table->indexPathForRowAtPoint(g.locationInView(table))) {
      table->showDeleteConfirmation(*p);
    }
  };
  swipeLeft_ = std::make_shared<UISwipeGestureRecognizer>();
  swipeLeft_->setDirection(UISwipeGestureRecognizerDirection::Left);
  swipeLeft_->addAction(handler);
  addGestureRecognizer(swipeLeft_);
  swipeRight_ = std::make_shared<UISwipeGestureRecognizer>();
  swipeRight_->setDirection(UISwipeGestureRecognizerDirection::Right);
  swipeRight_->addAction(handler);
  addGestureRecognizer(swipeRight_);
}

bool UITableView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  // The right swipe only puts a revealed delete button away; any other
  // right swipe belongs to the views beneath (on a screen it goes back).
  if (&recognizer == swipeRight_.get()) return confirmingDeletion_.has_value();
  // A sideways drag is a swipe on a row, not a scroll, unless the content is wider.
  if (&recognizer == panGestureRecognizer().get() && contentSize().width <= bounds().width()) {
    const CGPoint t = panGestureRecognizer()->translationInView(nullptr);
    // A drag by 12 across and 5 down is refused here. One by 5 across and 12 down, or by equal
    // amounts, is left to the scroll view to decide.
    if (std::abs(t.x) > std::abs(t.y)) return false;
  }
  return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}
