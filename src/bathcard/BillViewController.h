// BillViewController: the pushed screen "洗浴卡充值记录": the user's
// bath-card recharges, ten to a page, a pull-down to reload and the next
// page at the end of the list for as long as the server's "count" promises
// one. Each appearance reloads while the list has no rows. An empty first
// page shows "你还没有充值过哦~" (without a button) until a page has come;
// after that the text is gone for the screen's life. A failed first page
// shows the list's prompt (no network, or load failed with its retry); a
// failed later page keeps its rows and shows nothing.
//
// Ownership: shared, owned by the navigation stack; it owns its list
// request, which it is the delegate of. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class BillDAO;

class BillViewController : public TLSubViewController,
                           public DAODelegate,
                           public UITableViewDataSource,
                           public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡充值记录";
  static constexpr const char* kNoBillsText = "你还没有充值过哦~";

  ~BillViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  bool tableViewRefresh(TLTableView& table) override;
  bool tableViewFetchMoreData(TLTableView& table) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<BillDAO>& billDAO() const { return billDAO_; }
  // The base screen's empty-data view, while it shows.
  bool showsNoBillsForTesting() const;

 private:
  void setupUI();
  void reloadData();
  std::size_t rowCount() const;

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<BillDAO> billDAO_;
  bool pageCame_ = false;
};
