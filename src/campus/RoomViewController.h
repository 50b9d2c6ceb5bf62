// RoomViewController: "空教室查询", the teaching buildings of the user's
// school with their room counts; a building opens its day screen
// (RoomDetailViewController). Pushed by the home grid's "空教室" (after a
// login) and by the push key "getSchoolInfo".
//
// Whenever it appears without buildings it plays its pull-down refresh by
// itself; a screen showing buildings asks nothing when it comes back. A
// load empties the list before the request, so a tap during a refresh may
// hit a row the list no longer holds: nothing happens then. Without a user
// to ask for, the load ends at once with the load-failed prompt, whose
// retry tries again. Prompts: 6 for a lookup the server has not opened, 1
// a network error, else 2 (with "重新加载"); a good reply without buildings
// shows 0.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its list and its request object; both refer to it weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ui/TLTableView.h"

class DistrictDAO;

class RoomViewController : public TLSubViewController,
                           public UITableViewDataSource,
                           public TLTableViewDelegate,
                           public DAODelegate {
 public:
  static constexpr const char* kTitle = "空教室查询";
  static constexpr const char* kLocation = "classroom_schoolInfo$value$";

  RoomViewController();
  ~RoomViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void loadData();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<DistrictDAO>& schoolInfoDAO() const { return schoolInfoDAO_; }

  int numberOfSectionsInTableView(UITableView&) override;
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;

  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  std::size_t buildingCount() const;

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<DistrictDAO> schoolInfoDAO_;
};
