// SelectTicketViewController: the coupon picker "选择优惠劵" the cart
// pushes: the unused coupons of the first page of "getTicketList", whatever
// their show type, larger amounts first, read once (no refresh, no load
// more). A tap marks the row; with a callback set (TLCouponPickerScreen) it
// hands the coupon over and pops, without one the mark stays. A failure
// shows the no-data view "你还没有优惠劵哦~"; only used coupons give an
// empty list without a message. "说明" opens the coupons' explanation.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its request, which it is the delegate of. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/screens/TLCouponPickerScreen.h"
#include "payments/CouponListViewController.h"

class SelectTicketViewController : public CouponListViewController, public TLCouponPickerScreen {
 public:
  static constexpr const char* kTitle = "选择优惠劵";

  SelectTicketViewController();
  ~SelectTicketViewController() override;

  void setSelectedCoupon(std::function<void(const TLChosenCoupon&)> callback) override {
    selectedCoupon_ = std::move(callback);
  }

  // Marks the row and takes the mark off the row chosen before.
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  // Another row taken instead: the earlier row's mark goes. The list passes
  // no deselection on, so the selection of the new row sends it.
  void didDeselectRowAtIndexPath(TLTableView&, const NSIndexPath& path);

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void loadData() override;
  const MineTicketsDAO::Coupons& shownCoupons() const override;
  std::shared_ptr<MineTicketCell> rowForSection(UITableView& table, int section) override;

  std::function<void(const TLChosenCoupon&)> selectedCoupon_;
  std::optional<int> chosen_;
};
