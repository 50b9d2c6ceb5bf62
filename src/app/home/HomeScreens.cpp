#include "app/home/HomeScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "app/home/HomePageViewController.h"

namespace talvenor {

void registerHomeScreens() {
  registerScreen<HomePageViewController>(talvenor::screen::kHomePageViewController,
                                         [] { return std::make_shared<HomePageViewController>(); });
}

}  // namespace talvenor
