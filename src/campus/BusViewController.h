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
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ui/TLTableView.h"

class BusDAO;

class BusViewController : public TLSubViewController,
                          public UITableViewDataSource,
                          public TLTableViewDelegate,
                          public DAODelegate {
 public:
  static constexpr const char* kTitle = "校园班车";
  static constexpr const char* kDetailTitle = "班车详情";

  BusViewController();
  ~BusViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void loadData();

  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<BusDAO>& busDAO() const { return busDAO_; }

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
  std::size_t noticeCount() const;

  std::shared_ptr<TLTableView> listView_;
  std::shared_ptr<BusDAO> busDAO_;
};
