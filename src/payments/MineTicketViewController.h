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
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class MineTicketsDAO;
class UIButton;
class UIImageView;
class UILabel;

inline constexpr const char* kTLMineTicketDismissNotification =
    "TL_MSG_MINETICKET_DISSMIS_NOTIFICATION";

namespace payments {
// The coupons' explanation page on the web-page server, titled "说明",
// pushed through the screen table.
void pushCouponExplanation(UIViewController& from);
// The bar button "说明" of the coupon list and the picker.
std::shared_ptr<UIButton> explanationButton();
// The no-data view over `host`: the picture centred on the screen, the text
// "你还没有优惠劵哦~" under it; made on first use.
void showNoCoupons(UIView& host, std::shared_ptr<UIImageView>& image,
                   std::shared_ptr<UILabel>& text);
}  // namespace payments

class MineTicketViewController : public TLSubViewController,
                                 public DAODelegate,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "我的优惠劵";
  static constexpr const char* kNoCouponsText = "你还没有优惠劵哦~";

  MineTicketViewController();
  ~MineTicketViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void rightBarClick();

  int numberOfSectionsInTableView(UITableView& table) override;
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int) override;
  std::shared_ptr<UIView> viewForHeaderInSection(TLTableView&, int) override;
  bool tableViewRefresh(TLTableView& table) override;
  bool tableViewFetchMoreData(TLTableView& table) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<MineTicketsDAO>& ticketsDAO() const { return ticketsDAO_; }
  // Shown on a failed first page.
  const std::shared_ptr<UILabel>& noDataLabel() const { return noDataLabel_; }

 private:
  void setupUI();
  void loadData();
  void setupNoDataUI();
  void removeNoDataUI();

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<MineTicketsDAO> ticketsDAO_;
  std::shared_ptr<UIImageView> noDataImage_;
  std::shared_ptr<UILabel> noDataLabel_;
  bool needRefresh_ = false;
};
