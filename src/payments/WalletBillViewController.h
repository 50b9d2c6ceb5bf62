// WalletBillViewController: the pushed bills screen "账单": two segments,
// "充值账单" and "消费账单", each a paged list of the wallet's bills. A
// segment change empties that segment's list and reloads it from page 1
// (a reply still under way for the other is dropped); each appearance
// with an empty recharge list reloads; leaving empties both lists. Failures
// show the list's prompt: no data, no network, or load failed with its
// retry button. Logged out, the first load waits for the login; nothing is
// asked without a user.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its list request, which it is the delegate of. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITableView.h"
#include "ui/TLSegmentedControl.h"
#include "ui/TLTableView.h"

class WalletBillDAO;

class WalletBillViewController : public TLSubViewController,
                                 public DAODelegate,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate,
                                 public TLSegmentedControlDelegate {
 public:
  static constexpr const char* kTitle = "账单";
  static constexpr const char* kRechargeSegment = "充值账单";
  static constexpr const char* kConsumeSegment = "消费账单";

  WalletBillViewController();
  ~WalletBillViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void selectedSegmentAtIndex(std::int64_t index) override;

  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  bool tableViewRefresh(TLTableView& table) override;
  bool tableViewFetchMoreData(TLTableView& table) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<TLSegmentedControl>& segmentedControl() const { return segment_; }
  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<WalletBillDAO>& billDAO() const { return billDAO_; }

 private:
  void setupUI();
  void reloadData();
  std::size_t selectedCount() const;

  std::shared_ptr<TLSegmentedControl> segment_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<WalletBillDAO> billDAO_;
  bool askedForLogin_ = false;
};
