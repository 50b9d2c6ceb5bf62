// ScheduleDetailViewController: one course ("课程表详情"): name, teacher,
// classroom, weekdays and periods, weeks, and one button that joins ("添加")
// or quits ("退出课程") the course. The timetable and the course list push it
// with the course record, which the screen never changes. A success marks
// the timetable and the course list for one reload each and pops the screen
// when its box has gone; a failure says so in the failure box and leaves
// both reload flags as they were, so a reload owed by an earlier success is
// not lost. The server's words are not shown.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its two requests (made on first use), which refer to it weakly; a
// reply after it has gone is dropped. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"

class CancelScheduleDAO;
class DetailItemView;
class ScheduleItemModel;
class SelectScheduleDAO;
class UIButton;
class UIScrollView;

class ScheduleDetailViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "课程表详情";
  static constexpr const char* kJoinTitle = "添加";
  static constexpr const char* kQuitTitle = "退出课程";
  static constexpr const char* kJoinedText = "添加成功！";
  static constexpr const char* kJoinFailedText = "添加失败！";
  static constexpr const char* kQuitText = "课程退出成功！";
  static constexpr const char* kQuitFailedText = "课程退出失败！";
  static constexpr const char* kSubmitId = "scheduleDetail.submit";

  ScheduleDetailViewController();
  ~ScheduleDetailViewController() override;

  const std::shared_ptr<ScheduleItemModel>& model() const { return model_; }
  void setModel(std::shared_ptr<ScheduleItemModel> model) { model_ = std::move(model); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadData();
  void submitAction();

  const std::shared_ptr<DetailItemView>& nameView() const { return nameView_; }
  const std::shared_ptr<DetailItemView>& sectionView() const { return sectionView_; }
  const std::shared_ptr<UIButton>& submitBtn() const { return submitBtn_; }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void dismissLoadedSuccessView() override;

 private:
  void setupUI();
  bool quitting(const TLBaseDAO& dao) const;

  std::shared_ptr<ScheduleItemModel> model_;
  std::shared_ptr<UIScrollView> scrollView_;
  std::shared_ptr<DetailItemView> nameView_, teacherView_, addrView_, sectionView_, weekdayView_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<SelectScheduleDAO> selectedDAO_;
  std::shared_ptr<CancelScheduleDAO> cancelDAO_;
};
