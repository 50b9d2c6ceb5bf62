// UITableView: a vertical list of rows in sections, each section with an
// optional header and footer, the whole with an optional table header and
// footer view.
//
// The data source says how many sections and rows there are and makes the
// cells; the delegate answers heights (a section's rows at once, where it
// holds them ready), header and footer views, and hears selection and
// display. Only the rows on screen have cells: as the offset moves, rows
// that leave go to a reuse queue per identifier and rows that arrive get
// cells from the data source, which takes them from the queue
// (dequeueReusableCellWithIdentifier). Heights are asked for every row when
// the data is (re)loaded, so the content size is exact; an insertion or a
// reload asks only the rows it names, and a deletion asks none,
// so a change costs the same in a list of ten rows as in one of ten thousand.
// Such a change first checks the data source's counts against it (the
// number of sections, and the rows of each section it touches); when they
// disagree, the table reloads everything instead.
//
// Defaults where the delegate does not answer:
//   - row height: rowHeight(), 44;
//   - plain style: a section header or footer is 0 tall unless it has a
//     title or a view, then 22 (sectionHeaderHeight() for a header);
//     headers float at the top while their section scrolls by;
//   - grouped style: 10 with neither title nor view (the gap between
//     groups), else 28 (sectionHeaderHeight() for a header).
// A row is editable only when the data source says so
// (canEditRowAtIndexPath answers false by default). A left swipe on an
// editable row whose editing style is delete reveals the delete button,
// titled by the delegate ("Delete" by default); tapping it commits the
// deletion through the data source, which updates its data and calls
// deleteRowsAtIndexPaths. Insertions, deletions and reloads change the
// model at once; the animation argument is accepted and not drawn.
//
// Ownership: shared like any view; the data source and delegate are weak;
// the table owns its visible and queued cells and its header views.
// Thread: main.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/OffsetTree.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

class UITableView;
class UISwipeGestureRecognizer;

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewScrollPosition { None, Top, Middle, Bottom };
enum class UITableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(UITableView&) { return 1; }
  virtual int numberOfRowsInSection(UITableView&, int /*section*/) { return 0; }
  // Null gets an empty cell.
  virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return nullptr;
  }
  virtual std::optional<std::string> titleForHeaderInSection(UITableView&, int) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooterInSection(UITableView&, int) {
    return std::nullopt;
  }
  virtual bool canEditRowAtIndexPath(UITableView&, const NSIndexPath&) { return false; }
  virtual void commitEditingStyle(UITableView&, UITableViewCellEditingStyle, const NSIndexPath&) {}
};

class UITableViewDelegate : public virtual UIScrollViewDelegate {
 public:
  // No answer: the table's defaults (see above).
  virtual std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return std::nullopt;
  }
  // Every row's height of a section at once, asked when the section is
  // (re)loaded before any row is asked alone: a delegate that holds them
  // ready answers a list of thousands of rows in one call. No answer, or
  // one whose count is not the section's rows, and each row is asked.
  virtual std::optional<std::vector<CGFloat>> heightsForRowsInSection(UITableView&,
                                                                      int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForHeaderInSection(UITableView&, int) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForFooterInSection(UITableView&, int) {
    return std::nullopt;
  }
  virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int) { return nullptr; }
  virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, int) { return nullptr; }

  virtual void willDisplayCell(UITableView&, UITableViewCell&, const NSIndexPath&) {}
  virtual void didEndDisplayingCell(UITableView&, UITableViewCell&, const NSIndexPath&) {}

  virtual bool shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) { return true; }
  // The row to select instead, or none to select nothing.
  virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) {
    return p;
  }
  virtual void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
  virtual std::optional<NSIndexPath> willDeselectRowAtIndexPath(UITableView&,
                                                                const NSIndexPath& p) {
    return p;
  }
  virtual void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath&) {}

  virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView&,
                                                                    const NSIndexPath&) {
    return UITableViewCellEditingStyle::Delete;
  }
  virtual std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
      UITableView&, const NSIndexPath&) {
    return std::nullopt;
  }
  virtual void willBeginEditingRowAtIndexPath(UITableView&, const NSIndexPath&) {}
  virtual void didEndEditingRowAtIndexPath(UITableView&, const NSIndexPath&) {}
};

