// MyOrderDetailController: "商品订单详情", one stored goods order read-only:
// the order forms' delivery header filled from the order with every field
// and the building button disabled (no keyboard, no picker, no remark
// placeholder), a heading with the coupon when the order used one
// (`isUsedTicket` "t": 128 points, "优惠劵" and the coupon's name in red;
// else 48 points), and one order-line row per line, priced by the viewer's
// member flag. It sends nothing and never reloads.
//
// Ownership: shared; pushed by the order list with the order set before its
// view loads; owned by the navigation stack. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include "base/TLSubViewController.h"
#include "ordering/forms/CommodityOrderHeaderView.h"
#include "platform/ui/UITableView.h"

class OrderDetailModel;

class MyOrderDetailController : public TLSubViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public CommodityOrderHeaderViewDelegate {
 public:
  static constexpr const char* kTitle = "商品订单详情";
  static constexpr const char* kCouponCaption = "优惠劵";
  static constexpr const char* kLinesCaption = "商品订单列表";
  static constexpr CGFloat kHeadingWithCoupon = 128;
  static constexpr CGFloat kHeadingWithoutCoupon = 48;

  MyOrderDetailController();
  ~MyOrderDetailController() override;

  const std::shared_ptr<OrderDetailModel>& orderModel() const { return orderModel_; }
  void setOrderModel(std::shared_ptr<OrderDetailModel> order) { orderModel_ = std::move(order); }

  void viewDidLoad() override;
  // Fills and locks the header; nothing without an order.
  void loadModelData();

  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForHeaderInSection(UITableView&, int section) override;
  std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) override;
  void scrollViewDidScroll(UIScrollView&) override;

  // The table and its header, made on first use.
  const std::shared_ptr<UITableView>& listTabelView();
  const std::shared_ptr<CommodityOrderHeaderView>& hearView();

 private:
  bool usedCoupon() const;

  std::shared_ptr<OrderDetailModel> orderModel_;
  std::shared_ptr<UITableView> listTabelView_;
  std::shared_ptr<CommodityOrderHeaderView> hearView_;
};
