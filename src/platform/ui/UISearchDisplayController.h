// UISearchDisplayController: the platform's search display: it drives a
// search bar over a contents controller's view and shows a list of results
// (searchResultsTableView) below the bar while the search is active. The
// results list asks its own data source and delegate, which the owner
// sets; each change of the bar's text makes the search active and reloads
// the list unless the display's delegate says not to. The cancel button
// ends the search: the list goes and the bar's text is emptied.
//
// Ownership: shared; the owner keeps it (the contents controller, weakly
// held, does not). It is its bar's delegate; the results data source,
// delegate and its own delegate are held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"

class UISearchDisplayController;
class UIViewController;

class UISearchDisplayDelegate {
 public:
  virtual ~UISearchDisplayDelegate() = default;
  // Whether the results list reloads for the bar's new text.
  virtual bool shouldReloadTableForSearchString(UISearchDisplayController&,
                                                const std::string& /*searchString*/) {
    return true;
  }
};

class UISearchDisplayController : public NSObject, public UISearchBarDelegate {
 public:
  UISearchDisplayController();
  ~UISearchDisplayController() override;

  // The phone's initWithSearchBar:contentsController:, run once after the
  // display is made; it becomes the bar's delegate.
  virtual void initWithSearchBar(const std::shared_ptr<UISearchBar>& searchBar,
                                 const std::shared_ptr<UIViewController>& contentsController);

  const std::shared_ptr<UISearchBar>& searchBar() const { return searchBar_; }
  std::shared_ptr<UIViewController> searchContentsController() const {
    return contentsController_.lock();
  }
  // Made on first use.
  const std::shared_ptr<UITableView>& searchResultsTableView();
  void setSearchResultsDataSource(const std::weak_ptr<UITableViewDataSource>& dataSource);
  void setSearchResultsDelegate(const std::weak_ptr<UITableViewDelegate>& delegate);
  const std::string& searchResultsTitle() const { return searchResultsTitle_; }
  void setSearchResultsTitle(std::string title) { searchResultsTitle_ = std::move(title); }
  std::shared_ptr<UISearchDisplayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UISearchDisplayDelegate>& delegate) { delegate_ = delegate; }

  bool isActive() const { return active_; }
  // Active: the cancel button shows and the results list lies over the
  // contents view below the bar; inactive: both go.
  void setActive(bool visible, bool animated);

  // --- UISearchBarDelegate
  void textDidChange(UISearchBar& searchBar, const std::string& searchText) override;
  void searchBarCancelButtonClicked(UISearchBar& searchBar) override;

 private:
  std::shared_ptr<UISearchBar> searchBar_;
  std::weak_ptr<UIViewController> contentsController_;
  std::shared_ptr<UITableView> resultsTable_;
  std::weak_ptr<UITableViewDataSource> resultsDataSource_;
  std::weak_ptr<UITableViewDelegate> resultsDelegate_;
  std::string searchResultsTitle_;
  std::weak_ptr<UISearchDisplayDelegate> delegate_;
  bool active_ = false;
};
