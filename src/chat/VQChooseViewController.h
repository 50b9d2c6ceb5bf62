// VQChooseViewController: the chat kit's chooser: records in alphabetical
// sections (the current indexed collation: A to Z, then "#") to pick one or
// several from. Its delegate gives the records and hears the chosen ones;
// the blocks say what text a record is indexed by, how records of a section
// are ordered, how a row looks and how high it is, and what picking a row
// does. Without a selection block the picked rows are collected, in the
// order they were picked, and handed to the delegate when done; the
// delegate may keep the screen open. Nothing in the app makes one.
//
// The right button (a bar item the screen keeps; the platform's bars do not
// show one) is "choose", which starts and ends the list's editing and ends
// in doneAction(), or "down" with defaultEditing(), which is done at once.
// The platform's table draws no section index: sectionIndexTitles() says
// what it would hold.
//
// Ownership: shared; pushed by its owner; the delegate is held weakly.
// Thread: main.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

class UIBarButtonItem;
class UIButton;
class UILocalizedIndexedCollation;
class VQChooseViewController;

class VQChooseViewControllerDelegate {
 public:
  virtual ~VQChooseViewControllerDelegate() = default;
  // The records to choose from; none: no answer.
  virtual std::optional<std::vector<std::any>> viewControllerLoadDataSource(
      VQChooseViewController&) {
    return std::nullopt;
  }
  // The chosen records; whether the screen may close (none: no answer, it closes).
  virtual std::optional<bool> didFinishSelectedSources(VQChooseViewController&,
                                                       const std::vector<std::any>& /*sources*/) {
    return std::nullopt;
  }
};

class VQChooseViewController : public UIViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
 public:
  using Record = std::any;
  using Sections = std::vector<std::vector<Record>>;

  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr CGFloat kDefaultRowHeight = 50;
  static constexpr CGFloat kSectionHeaderHeight = 22;

  std::shared_ptr<VQChooseViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<VQChooseViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  void viewDidLoad() override;

  // --- state
  const std::shared_ptr<UITableView>& tableView();
  const Sections& dataSource() const { return dataSource_; }
  const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
  const std::vector<NSIndexPath>& selectedIndexPaths() const { return selectedIndexPaths_; }
  // The collation taken when the view loaded (none before).
  const std::shared_ptr<const UILocalizedIndexedCollation>& indexCollation() const {
    return indexCollation_;
  }
  const std::shared_ptr<UIBarButtonItem>& rightBarButtonItem() const { return rightItem_; }
  bool mulChoice() const { return mulChoice_; }
  void setMulChoice(bool mulChoice) { mulChoice_ = mulChoice; }
  bool defaultEditing() const { return defaultEditing_; }
  void setDefaultEditing(bool editing) { defaultEditing_ = editing; }
  bool showAllIndex() const { return showAllIndex_; }
  void setShowAllIndex(bool show) { showAllIndex_ = show; }

  // --- blocks
  void setObjectComparisonStringBlock(std::function<std::string(const Record&)> block) {
    objectComparisonStringBlock_ = std::move(block);
  }
  // Orders two records of a section: true when the first goes before.
  void setComparisonObjectSelector(std::function<bool(const Record&, const Record&)> block) {
    comparisonObjectSelector_ = std::move(block);
  }
  void setViewDidLoadBlock(std::function<void(VQChooseViewController&)> block) {
    viewDidLoadBlock_ = std::move(block);
  }
  // Kept; the screen never runs it.
  void setLoadDataSourceBlock(std::function<std::vector<Record>(VQChooseViewController&)> block) {
    loadDataSourceBlock_ = std::move(block);
  }
  void setCellForRowAtIndexPath(
      std::function<std::shared_ptr<UITableViewCell>(UITableView&, const NSIndexPath&)> block) {
    cellForRowAtIndexPath_ = std::move(block);
  }
  void setHeightForRowAtIndexPathCompletion(std::function<CGFloat(const Record&)> block) {
    heightForRowAtIndexPathCompletion_ = std::move(block);
  }
  void setDidSelectRowAtIndexPathCompletion(std::function<void(const Record&)> block) {
    didSelectRowAtIndexPathCompletion_ = std::move(block);
  }

  // --- operations
  // Asks the delegate for the records and shows them in their sections.
  void loadDataSource();
  // The records by collation section of their text in upper case, one
  // section per title and one more after them; each ordered by the
  // comparison when there is one. Also takes the collation's titles.
  Sections sortRecords(const std::vector<Record>& records);
  // The collation section of the text in upper case; -1 for an empty text.
  int sectionForString(const std::string& text) const;
  // "choose": selected starts editing, unselected ends it and is done.
  void chooseAction(UIButton& sender);
  // Hands the chosen records to the delegate and closes unless it says no.
  void doneAction();
  // What the list's index would show: every title with showAllIndex,
  // else the titles of sections with rows.
  std::vector<std::string> sectionIndexTitlesForTableView(UITableView& table);

  // --- UITableViewDataSource, UITableViewDelegate
  int numberOfSectionsInTableView(UITableView& table) override;
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;
  void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                          const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& table,
                                                 const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForHeaderInSection(UITableView& table, int section) override;
  std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, int section) override;
  void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;
  void didDeselectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;

 private:
  const Record* recordAt(const NSIndexPath& indexPath) const;
  bool sectionHasHeader(int section) const;

  std::weak_ptr<VQChooseViewControllerDelegate> delegate_;
  std::shared_ptr<UITableView> tableView_;
  Sections dataSource_;
  std::vector<std::string> sectionTitles_;
  std::vector<NSIndexPath> selectedIndexPaths_;
  std::shared_ptr<const UILocalizedIndexedCollation> indexCollation_;
  std::shared_ptr<UIBarButtonItem> rightItem_;
  bool mulChoice_ = false;
  bool defaultEditing_ = false;
  bool showAllIndex_ = false;
  std::function<std::string(const Record&)> objectComparisonStringBlock_;
  std::function<bool(const Record&, const Record&)> comparisonObjectSelector_;
  std::function<void(VQChooseViewController&)> viewDidLoadBlock_;
  std::function<std::vector<Record>(VQChooseViewController&)> loadDataSourceBlock_;
  std::function<std::shared_ptr<UITableViewCell>(UITableView&, const NSIndexPath&)>
      cellForRowAtIndexPath_;
  std::function<CGFloat(const Record&)> heightForRowAtIndexPathCompletion_;
  std::function<void(const Record&)> didSelectRowAtIndexPathCompletion_;
};
