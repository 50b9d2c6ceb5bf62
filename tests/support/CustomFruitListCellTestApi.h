// CustomFruitListCellTestApi: tells whether a goods row's sale countdown
// still ticks.
//
// Ownership: a short-lived value on a test's stack over a cell the test
// holds. Thread: main.
#pragma once

#include "ordering/shop/CustomFruitListCell.h"
#include "platform/foundation/NSTimer.h"

class CustomFruitListCellTestApi {
 public:
  explicit CustomFruitListCellTestApi(const CustomFruitListCell& cell) : cell_(cell) {}

  bool isCounting() const { return cell_.timer_ && cell_.timer_->isValid(); }

 private:
  const CustomFruitListCell& cell_;
};
