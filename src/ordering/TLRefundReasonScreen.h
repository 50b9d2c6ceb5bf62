// TLRefundReasonScreen: what the goods-order list sets on the refund-reason
// form before pushing it: the order and the form's mode (1, the refund
// reason). The list makes the form through the screen table by class name
// ("FeedBackViewController") and sets these through this interface, so it
// needs no header of the accounts' screens above it. The mode is read when
// the form's view loads.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <memory>

class MyOrderModel;

class TLRefundReasonScreen {
 public:
  virtual ~TLRefundReasonScreen() = default;
  virtual void setModel(std::shared_ptr<MyOrderModel> order) = 0;
  // 0 the feedback form, any other value the refund-reason form.
  virtual void setFeedBackStyle(int style) = 0;
};
