// ScheduleListViewController: the course list of one free timetable slot
// ("课程表选课"), opened from the slot's add icon with the slot record, whose
// selectedDayWeek and section are the list's weekday and period filters.
// Until the list itself is built this screen keeps the record and shows its
// title.
//
// Ownership: shared; pushed on a navigation controller, which owns it.
// Thread: main.
#pragma once

#include <memory>

#include "app/base/TLSubViewController.h"

class ScheduleItemModel;

class ScheduleListViewController : public TLSubViewController {
 public:
  static constexpr const char* kTitle = "课程表选课";

  static std::shared_ptr<ScheduleListViewController> initWithModel(
      std::shared_ptr<ScheduleItemModel> slot);

  const std::shared_ptr<ScheduleItemModel>& model() const { return model_; }

  void viewDidLoad() override;

 private:
  std::shared_ptr<ScheduleItemModel> model_;
};
