// RechargeResultModelTestApi: tells whether a payment's model still holds
// the plain password digits, which the product only ever takes.
//
// Ownership: a short-lived value on a test's stack over a model the test
// holds. Thread: main.
#pragma once

#include "payments/RechargeResultModel.h"

class RechargeResultModelTestApi {
 public:
  explicit RechargeResultModelTestApi(const RechargeResultModel& model) : model_(model) {}

  bool hasPayPassword() const { return model_.payPassword_.has_value(); }

 private:
  const RechargeResultModel& model_;
};
