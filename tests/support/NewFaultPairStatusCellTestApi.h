// NewFaultPairStatusCellTestApi: tells whether a repair step's row shows
// its customer-service link.
//
// Ownership: a short-lived value on a test's stack over a cell the test
// holds. Thread: main.
#pragma once

#include "repairs/NewFaultPairStatusCell.h"

class NewFaultPairStatusCellTestApi {
 public:
  explicit NewFaultPairStatusCellTestApi(const NewFaultPairStatusCell& cell) : cell_(cell) {}

  bool showsLink() const { return !cell_.linkButton_->isHidden(); }

 private:
  const NewFaultPairStatusCell& cell_;
};
