// BusViewController: "校园班车", the campus bus notices ten to a page,
// sorted by number, pushed by the home grid's "校园班车" (after a login) and
// by the push key "getBusList". Whenever it appears without notices it
// plays its pull-down refresh by itself; a refresh keeps the old pages on
// screen until its reply; further pages load at the end of the list. A
// tap opens the notice in the web page screen under "班车详情": its picture
// full size when it has a "detailUrl", else its HTML scaled to fit.
// Prompts: 0 no notices, 1 a network error, else 2 (with "重新加载");
// every failure, a refused later page too, ends the list's loading.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its list and its request object; both refer to it weakly.
// Thread: main.
#pragma once

#include <memory>

#include "campus/BusCell.h"
#include "campus/BusDAO.h"
#include "campus/BusModel.h"
#include "campus/CampusListViewController.h"

class BusViewController : public CampusListViewController<BusDAO, BusCell, BusModel> {
 public:
  static constexpr const char* kTitle = "校园班车";
  static constexpr const char* kDetailTitle = "班车详情";

  BusViewController();
  ~BusViewController() override;

  void loadData() override;

  // The notice list, made with the view, and its request, made at the
  // first load.
  const std::shared_ptr<TLTableView>& listView() const { return tableView(); }
  const std::shared_ptr<BusDAO>& busDAO() const { return dao(); }

 private:
  // Its own list: opaque, with its scroll indicator, of a fixed size.
  std::shared_ptr<TLTableView> makeList() override;
  void openRow(const std::shared_ptr<BusModel>& notice) override;
};
