// MineTicketViewController: the pushed coupon list "我的优惠劵": the user's
// coupons of show type "1", one ticket-shaped row each, larger amounts
// first, paged ten at a time with pull-down refresh and load-more. The bar
// button "说明" opens the coupons' explanation web page. A first page that
// fails hides the list for the no-data view "你还没有优惠劵哦~"; a later
// page that fails keeps the coupons. It reloads at an appearance only when
// it has no coupons or "TL_MSG_MINETICKET_DISSMIS_NOTIFICATION" asked it to.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its request, which it is the delegate of. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "payments/CouponListViewController.h"

inline constexpr const char* kTLMineTicketDismissNotification =
    "TL_MSG_MINETICKET_DISSMIS_NOTIFICATION";

class MineTicketViewController : public CouponListViewController {
 public:
  static constexpr const char* kTitle = "我的优惠劵";

  MineTicketViewController();
  ~MineTicketViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  bool tableViewRefresh(TLTableView& table) override;
  bool tableViewFetchMoreData(TLTableView& table) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void loadData() override;
  const MineTicketsDAO::Coupons& shownCoupons() const override;
  std::shared_ptr<MineTicketCell> rowForSection(UITableView& table, int section) override;

  bool needRefresh_ = false;
};
