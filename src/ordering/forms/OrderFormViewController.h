// The order forms the cart pushes at checkout: CommodityOrderDetailsViewController
// for a cart of goods ("订单详情") and DishOrderDetailsViewController for a
// cart of canteen dishes ("商品订单详情"). Both read the one cart store
// themselves; the opener makes them with make_shared and sets nothing.
//
// Ownership: shared, owned by the navigation stack. Thread: main.
#pragma once

#include "app/base/TLSubViewController.h"

// What the two forms share.
class OrderFormViewController : public TLSubViewController {
 public:
  void viewDidLoad() override;

 protected:
  virtual const char* formTitle() const = 0;
};

class CommodityOrderDetailsViewController : public OrderFormViewController {
 public:
  static constexpr const char* kTitle = "订单详情";

 protected:
  const char* formTitle() const override { return kTitle; }
};

class DishOrderDetailsViewController : public OrderFormViewController {
 public:
  static constexpr const char* kTitle = "商品订单详情";

 protected:
  const char* formTitle() const override { return kTitle; }
};
