// ScheduleListViewController: the course list ("课程表选课"), opened from a
// free timetable slot's add icon with the slot record, whose weekday and
// period are its filters. It lists the courses of the chosen term that meet
// in that slot and in the stored week, ten at a time (pull down for page 1,
// more at the end), narrowed by the stored search text while the request
// has no name of its own. Each row joins or quits its course; a tap opens
// the course detail. The header changes the term through the term chooser
// ("更改学期"); a chosen term is stored, and the timetable follows it.
//
// A join or quit says how it went in the success or failure box and then
// asks page 1 again; a success marks the timetable and this list for one
// reload. Failures leave the reload flags as they were, so a reload owed by
// an earlier success is not lost. The term reply marks both for a reload.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its four requests, header, list and chooser; they refer to it
// weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "schedule/ScheduleItemCell.h"
#include "schedule/ScheduleListHeadView.h"
#include "schedule/ScheduleWeekView.h"
#include "ui/TLTableView.h"

class CancelScheduleDAO;
class ScheduleItemModel;
class ScheduleListDAO;
class SchoolTermDAO;
class SelectScheduleDAO;

class ScheduleListViewController : public TLSubViewController,
                                   public UITableViewDataSource,
                                   public TLTableViewDelegate,
                                   public DAODelegate,
                                   public ScheduleItemCellDelegate,
                                   public ScheduleListHeadViewDelegate,
                                   public ScheduleWeekViewDelegate {
 public:
  static constexpr const char* kTitle = "课程表选课";
  static constexpr const char* kJoinedText = "课程添加成功！";
  static constexpr const char* kJoinFailedText = "课程添加失败！";
  static constexpr const char* kQuitText = "课程退出成功！";
  static constexpr const char* kQuitFailedText = "课程退出失败！";

  static std::shared_ptr<ScheduleListViewController> initWithModel(
      std::shared_ptr<ScheduleItemModel> slot);
  ScheduleListViewController();
  ~ScheduleListViewController() override;

  const std::shared_ptr<ScheduleItemModel>& model() const { return model_; }
  const std::shared_ptr<ScheduleListHeadView>& headView() const { return scheduleHeadView_; }
  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<ScheduleWeekView>& weekView() const { return weekView_; }
  const std::shared_ptr<ScheduleListDAO>& scheduleListDAO() const { return scheduleListDAO_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadData();
  void loadTermData();

  // --- the list ---
  int numberOfSectionsInTableView(UITableView&) override { return 1; }
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;

  // --- reports ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void addSchedule(const std::shared_ptr<ScheduleItemModel>& course) override;
  void selectWeeksInSchedule() override;
  void searchScheduleListByKey(const std::string& text) override;
  void searchScheduleKayClear() override;
  void selectCurrentWeek(std::int64_t index) override;
  void dismissLoadedSuccessView() override;
  void dismissLoadedFailedView() override;

 private:
  void setupUI();
  // The chooser lists the terms, and the stored one becomes the header's.
  void showTerms();
  bool isChoice(const TLBaseDAO& dao) const;

  std::shared_ptr<ScheduleItemModel> model_;
  std::shared_ptr<TLTableView> listView_;
  std::shared_ptr<ScheduleListDAO> scheduleListDAO_;
  std::shared_ptr<SelectScheduleDAO> selectedDAO_;
  std::shared_ptr<CancelScheduleDAO> cancelDAO_;
  std::shared_ptr<ScheduleListHeadView> scheduleHeadView_;
  std::shared_ptr<ScheduleWeekView> weekView_;
  std::shared_ptr<SchoolTermDAO> scheduleTermDAO_;
};
