// FoundViewController: the discovery tab's root ("发现"). It lists the nine
// built-in service groups (filled at the first appearance's automatic
// pull-down, kept after); each row shows "添加" while its group is not on
// the home grid, else the hint "左滑删除". "添加" stores the group on the
// grid; a left swipe on a row whose group is on the grid reveals
// "从首页删除", whose tap asks "确定要从首页移除吗？" and "移除" takes
// the entry off. Groups and entries are matched by name. A tap on a row
// does nothing. The server's list of groups (loadData) is kept but nothing
// calls it.
//
// The list never switches into editing mode: a swipe reveals one row's
// button, and a cancelled swipe leaves every row swipeable.
//
// Ownership: shared; the tab's navigation controller owns it for the life
// of the application. It owns its list and request object; the list, the
// cells, the request and the sheet refer to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "app/home/GroupCell.h"
#include "base/TLViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/TLTableView.h"

class FoundDAO;
class GroupModel;

class FoundViewController : public TLViewController,
                            public UITableViewDataSource,
                            public TLTableViewDelegate,
                            public DAODelegate,
                            public GroupCellDelegate,
                            public UIActionSheetDelegate {
 public:
  static constexpr const char* kAddedText = "已添加到首页啦";
  static constexpr const char* kDeleteTitle = "从首页删除";
  static constexpr const char* kSheetTitle = "确定要从首页移除吗？";
  static constexpr const char* kSheetCancel = "取消";
  static constexpr const char* kSheetRemove = "移除";
  static constexpr const char* kRemovedPlaceholder = "user_head_placehold.png";

  FoundViewController();
  ~FoundViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void setupUI();
  void loadlocalData();
  // The server's groups; nothing calls it.
  void loadData();
  bool checkCanAdd(const GroupModel& group) const;
  bool checkCanDelete(const GroupModel& group) const;

  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<FoundDAO>& foundDAO() const { return foundDAO_; }

  int numberOfSectionsInTableView(UITableView&) override;
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  bool canEditRowAtIndexPath(UITableView&, const NSIndexPath& path) override;
  void commitEditingStyle(UITableView&, UITableViewCellEditingStyle style,
                          const NSIndexPath& path) override;

  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) override {}
  bool tableViewRefresh(TLTableView&) override;
  std::optional<UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(
      TLTableView&, const NSIndexPath&) override;
  std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
      TLTableView&, const NSIndexPath&) override;

  void addBtnTapped(const std::shared_ptr<GroupModel>& group) override;
  void clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void makeDAO();
  std::shared_ptr<GroupModel> groupAt(int row) const;

  std::shared_ptr<TLTableView> listView_;
  std::shared_ptr<FoundDAO> foundDAO_;
};
