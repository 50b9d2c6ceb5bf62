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
#include <string>

#include "campus/CampusListViewController.h"
#include "campus/DistrictDAO.h"
#include "campus/RoomCell.h"

class RoomModel;

class RoomViewController : public CampusListViewController<DistrictDAO, RoomCell, RoomModel> {
 public:
  static constexpr const char* kTitle = "空教室查询";
  static constexpr const char* kLocation = "classroom_schoolInfo$value$";
  static constexpr const char* kAlertTitle = "^_^温馨提示:";
  static constexpr const char* kAlertButton = "确定";

  RoomViewController();
  ~RoomViewController() override;

  void loadData() override;
  // A note with `message` under "^_^温馨提示:" and the one button "确定".
  void showAlert(const std::string& message);

  // The building request, made at the first load.
  const std::shared_ptr<DistrictDAO>& schoolInfoDAO() const { return dao(); }

 private:
  void openRow(const std::shared_ptr<RoomModel>& building) override;
};
