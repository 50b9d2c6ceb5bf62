/*
 * Pairs the controller's name with a lambda that makes a new shared controller on each call; no
 * instance is kept here.
 */
#include "schedule/ScheduleScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "schedule/ScheduleViewController.h"

namespace talvenor {

void registerScheduleScreens() {
  registerScreen<ScheduleViewController>(screen::kScheduleViewController,
                                         [] { return std::make_shared<ScheduleViewController>(); });
}

}  // namespace talvenor
