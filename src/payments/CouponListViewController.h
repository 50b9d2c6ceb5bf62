// CouponListViewController: what the coupon list "我的优惠劵" and the coupon
// picker "选择优惠劵" share: the yellow top strip, the bar button "说明"
// that opens the coupons' explanation web page, the list under the bar with
// each coupon in a section of its own under a 10-point gap, the request
// that fills it (made with the first load, this screen its delegate), and
// the no-data view "你还没有优惠劵哦~" that stands instead of the list after
// a failed load. A subclass says which of the request's lists it shows and
// makes its rows; the base gives each row its coupon and its identifier.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its request, which it is the delegate of. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "payments/MineTickets.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class MineTicketCell;
class UIImageView;
class UILabel;

class CouponListViewController : public TLSubViewController,
                                 public DAODelegate,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate {
 public:
  static constexpr const char* kNoCouponsText = "你还没有优惠劵哦~";

  ~CouponListViewController() override;

  // The title set, the list made and the first load started.
  void viewDidLoad() override;
  // Pushes the coupons' explanation page.
  void rightBarClick();

  int numberOfSectionsInTableView(UITableView& table) override;
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int) override;
  std::shared_ptr<UIView> viewForHeaderInSection(TLTableView&, int) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<MineTicketsDAO>& ticketsDAO() const { return ticketsDAO_; }
  // Shown after a failed load.
  const std::shared_ptr<UILabel>& noDataLabel() const { return noDataLabel_; }

 protected:
  struct Look {
    const char* title;
    // The accessibility names: "<name>.list" and "<name>.row.<section>".
    const char* name;
    bool refreshable;
  };
  explicit CouponListViewController(Look look);

  // Sends the request for the list's first page.
  virtual void loadData() = 0;
  // The coupons the list shows, one a section.
  virtual const MineTicketsDAO::Coupons& shownCoupons() const = 0;
  // The row of `section`, its reusable cell or a new one.
  virtual std::shared_ptr<MineTicketCell> rowForSection(UITableView& table, int section) = 0;

  // The yellow top strip, the bar button "说明" and the list under the bar.
  void setupUI();
  // The request, made at the first call with this screen as its delegate.
  MineTicketsDAO& tickets();
  bool isTickets(const TLBaseDAO& dao) const { return &dao == ticketsDAO_.get(); }
  // The list hidden under the no-data view, and shown again without it.
  void setupNoDataUI();
  void removeNoDataUI();

 private:
  Look look_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<MineTicketsDAO> ticketsDAO_;
  std::shared_ptr<UIImageView> noDataImage_;
  std::shared_ptr<UILabel> noDataLabel_;
};
