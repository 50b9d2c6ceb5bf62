// RoomDetailViewController: the idle rooms of one teaching building on one
// day ("空教室查询"). Its head (RoomHeadView, the list's header, scrolling
// with the rows) steps the day and switches the tabs "上午", "下午",
// "晚间"; each row shows a room as used or idle per lesson period.
//
// It loads at every appearance, on each day step and on the prompt's
// retry; a tab switch only redraws, since one reply holds all three tabs,
// and leaves the prompt as the last reply set it. Row heights are read from
// the morning list, which a load empties at once while the other tabs still
// hold rows, so every index into the three lists is checked. Prompts: 0 no
// rooms, 1 a network error, else 2 (with "重新加载").
//
// Ownership: shared; pushed by the building list, owned by the navigation
// stack. It owns its list, head and request object; they refer to it
// weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "campus/RoomHeadView.h"
#include "net/TLBaseDAO.h"
#include "ui/TLTableView.h"

class IdleRoomModel;
class RoomDAO;
class RoomModel;

class RoomDetailViewController : public TLSubViewController,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate,
                                 public DAODelegate,
                                 public RoomHeadViewDelegate {
 public:
  static constexpr const char* kTitle = "空教室查询";

  RoomDetailViewController();
  ~RoomDetailViewController() override;

  const std::shared_ptr<RoomModel>& model() const { return model_; }
  // Keeps a building; none is ignored.
  void setModel(const std::shared_ptr<RoomModel>& model);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadData();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<RoomHeadView>& headView() const { return headView_; }
  const std::shared_ptr<RoomDAO>& roomDAO() const { return roomDAO_; }

  int numberOfSectionsInTableView(UITableView&) override;
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;

  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int) override { return 0; }
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  void didSegmentedViewTapped() override;
  void changeDate(const std::string& selectedDate) override;

 private:
  // The row of the selected tab's list; none past its end.
  std::shared_ptr<IdleRoomModel> rowOfSelectedTab(int row) const;
  std::size_t selectedTabCount() const;

  std::shared_ptr<RoomModel> model_;
  std::shared_ptr<RoomHeadView> headView_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<RoomDAO> roomDAO_;
};
