// TLCouponPickerScreen: what the cart hands the coupon picker after pushing
// it: the callback that receives the chosen coupon (its id, name and the
// amount off in yuan with two decimals, "5.00"), after which the picker
// leaves. The cart makes the picker through the screen table by class name
// and sets the callback through this interface, so it needs no payment
// header.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <functional>
#include <string>

struct TLChosenCoupon {
  std::string ticketID;
  std::string ticketName;
  std::string couponMoney;
};

class TLCouponPickerScreen {
 public:
  virtual ~TLCouponPickerScreen() = default;
  virtual void setSelectedCoupon(std::function<void(const TLChosenCoupon&)> callback) = 0;
};