inline constexpr const char* UITableViewDefaultDeleteConfirmationTitle = "Delete";

class UITableView : public UIScrollView {
 public:
  // Makes a cell for `registerClass`: the phone's initWithStyle:reuseIdentifier:.
  using CellFactory =
      std::function<std::shared_ptr<UITableViewCell>(UITableViewCellStyle, const std::string&)>;

  explicit UITableView(Key key, const CGRect& frame = {},
                       UITableViewStyle style = UITableViewStyle::Plain);
  ~UITableView() override;

  UITableViewStyle style() const { return style_; }
  std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<UITableViewDataSource>& dataSource);
  std::shared_ptr<UITableViewDelegate> delegate() const { return tableDelegate_.lock(); }
  void setDelegate(const std::weak_ptr<UITableViewDelegate>& delegate);

  // --- metrics and looks ---
  CGFloat rowHeight() const { return rowHeight_; }
  CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle style);
  const std::shared_ptr<UIColor>& separatorColor() const { return separatorColor_; }
  // Above the first section and below the last; their heights are read
  // from their frames when they are set (and at each reload).
  const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<UIView> view);
  // Behind the content, the size of the table; it does not scroll.
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);

  // --- data ---
  void reloadData();
  void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                              UITableViewRowAnimation animation);
  // Index paths of insertions count after the change, of deletions before.
  void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                              UITableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                              UITableViewRowAnimation animation);
  int numberOfSections();
  int numberOfRowsInSection(int section);

  // --- cells ---
  void registerClass(CellFactory factory, const std::string& identifier);
  template <class Cell>
  void registerClass(const std::string& identifier) {
    registerClass([](UITableViewCellStyle style,
                     const std::string& id) { return UIView::make<Cell>(style, id); },
                  identifier);
  }
  // A queued cell (after prepareForReuse), else a new one of the registered
  // class, else null.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const NSIndexPath& indexPath);
  // The cell showing the row, or null when the row is off screen.
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
  // The row height the template cell of `identifier` gives once `configure`
  // has filled it: its sizeThatFits at the table's width. One template per
  // identifier, made by the registered class and never shown; heights are
  // cached per index path until reloadData or a change of rows. 0 without
  // a registered class.
  CGFloat heightForCellWithIdentifier(const std::string& identifier, const NSIndexPath& indexPath,
                                      const std::function<void(UITableViewCell&)>& configure);
  std::vector<NSIndexPath> indexPathsForVisibleRows();
  std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell);
  // `point` and `rect` in the table's (content) coordinates.
  std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);

  // --- geometry (content coordinates) ---
  CGRect rectForSection(int section);
  CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
  CGRect rectForHeaderInSection(int section);
  void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                              bool animated);

  // --- selection ---
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
  // Neither of these tells the delegate.
  void selectRowAtIndexPath(const NSIndexPath& indexPath, bool animated,
                            UITableViewScrollPosition position);
  void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);

  // --- editing ---
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing(editing, false); }
  virtual void setEditing(bool editing, bool animated);

  void layoutSubviews() override;
  void setBounds(const CGRect& bounds) override;
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  // The row swipes: left shows the delete confirmation, right hides it (and
  // takes a swipe only while one shows).
  void setUp() override;

 private:
  friend class UITableViewTestApi;
  struct Section;
  struct Visible {
    NSIndexPath indexPath;
    std::shared_ptr<UITableViewCell> cell;
  };
  using Remap = std::function<std::optional<NSIndexPath>(const NSIndexPath&)>;
  // Index paths without repeats, in ascending order.
  using SortedPaths = std::vector<NSIndexPath>;
  static SortedPaths sortedPaths(const std::vector<NSIndexPath>& indexPaths);

  void ensureModel();
  void rebuildModel();
  std::unique_ptr<Section> makeSection(int section);
  void placeSections();
  void invalidateModel();
  void clearShownSectionViews();
  // The data source agrees with a change that leaves `expectedSections`
  // sections and, in each section of `expectedRows`, that many rows.
  bool countsAgree(std::size_t expectedSections, const std::map<int, int>& expectedRows);
  // Each changes the model for the rows named (deduplicated and
  // sorted) and asks only those; false when the data source disagrees.
  bool insertRowsInModel(const SortedPaths& rows);
  bool deleteRowsInModel(const SortedPaths& rows);
  bool reloadRowsInModel(const SortedPaths& rows);
  void afterIncrementalChange(bool applied);
  void refreshSectionHeight(int section);
  // With `d` the delegate, locked once by a caller that asks many rows.
  CGFloat rowHeightFor(UITableViewDelegate* d, const NSIndexPath& indexPath);
  CGFloat sectionTop(int section) const;
  CGFloat sectionsBottom() const;
  void replaceEndView(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view);
  void updateVisibleCells();
  void updateVisibleIfNeeded();
  void updateSectionViews(const CGRect& visible);
  std::shared_ptr<UIView> sectionView(int section, bool header);
  void recycle(const Visible& visible);
  std::shared_ptr<UITableViewCell> makeCell(const NSIndexPath& indexPath);
  UITableViewCell::TableLook lookFor(const NSIndexPath& indexPath);
  void remapRows(const Remap& remap);
  // Rows (across sections) whose rects meet [top, bottom), and with
  // `rects` their rects, as rectForRowAtIndexPath gives them.
  std::vector<NSIndexPath> rowsBetween(CGFloat top, CGFloat bottom,
                                       std::vector<CGRect>* rects = nullptr) const;
  int sectionAtY(CGFloat y) const;
  bool validIndexPath(const NSIndexPath& indexPath) const;
  CGFloat headerDefault(bool hasContent, bool header) const;

  void performUserSelection(const NSIndexPath& indexPath);
  void showDeleteConfirmation(const NSIndexPath& indexPath);
  void hideDeleteConfirmation(bool tellDelegate);
  void commitDeletion(const std::weak_ptr<UITableViewCell>& cell);
  bool isRowDeletable(const NSIndexPath& indexPath);

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> tableDelegate_;
  CGFloat rowHeight_ = 44;
  CGFloat sectionHeaderHeight_;
  CGFloat sectionFooterHeight_;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
  std::shared_ptr<UIColor> separatorColor_;
  // The phone's default: 15 points on the left.
  UIEdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<UIView> tableHeaderView_;
  std::shared_ptr<UIView> tableFooterView_;
  std::shared_ptr<UIView> backgroundView_;
  bool allowsSelection_ = true;
  bool allowsSelectionDuringEditing_ = false;
  bool editing_ = false;

  std::vector<std::unique_ptr<Section>> sections_;
  // Each section's whole height (header, rows, footer), in order.
  platform::OffsetTree sectionHeights_;
  CGFloat sectionsTop_ = 0;  // the table header's height
  CGFloat contentHeight_ = 0;
  bool modelDirty_ = true;
  bool visibleDirty_ = true;
  int updateDepth_ = 0;

  std::vector<Visible> visible_;  // sorted by index path
  std::unordered_map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reusePool_;
  std::unordered_map<std::string, CellFactory> factories_;
  std::unordered_map<std::string, std::shared_ptr<UITableViewCell>> templateCells_;
  std::map<NSIndexPath, CGFloat> heightCache_;
  // Header (even keys) and footer (odd keys) views on screen, by section.
  std::map<int, std::shared_ptr<UIView>> shownSectionViews_;

  std::optional<NSIndexPath> selected_;
  std::optional<NSIndexPath> touchedRow_;
  std::optional<NSIndexPath> confirmingDeletion_;
  std::shared_ptr<UISwipeGestureRecognizer> swipeLeft_;
  std::shared_ptr<UISwipeGestureRecognizer> swipeRight_;
};
