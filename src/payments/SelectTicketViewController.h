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

#include "base/TLSubViewController.h"
#include "base/screens/TLCouponPickerScreen.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class MineTicketsDAO;
class UIImageView;
class UILabel;

class SelectTicketViewController : public TLSubViewController,
                                   public TLCouponPickerScreen,
                                   public DAODelegate,
                                   public UITableViewDataSource,
                                   public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择优惠劵";

  SelectTicketViewController();
  ~SelectTicketViewController() override;

  void viewDidLoad() override;
  void setSelectedCoupon(std::function<void(const TLChosenCoupon&)> callback) override {
    selectedCoupon_ = std::move(callback);
  }

  void rightBarClick();

  int numberOfSectionsInTableView(UITableView& table) override;
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int) override;
  std::shared_ptr<UIView> viewForHeaderInSection(TLTableView&, int) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<MineTicketsDAO>& ticketsDAO() const { return ticketsDAO_; }
  const std::shared_ptr<UILabel>& noDataLabel() const { return noDataLabel_; }

 private:
  void setupUI();
  void loadData();

  std::function<void(const TLChosenCoupon&)> selectedCoupon_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<MineTicketsDAO> ticketsDAO_;
  std::shared_ptr<UIImageView> noDataImage_;
  std::shared_ptr<UILabel> noDataLabel_;
  std::optional<int> chosen_;
};
