// CampusListViewController: what the bus notices ("校园班车") and the
// idle-room buildings ("空教室查询") share: a pushed screen around one list
// of one request's rows, a `Cell` showing each row's `Model`. The list is
// made with the view and plays its pull-down refresh by itself whenever the
// screen appears without rows; a refresh loads again, the end of the list
// asks the request's next page, and every answer ends the list's loading:
// the rows with "no data" when there are none, or after a failure the
// prompt of the first of the screen's failure keys that is set (else 2, with
// "重新加载"). A tap on a row the request still holds opens it; a refresh
// empties the rows before its reply while the old ones still show, so a tap
// may find none. The subclass sends the load and opens a row.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its list and its request object; both refer to it weakly.
// Thread: main.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "campus/CampusRows.h"
#include "net/TLBaseDAO.h"
#include "platform/graphics/UIColor.h"
#include "ui/TLTableView.h"

template <class DAO, class Cell, class Model>
class CampusListViewController : public TLSubViewController,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate,
                                 public DAODelegate {
 public:
  void viewDidLoad() override {
    TLSubViewController::viewDidLoad();
    setTitle(look_.title);
    tableView_ = makeList();
    tableView_->template registerClass<Cell>(Cell::kIdentifier);
    tableView_->setDataSource(weakSelf<CampusListViewController>());
    tableView_->setActionDelegate(weakSelf<CampusListViewController>());
    view()->addSubview(tableView_);
  }
  void viewDidAppear(bool animated) override {
    TLSubViewController::viewDidAppear(animated);
    if (rowCount() == 0) tableView_->pullingDowntoRefresh();
  }
  virtual void loadData() = 0;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<DAO>& dao() const { return dao_; }

  int numberOfSectionsInTableView(UITableView&) override { return 1; }
  int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(rowCount()); }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<Cell>(
        table.dequeueReusableCellWithIdentifier(Cell::kIdentifier, path));
    if (!cell) return cell;
    const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
    cell->setBackgroundColor(UIColor::clearColor());
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The building row spells its flag as its design does.
    if constexpr (requires { cell->setIsFirtRow(true); }) {
      cell->setIsFirtRow(path.row() == 0);
    } else {
      cell->setIsFirstRow(path.row() == 0);
    }
    cell->setIsLastRow(row + 1 == rowCount());
    cell->setAccessibilityIdentifier(look_.rowName + std::to_string(path.row()));
    if (auto model = rowModel(path.row())) cell->setModel(model);
    return cell;
  }

  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath& path) override {
    const bool held = path.row() >= 0 && static_cast<std::size_t>(path.row()) < rowCount();
    return held ? Cell::cellHeight() : 0;
  }
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override {
    if (auto model = rowModel(path.row())) openRow(model);
  }
  bool tableViewRefresh(TLTableView&) override {
    loadData();
    return true;
  }
  bool tableViewFetchMoreData(TLTableView&) override {
    if (!dao_) return false;
    dao_->fetchMoreData();
    return true;
  }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) override {
    if (&dao != dao_.get()) return;
    campus::listDidFinish(*tableView_, rowCount(), dao_->hasMore());
  }
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override {
    if (&dao != dao_.get()) return;
    campus::listDidFail(*tableView_, campus::promptTypeFor(userInfo, look_.failures));
  }

 protected:
  struct Look {
    const char* title;
    // A row's accessibility identifier: this, then the row's number.
    std::string rowName;
    // The failure keys, checked in order (see campus::promptTypeFor).
    std::vector<campus::PromptKey> failures;
  };
  explicit CampusListViewController(Look look) : look_(std::move(look)) {}

  // The list; its cells are registered and its data source and delegate set
  // by the screen.
  virtual std::shared_ptr<TLTableView> makeList() { return campus::makeListView(true); }
  virtual void openRow(const std::shared_ptr<Model>& model) = 0;

  // The request, made at the first call with this screen as its delegate.
  DAO& request() {
    if (!dao_) {
      dao_ = std::make_shared<DAO>();
      dao_->setDelegate(weakSelf<CampusListViewController>());
    }
    return *dao_;
  }

 private:
  std::size_t rowCount() const { return dao_ ? dao_->dataArr().size() : 0; }
  // None for a row the request no longer holds.
  std::shared_ptr<Model> rowModel(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rowCount()) return nullptr;
    return std::dynamic_pointer_cast<Model>(dao_->dataArr()[static_cast<std::size_t>(row)]);
  }

  Look look_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<DAO> dao_;
};
