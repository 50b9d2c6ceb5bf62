#include "schedule/ScheduleListViewController.h"

std::shared_ptr<ScheduleListViewController> ScheduleListViewController::initWithModel(
    std::shared_ptr<ScheduleItemModel> slot) {
  auto screen = std::make_shared<ScheduleListViewController>();
  screen->model_ = std::move(slot);
  return screen;
}

void ScheduleListViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
}
