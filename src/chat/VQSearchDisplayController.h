// VQSearchDisplayController: the chat kit's search display, whose results
// list is driven by blocks: one section with a row per entry of
// resultsSource(), which the owner fills as the search text changes (in
// its display delegate or the bar's). A row's cell, whether it may be
// edited, its height, and what a selection or deselection does come from
// the blocks; without them a row is a "ContactListCell" BaseTableViewCell,
// not editable, 50 points high. The results title is "searchResults".
// Nothing in the app makes one.
//
// Ownership: shared; its owner keeps it (see UISearchDisplayController).
// Thread: main.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UISearchDisplayController.h"

class VQSearchDisplayController : public UISearchDisplayController,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ContactListCell";
  static constexpr CGFloat kDefaultRowHeight = 50;

  using CellBlock =
      std::function<std::shared_ptr<UITableViewCell>(UITableView&, const NSIndexPath&)>;
  using FlagBlock = std::function<bool(UITableView&, const NSIndexPath&)>;
  using HeightBlock = std::function<CGFloat(UITableView&, const NSIndexPath&)>;
  using RowBlock = std::function<void(UITableView&, const NSIndexPath&)>;

  // Its results list's data source and delegate, and the results title.
  void initWithSearchBar(const std::shared_ptr<UISearchBar>& searchBar,
                         const std::shared_ptr<UIViewController>& contentsController) override;

  // The results, one row each; empty at first.
  std::vector<std::any>& resultsSource() { return resultsSource_; }
  UITableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  void setEditingStyle(UITableViewCellEditingStyle style) { editingStyle_ = style; }

  void setCellForRowAtIndexPathCompletion(CellBlock block) { cellForRow_ = std::move(block); }
  void setCanEditRowAtIndexPath(FlagBlock block) { canEditRow_ = std::move(block); }
  void setHeightForRowAtIndexPathCompletion(HeightBlock block) { heightForRow_ = std::move(block); }
  void setDidSelectRowAtIndexPathCompletion(RowBlock block) { didSelectRow_ = std::move(block); }
  void setDidDeselectRowAtIndexPathCompletion(RowBlock block) {
    didDeselectRow_ = std::move(block);
  }

  // --- UITableViewDataSource, UITableViewDelegate (the results list)
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& table,
                                                 const NSIndexPath& indexPath) override;
  UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& table,
                                                            const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;
  void didDeselectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;

 private:
  std::vector<std::any> resultsSource_;
  UITableViewCellEditingStyle editingStyle_ = UITableViewCellEditingStyle::Delete;
  CellBlock cellForRow_;
  FlagBlock canEditRow_;
  HeightBlock heightForRow_;
  RowBlock didSelectRow_;
  RowBlock didDeselectRow_;
};
