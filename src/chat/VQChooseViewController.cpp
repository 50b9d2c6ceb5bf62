/*
 * Turns the delegate's flat list of records into alphabetical table sections and gathers the picks
 * made in them. Loading the view builds the right button and the table, then asks the delegate for
 * records, which sortRecords() distributes and loadDataSource() stores. The table callbacks read
 * the same dataSource_ and sectionTitles_, matched by section number, and go through recordAt()
 * when they need a record. Picks are kept as index paths and only turned into records in
 * doneAction(), which the button reaches directly or through chooseAction().
 */
#include "chat/VQChooseViewController.h"

#include <algorithm>

#include "chat/ChatTexts.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalizedIndexedCollation.h"
#include "platform/ui/UINavigationController.h"
#include "ui/UIViewControllerHUD.h"

void VQChooseViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  indexCollation_ = UILocalizedIndexedCollation::currentCollation();

  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(0, 0, 60, 40));
  button->setBackgroundColor(UIColor::clearColor());
  if (defaultEditing_) {
    button->setTitle(chat::text::localized(chat::text::kDown), UIControlState::Normal);
    button->addTarget(sharedSelf<VQChooseViewController>(), &VQChooseViewController::doneAction,
                      UIControlEvents::TouchUpInside);
  } else {
    button->setTitle(chat::text::localized(chat::text::kChoose), UIControlState::Normal);
    button->setTitle(chat::text::localized(chat::text::kDown), UIControlState::Selected);
    // The handler holds the controller weakly and locks it on each tap, so the button does not
    // prolong the controller's life and a late tap does nothing.
    button->addTarget(
        weakSelf(),
        [weak = weakSelf<VQChooseViewController>()](UIControl& sender) {
          if (auto self = weak.lock()) self->chooseAction(static_cast<UIButton&>(sender));
        },
        UIControlEvents::TouchUpInside);
  }
  rightItem_ = std::make_shared<UIBarButtonItem>(button);

  // This call creates the table; the following lines use tableView_ directly and depend on it
  // having run.
  view()->addSubview(tableView());
  tableView_->setEditing(defaultEditing_);
  // Runs before the load, so a delegate, text block or ordering set in this block still takes
  // effect on the first set of records.
  if (viewDidLoadBlock_) viewDidLoadBlock_(*this);
  loadDataSource();
}

// Built on first use and sized from the view's bounds at that moment; later calls return the same
// table.
const std::shared_ptr<UITableView>& VQChooseViewController::tableView() {
  if (!tableView_) {
    tableView_ = UIView::make<UITableView>(
        CGRectMake(0, 0, view()->bounds().width(), view()->bounds().height()),
        UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(UIColor::whiteColor());
    tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleHeight);
    tableView_->setTableFooterView(UIView::make<UIView>());
    tableView_->setDelegate(weakSelf<VQChooseViewController>());
    tableView_->setDataSource(weakSelf<VQChooseViewController>());
  }
  return tableView_;
}

void VQChooseViewController::loadDataSource() {
  auto d = delegate();
  if (!d) return;
  // No answer leaves the list untouched, while an empty vector is an answer and still goes through
  // sorting and the reload.
  auto records = d->viewControllerLoadDataSource(*this);
  if (!records) return;
  showHudInView(*this, view(), chat::text::localized(chat::text::kLoadData));
  for (auto& section : sortRecords(*records)) dataSource_.push_back(std::move(section));
  hideHud(*this);
  if (tableView_) tableView_->reloadData();
}

VQChooseViewController::Sections VQChooseViewController::sortRecords(
    const std::vector<Record>& records) {
  // Covers a call made before the view has loaded.
  if (!indexCollation_) indexCollation_ = UILocalizedIndexedCollation::currentCollation();
  sectionTitles_ = indexCollation_->sectionTitles();
  // With 27 titles (A to Z and "#") this makes 28 sections, numbered 0 to 27; the last has no
  // title and so never gets a header.
  Sections sections(sectionTitles_.size() + 1);
  // The text block decides where a record goes; without it no record is placed and every section
  // comes back empty.
  if (objectComparisonStringBlock_) {
    for (const auto& record : records) {
      const int section = indexCollation_->sectionForObject(
          platform::text::uppercase(objectComparisonStringBlock_(record)));
      // at() throws std::out_of_range for a section outside the list; a negative number becomes a
      // huge index in the cast and throws too.
      sections.at(static_cast<std::size_t>(section)).push_back(record);
    }
  }
  if (comparisonObjectSelector_) {
    for (auto& section : sections) {
      // Records that compare equal keep the order the delegate gave them. The block must be a
      // strict ordering, false for two equal records, as std::stable_sort requires.
      std::stable_sort(section.begin(), section.end(), comparisonObjectSelector_);
    }
  }
  return sections;
}

int VQChooseViewController::sectionForString(const std::string& text) const {
  if (text.empty()) return -1;
  // Being const, this uses the current collation without storing it when none has been taken yet.
  // The upper-casing matches sortRecords(), so the same text leads to the same section.
  const auto collation =
      indexCollation_ ? indexCollation_ : UILocalizedIndexedCollation::currentCollation();
  return collation->sectionForObject(platform::text::uppercase(text));
}

void VQChooseViewController::chooseAction(UIButton& sender) {
  // The button's selected state is flipped first and then stands for the new mode: the first tap
  // selects it and starts editing, the second clears it, ends editing and finishes. If the
  // delegate then refuses to close, the picks remain and the next tap starts editing again.
  sender.setSelected(!sender.isSelected());
  if (sender.isSelected()) {
    tableView()->setEditing(true, true);
  } else {
    tableView()->setEditing(false, true);
    doneAction();
  }
}

