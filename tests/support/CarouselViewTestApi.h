// CarouselViewTestApi: the item views a carousel has loaded, read as a user
// sees them, so a test can check what a banner row shows without the
// screens needing the reading.
//
// Ownership: static functions over a carousel the caller holds.
// Thread: main.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/CarouselView.h"

class CarouselViewTestApi {
 public:
  // The loaded view of an item; null when it is not loaded.
  static std::shared_ptr<UIView> itemViewAtIndex(const CarouselView& carousel, std::size_t index) {
    const auto it = carousel.itemViews_.find(index);
    return it == carousel.itemViews_.end() ? nullptr : it->second;
  }

  // The indexes of the loaded items, in order.
  static std::vector<std::size_t> indexesForVisibleItems(const CarouselView& carousel) {
    std::vector<std::size_t> indexes;
    for (const auto& [index, view] : carousel.itemViews_) indexes.push_back(index);
    return indexes;
  }
};
