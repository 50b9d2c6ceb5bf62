// MyOrderViewController: "我的订单", the user's goods orders filtered by
// category and state, ten a page with pull-down and load-more. Opening
// starts, in turn, the list's pull-down (page 1 of category "1", every
// state), the categories ("ddlx") and the states; each drop-down is built
// when its list arrives, and its half of the bar does nothing before. A
// category choice goes back to every state ("订单状态" shows again) and
// page 1; a state choice keeps the category.
//
// Rows offer their state's actions (MyOrderCell): cancel and confirm
// receipt reload page 1 with the server's new state; pay opens the order
// payment page with the server's order to pay (none: nothing opens); a
// refused payment shows the reply's "errorMsg", a transport failure
// "网络不通，请稍后再试"; refund opens the refund-reason form; a row opens
// the read-only detail. Coming back with rows reloads page 1.
//
// A failed first page empties the list and shows its prompt (no data, or
// the network's); a failed further page keeps the rows and only ends the
// load-more, so the next one asks for that page again (an empty further
// page also ends the list).
//
// Screens of other folders (the payment page, the refund-reason form) are
// made by class name and set through their interfaces.
//
// Ownership: shared; pushed on a navigation stack, which owns it. It owns
// its views and request objects, which refer to it weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ordering/orders/MyOrderBars.h"
#include "ordering/orders/MyOrderCell.h"
#include "ui/TLTableView.h"

class CancelGoodsOrderDAO;
class CompleteGoodsOrderDAO;
class MyOrderDao;
class MyOrderModel;
class OrderDetailInfoDAO;
class OrderStatusTypeDAO;
class OrderTypeDAO;
class PayGoodsOrderDAO;

class MyOrderViewController : public TLSubViewController,
                              public UITableViewDataSource,
                              public TLTableViewDelegate,
                              public MyOrderSegmentDelegate,
                              public MyOrderCellDelegate,
                              public MyOrderTableDelegate,
                              public DAODelegate {
 public:
  static constexpr const char* kTitle = "我的订单";
  static constexpr const char* kFirstCategory = "1";
  static constexpr int kRefundStyle = 1;

  MyOrderViewController();
  ~MyOrderViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadOrderDao();
  void loadOrderTypeDao();
  void loadOrderStatusTypeDao();
  void loadOrderDetailInfoDao(const std::shared_ptr<MyOrderModel>& order);

  // --- the list ---
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;

  // --- the rows' actions ---
  void clickBtnOneWithModel(const std::shared_ptr<MyOrderModel>& order) override;
  void clickBtnTwoWithModel(const std::shared_ptr<MyOrderModel>& order) override;
  void cancelOrderAction(const std::shared_ptr<MyOrderModel>& order);
  void payOrderAction(const std::shared_ptr<MyOrderModel>& order);
  void applyRefundAction(const std::shared_ptr<MyOrderModel>& order);
  void confirmHarvestAction(const std::shared_ptr<MyOrderModel>& order);

  // --- the bar and the drop-downs ---
  void clickButtonAtIndex(int index) override;
  void clickIndex(int index, MyOrderTable& view) override;
  void hideTableList();

  // --- the requests ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UIView>& ordersBacView() const { return ordersBacView_; }
  const std::shared_ptr<MyOrderSegmented>& vi_segmented() const { return vi_segmented_; }
  const std::shared_ptr<TLTableView>& table_content() const { return table_content_; }
  const std::shared_ptr<MyOrderTable>& categoryTable() const { return categoryTable_; }
  const std::shared_ptr<MyOrderTable>& stateTable() const { return stateTable_; }
  const std::shared_ptr<MyOrderDao>& myOrderDao() const { return myOrderDao_; }

 private:
  MyOrderDao& orderDao();
  void addCategoryTable();
  void addstateTable();
  void ordersFinished();
  void ordersFailed(const nlohmann::json& userInfo);
  void paymentArrived(const nlohmann::json& reply);
  void detailArrived();
  void reloadFirstPage();
  std::size_t orderCount() const;
  std::shared_ptr<MyOrderModel> orderAt(std::size_t row) const;
  std::shared_ptr<MyOrderTable> dropDown(int type, CGFloat x, std::vector<std::string> texts);

  std::shared_ptr<UIView> ordersBacView_;
  std::shared_ptr<MyOrderSegmented> vi_segmented_;
  std::shared_ptr<TLTableView> table_content_;
  std::shared_ptr<MyOrderTable> categoryTable_, stateTable_;
  std::shared_ptr<MyOrderDao> myOrderDao_;
  std::shared_ptr<OrderTypeDAO> orderTypeDao_;
  std::shared_ptr<OrderStatusTypeDAO> orderStatusTypeDao_;
  std::shared_ptr<OrderDetailInfoDAO> orderDetailDao_;
  std::shared_ptr<CancelGoodsOrderDAO> cancelGoodsDao_;
  std::shared_ptr<PayGoodsOrderDAO> payGoosDao_;
  std::shared_ptr<CompleteGoodsOrderDAO> completeGoodsDao_;
  // Whether the list request under way asks for a further page.
  bool loadingMore_ = false;
};