void VQChooseViewController::doneAction() {
  if (auto d = delegate()) {
    std::vector<Record> chosen;
    chosen.reserve(selectedIndexPaths_.size());
    for (const auto& path : selectedIndexPaths_) {
      // Paths that no longer point at a record are skipped, so the delegate may get fewer records
      // than there are picks.
      if (const auto* record = recordAt(path)) chosen.push_back(*record);
    }
    // Only an explicit false keeps the screen open: an empty optional compares unequal to false
    // and falls through to the pop, as does having no delegate.
    if (d->didFinishSelectedSources(*this, chosen) == false) return;
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::vector<std::string> VQChooseViewController::sectionIndexTitlesForTableView(UITableView&) {
  if (showAllIndex_) return sectionTitles_;
  std::vector<std::string> titles;
  // Both bounds matter: before a load there are titles or rows missing, and after it the extra
  // section has no title. If only B and D have rows the result is {"B", "D"}, so a position in it
  // is not a section number.
  for (std::size_t i = 0; i < sectionTitles_.size() && i < dataSource_.size(); ++i) {
    if (!dataSource_[i].empty()) titles.push_back(sectionTitles_[i]);
  }
  return titles;
}

const VQChooseViewController::Record* VQChooseViewController::recordAt(
    const NSIndexPath& indexPath) const {
  // Negative values are rejected before the casts, which would turn them into large unsigned
  // numbers. The returned pointer goes into dataSource_ and holds only until that changes.
  if (indexPath.section() < 0 || indexPath.row() < 0) return nullptr;
  const auto section = static_cast<std::size_t>(indexPath.section());
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (section >= dataSource_.size() || row >= dataSource_[section].size()) return nullptr;
  return &dataSource_[section][row];
}

bool VQChooseViewController::sectionHasHeader(int section) const {
  // The title check comes first, so showAllIndex_ gives headers to empty titled sections but not
  // to the untitled last one.
  if (section < 0 || static_cast<std::size_t>(section) >= sectionTitles_.size()) return false;
  const auto s = static_cast<std::size_t>(section);
  return showAllIndex_ || (s < dataSource_.size() && !dataSource_[s].empty());
}

// --- the list ----------------------------------------------------------------

int VQChooseViewController::numberOfSectionsInTableView(UITableView&) {
  return static_cast<int>(dataSource_.size());
}

int VQChooseViewController::numberOfRowsInSection(UITableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
  return static_cast<int>(dataSource_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<UITableViewCell> VQChooseViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  // The block replaces the whole cell path, including reuse; without it the cell is returned with
  // no record text filled in.
  if (cellForRowAtIndexPath_) return cellForRowAtIndexPath_(table, indexPath);
  if (auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier)) return cell;
  return UIView::make<UITableViewCell>(UITableViewCellStyle::Subtitle, kCellIdentifier);
}

bool VQChooseViewController::canEditRowAtIndexPath(UITableView&, const NSIndexPath&) {
  return true;
}

// Every row is reported editable, but a committed edit changes nothing in dataSource_.
void VQChooseViewController::commitEditingStyle(UITableView&, UITableViewCellEditingStyle,
                                                const NSIndexPath&) {}

std::optional<CGFloat> VQChooseViewController::heightForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
  const auto* record = recordAt(indexPath);
  // The block is only run with a real record; a path without one gets the default of 50.
  if (heightForRowAtIndexPathCompletion_ && record) {
    return heightForRowAtIndexPathCompletion_(*record);
  }
  return kDefaultRowHeight;
}

std::optional<CGFloat> VQChooseViewController::heightForHeaderInSection(UITableView&, int section) {
  return sectionHasHeader(section) ? kSectionHeaderHeight : 0;
}

std::shared_ptr<UIView> VQChooseViewController::viewForHeaderInSection(UITableView& table,
                                                                       int section) {
  // The same test decides the header's height, so a section without a view also has height 0; it
  // also keeps the title lookup below in range.
  if (!sectionHasHeader(section)) return nullptr;
  auto header =
      UIView::make<UIView>(CGRectMake(0, 0, table.bounds().width(), kSectionHeaderHeight));
  header->setBackgroundColor(UIColor::colorWithWhite(0.88, 1));
  auto label = UIView::make<UILabel>(CGRectMake(10, 0, 100, kSectionHeaderHeight));
  label->setBackgroundColor(UIColor::clearColor());
  label->setText(sectionTitles_[static_cast<std::size_t>(section)]);
  header->addSubview(label);
  return header;
}

void VQChooseViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
  // With a selection block set, the tap is handed over at once and not collected, so it adds
  // nothing to what doneAction() delivers.
  if (didSelectRowAtIndexPathCompletion_) {
    if (const auto* record = recordAt(indexPath)) didSelectRowAtIndexPathCompletion_(*record);
    return;
  }
  // A path is stored once, however often it is reported, and keeps its first position.
  if (std::find(selectedIndexPaths_.begin(), selectedIndexPaths_.end(), indexPath) ==
      selectedIndexPaths_.end()) {
    selectedIndexPaths_.push_back(indexPath);
  }
}

void VQChooseViewController::didDeselectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
  // The remaining picks keep their order; a row picked again afterwards goes to the end.
  std::erase(selectedIndexPaths_, indexPath);
}
