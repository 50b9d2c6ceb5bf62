/*
 * Makes the search display its own results data source and delegate, and passes the table's
 * questions on to optional blocks. Row counts come straight from resultsSource_, while each block
 * receives the table and index path and must look up the entry itself.
 */
#include "chat/VQSearchDisplayController.h"

#include "chat/BaseTableViewCell.h"
#include "chat/ChatTexts.h"

void VQSearchDisplayController::initWithSearchBar(
    const std::shared_ptr<UISearchBar>& searchBar,
    const std::shared_ptr<UIViewController>& contentsController) {
  // The base takes the bar and contents controller before the results list is configured.
  UISearchDisplayController::initWithSearchBar(searchBar, contentsController);
  setSearchResultsDataSource(weakSelf<VQSearchDisplayController>());
  setSearchResultsDelegate(weakSelf<VQSearchDisplayController>());
  setSearchResultsTitle(chat::text::localized(chat::text::kSearchResults));
}

// The section is ignored, so the count is the whole result list.
int VQSearchDisplayController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(resultsSource_.size());
}

std::shared_ptr<UITableViewCell> VQSearchDisplayController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  // A set block takes over completely, including cell reuse.
  if (cellForRow_) return cellForRow_(table, indexPath);
  if (auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier)) return cell;
  return UIView::make<BaseTableViewCell>(UITableViewCellStyle::Default, kCellIdentifier);
}

bool VQSearchDisplayController::canEditRowAtIndexPath(UITableView& table,
                                                      const NSIndexPath& indexPath) {
  // A missing block means no, and the block is not called.
  return canEditRow_ && canEditRow_(table, indexPath);
}

std::optional<CGFloat> VQSearchDisplayController::heightForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  return heightForRow_ ? heightForRow_(table, indexPath) : kDefaultRowHeight;
}

UITableViewCellEditingStyle VQSearchDisplayController::editingStyleForRowAtIndexPath(
    UITableView&, const NSIndexPath&) {
  // One style serves all rows, Delete unless the owner sets another.
  return editingStyle_;
}

void VQSearchDisplayController::didSelectRowAtIndexPath(UITableView& table,
                                                        const NSIndexPath& indexPath) {
  if (didSelectRow_) didSelectRow_(table, indexPath);
}

void VQSearchDisplayController::didDeselectRowAtIndexPath(UITableView& table,
                                                          const NSIndexPath& indexPath) {
  if (didDeselectRow_) didDeselectRow_(table, indexPath);
}
