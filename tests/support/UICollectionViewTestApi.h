// UICollectionViewTestApi: what a collection view shows, read as a user sees
// it: the cells and supplementary views on screen and the items selected,
// so a test can check a grid without the screens needing the reading.
//
// Ownership: static functions over a view the caller holds. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"

class UICollectionViewTestApi {
 public:
  // The cells on screen, in the order of their items, after any pending
  // layout.
  static std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells(UICollectionView& view) {
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    for (const auto& p : indexPathsForVisibleItems(view)) {
      cells.push_back(view.cellForItemAtIndexPath(p));
    }
    return cells;
  }

  static std::vector<NSIndexPath> indexPathsForVisibleItems(UICollectionView& view) {
    view.updateVisibleIfNeeded();
    std::vector<NSIndexPath> paths;
    for (const auto& [key, shown] : view.visible_) {
      if (!key.supplementary) paths.push_back(key.indexPath);
    }
    return paths;
  }

  // The supplementary view on screen for the element, else null.
  static std::shared_ptr<UICollectionReusableView> supplementaryView(UICollectionView& view,
                                                                     const std::string& kind,
                                                                     const NSIndexPath& indexPath) {
    view.updateVisibleIfNeeded();
    auto it = view.visible_.find(UICollectionView::ElementKey{true, kind, indexPath});
    return it == view.visible_.end() ? nullptr : it->second;
  }

  static std::vector<NSIndexPath> indexPathsForSelectedItems(const UICollectionView& view) {
    return {view.selected_.begin(), view.selected_.end()};
  }
};
