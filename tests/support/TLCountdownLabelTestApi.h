// TLCountdownLabelTestApi: tells whether a code countdown still ticks.
//
// Ownership: a short-lived value on a test's stack over a label the test
// holds. Thread: main.
#pragma once

#include "ui/TLCountdownLabel.h"

class TLCountdownLabelTestApi {
 public:
  explicit TLCountdownLabelTestApi(const TLCountdownLabel& label) : label_(label) {}

  bool isCounting() const { return label_.countdownTimer_ != nullptr; }

 private:
  const TLCountdownLabel& label_;
};
