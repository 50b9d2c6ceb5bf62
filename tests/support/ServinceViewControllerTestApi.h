// ServinceViewControllerTestApi: the hub's agent pictures, which tests
// watch rise, pop and keep their places.
//
// Ownership: static functions over a hub the test holds. Thread: main.
#pragma once

#include <cstddef>
#include <memory>

#include "chat/service/ServinceViewController.h"

class ServinceViewControllerTestApi {
 public:
  // The picture of agent `index` (0 to 2).
  static const std::shared_ptr<UIImageView>& headImageView(const ServinceViewController& hub,
                                                           std::size_t index) {
    return hub.headImageViews_.at(index);
  }
};
