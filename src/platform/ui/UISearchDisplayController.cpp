/*
 * Connects a search bar's events to a results table laid over the contents controller's view. The
 * first text change goes through setActive(), which shows the cancel button, places the table and
 * loads it; later changes reload it if the delegate agrees. Cancelling takes the same path back.
 * initWithSearchBar() has to run before this, as it makes the display the bar's delegate.
 */
#include "platform/ui/UISearchDisplayController.h"

#include <algorithm>

#include "platform/ui/UIViewController.h"

UISearchDisplayController::UISearchDisplayController() = default;

UISearchDisplayController::~UISearchDisplayController() {
  // The view the table was added to also holds it, so it is taken out here rather than left behind
  // on screen.
  if (resultsTable_) resultsTable_->removeFromSuperview();
}

void UISearchDisplayController::initWithSearchBar(
    const std::shared_ptr<UISearchBar>& searchBar,
    const std::shared_ptr<UIViewController>& contentsController) {
  searchBar_ = searchBar;
  contentsController_ = contentsController;
  if (searchBar_) searchBar_->setDelegate(weakSelf<UISearchDisplayController>());
}

const std::shared_ptr<UITableView>& UISearchDisplayController::searchResultsTableView() {
  if (!resultsTable_) {
    resultsTable_ = UIView::make<UITableView>(CGRect{}, UITableViewStyle::Plain);
    // Sources set before the table existed were stored by the setters and reach it here.
    resultsTable_->setDataSource(resultsDataSource_);
    resultsTable_->setDelegate(resultsDelegate_);
  }
  return resultsTable_;
}

void UISearchDisplayController::setSearchResultsDataSource(
    const std::weak_ptr<UITableViewDataSource>& dataSource) {
  resultsDataSource_ = dataSource;
  if (resultsTable_) resultsTable_->setDataSource(dataSource);
}

void UISearchDisplayController::setSearchResultsDelegate(
    const std::weak_ptr<UITableViewDelegate>& delegate) {
  resultsDelegate_ = delegate;
  if (resultsTable_) resultsTable_->setDelegate(delegate);
}

void UISearchDisplayController::setActive(bool visible, bool /*animated*/) {
  if (visible == active_) return;
  active_ = visible;
  if (searchBar_) searchBar_->setShowsCancelButton(visible);
  auto contents = searchContentsController();
  if (!visible) {
    if (resultsTable_) resultsTable_->removeFromSuperview();
    return;
  }
  // The display counts as active even when the contents controller is gone; there is then no view
  // to put a list in.
  if (!contents) return;
  auto root = contents->view();
  const CGRect b = root->bounds();
  // Below the bar when the bar lies in the contents view, else over all of it.
  CGFloat top = 0;
  // A bar at the top with height 44, in a view 480 high, gives top 44 and a table 436 high.
  if (searchBar_ && searchBar_->superview().get() == root.get()) top = searchBar_->frame().maxY();
  auto& table = searchResultsTableView();
  table->setFrame(CGRectMake(0, top, b.width(), std::max<CGFloat>(0, b.height() - top)));
  root->addSubview(table);
  table->reloadData();
}

void UISearchDisplayController::textDidChange(UISearchBar&, const std::string& searchText) {
  // This returns at once if the search is already active.
  setActive(true, true);
  auto d = delegate();
  if (!d || d->shouldReloadTableForSearchString(*this, searchText)) {
    searchResultsTableView()->reloadData();
  }
}

void UISearchDisplayController::searchBarCancelButtonClicked(UISearchBar&) {
  if (searchBar_) searchBar_->setText({});
  setActive(false, true);
}
