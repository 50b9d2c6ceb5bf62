// UITableViewTestApi: what a table shows, read as a user sees it: the cells
// of the rows on screen and the section headers showing, so a test can
// check a screen's rows without the screen needing the reading itself.
//
// Ownership: static functions over a table the caller holds. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UITableView.h"

class UITableViewTestApi {
 public:
  // The cells on screen, in the order of their rows, after any pending
  // layout of the rows.
  static std::vector<std::shared_ptr<UITableViewCell>> visibleCells(UITableView& table) {
    table.updateVisibleIfNeeded();
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    cells.reserve(table.visible_.size());
    for (const auto& v : table.visible_) cells.push_back(v.cell);
    return cells;
  }

  // The section's header view while it shows, else null.
  static std::shared_ptr<UIView> headerViewForSection(UITableView& table, int section) {
    table.updateVisibleIfNeeded();
    auto it = table.shownSectionViews_.find(section * 2);
    return it == table.shownSectionViews_.end() ? nullptr : it->second;
  }
};
