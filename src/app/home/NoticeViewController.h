// NoticeViewController: the notice list ("公告"), pushed by the home grid's
// "公告" and by the push key "note". The first appearance pulls down by
// itself; rows are 80 points, ten notices to a page, further pages at the
// end of the list. A tap opens the notice in the web page screen under
// "公告详情". The screen keeps its notices while it lives: coming back from
// an opened notice does not reload. The list's prompt tells no data, a
// network error, or a failed load (with its reload button).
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

class NoticeDAO;

class NoticeViewController : public TLSubViewController,
                             public UITableViewDataSource,
                             public TLTableViewDelegate,
                             public DAODelegate {
 public:
  static constexpr const char* kTitle = "公告";
  static constexpr const char* kDetailTitle = "公告详情";
  static constexpr CGFloat kRowHeight = 80;

  NoticeViewController();
  ~NoticeViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void setupUI();
  void loadData();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<NoticeDAO>& noticeDAO() const { return noticeDAO_; }

  int numberOfSectionsInTableView(UITableView&) override;
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;

  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  std::size_t noticeCount() const;

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<NoticeDAO> noticeDAO_;
};
