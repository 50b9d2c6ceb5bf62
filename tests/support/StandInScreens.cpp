#include "support/StandInScreens.h"

#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"

namespace standin {

void TLStandInScreen::madeFromNib(std::string nibName, std::string bundleName) {
  initialiser_ = "initWithNibName:bundle:";
  nibName_ = std::move(nibName);
  bundleName_ = std::move(bundleName);
}

void TLStandInSubScreen::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // Titles set before the view loads are lost by the base, so the stand-in
  // shows its title only now, as the real screens do.
  setTitle(standInTitle());
}

void TLStandInTabRoot::viewDidLoad() {
  TLViewController::viewDidLoad();
  // A tab root is the bottom of its stack: nothing to go back to.
  if (const auto& bar = navBar()) bar->setLeftView(nullptr);
  setTitle(standInTitle());
}

}  // namespace standin

namespace talvenor {

void registerStandInScreens() {
  registerPlain<standin::HomePageViewController>(talvenor::screen::kHomePageViewController);
}

}  // namespace talvenor
