// CardLossListViewController: the pushed screen "洗浴卡挂失" (the hub's
// "卡片挂失", the push key "getCardLossList"): the user's bath-card loss
// reports, newest first, ten to a page with a pull-down and the next page at
// the end of the list. The bar's button and "马上挂失" on an empty list open
// the report form; a row opens its detail with the report's photo as its
// picture list.
//
// The first appearance loads the list; once a report has been accepted
// (the form's update notification) every later appearance reloads it from
// page 1, so back from a detail without a report reloads nothing. The list
// ends its loading after every ask, answered, refused or declined. A
// reload's reply empties the rows first, so a failed pull leaves an empty
// list with its prompt; a failed later page keeps its rows and shows
// nothing. An empty reply shows "你还没有挂失过哦~" over a list without rows.
//
// Ownership: shared, owned by the navigation stack; it owns its list and
// its request, which refer to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class CardLossDAO;
class UIButton;

class CardLossListViewController : public TLSubViewController,
                                   public DAODelegate,
                                   public UITableViewDataSource,
                                   public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡挂失";
  static constexpr const char* kEmptyText = "你还没有挂失过哦~";
  static constexpr const char* kEmptyButton = "马上挂失";
  static constexpr const char* kAddId = "cardLoss.add";

  ~CardLossListViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void showCardLoss();
  bool needRefresh() const { return needRefresh_; }

  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView& table, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView& table) override;
  bool tableViewFetchMoreData(TLTableView& table) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<CardLossDAO>& cardLossDAO() const { return cardLossDAO_; }
  const std::shared_ptr<UIButton>& addButton() const { return addButton_; }
  // The base screen's empty-data view, while it shows.
  bool showsEmptyViewForTesting() const;

 private:
  void setupUI();
  void loadData();
  std::size_t rowCount() const;

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<CardLossDAO> cardLossDAO_;
  std::shared_ptr<UIButton> addButton_;
  bool needRefresh_ = false;
};
