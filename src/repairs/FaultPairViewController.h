// FaultPairViewController: "宿舍报修", the logged-in user's repairs, ten
// at a time with pull-down and load-more, each with its newest step, under
// an advertisement (asked once; without one the list takes its place). The
// add button (and "马上报修" on an empty list) opens the form, a row the
// detail; every appearance reloads page 1, so a filed or cancelled repair
// shows on return.
//
// Ownership: shared; pushed by the home page or the push routing. It owns
// its list, its requests and its height cache; they refer to it weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ui/TLTableView.h"

class FaultPairDAO;
class GetAdviceListDAO;
class UIButton;
class UIImageView;

// What the list hears from the form.
class FaultPairSubmitViewDelegate {
 public:
  virtual ~FaultPairSubmitViewDelegate() = default;
  virtual void updateFaultPairList() {}
};

class FaultPairViewController : public TLSubViewController,
                                public UITableViewDataSource,
                                public TLTableViewDelegate,
                                public DAODelegate,
                                public FaultPairSubmitViewDelegate {
 public:
  static constexpr const char* kTitle = "宿舍报修";
  static constexpr const char* kAdvertCode = "repairAd";
  static constexpr const char* kEmptyText = "你还没有报修过哦~";
  static constexpr const char* kEmptyButton = "马上报修";
  static constexpr const char* kAddId = "repairs.add";
  static constexpr CGFloat kAdvertHeight = 50;

  ~FaultPairViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showPair();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<UIImageView>& advertView() const { return imgAd_; }
  const std::shared_ptr<FaultPairDAO>& faultPairDAO() const { return faultPairDAO_; }
  const std::shared_ptr<UIButton>& addButton() const { return addButton_; }

  // UITableViewDataSource
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& indexPath) override;
  // TLTableViewDelegate
  bool tableViewRefresh(TLTableView& table) override;
  bool tableViewFetchMoreData(TLTableView& table) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView& table,
                                                 const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(TLTableView& table, const NSIndexPath& indexPath) override;
  // DAODelegate
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void configureCell(UITableViewCell& cell, const NSIndexPath& indexPath);
  void loadData();

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<FaultPairDAO> faultPairDAO_;
  std::shared_ptr<GetAdviceListDAO> infoDao_;
  std::shared_ptr<UIImageView> imgAd_;
  std::shared_ptr<UIButton> addButton_;
};
