#include "base/TLNavigationController.h"

// The platform offers no left-edge pop, which is what this stack wants:
// screens go back by their own right swipe. Nothing to switch off.
void TLNavigationController::viewDidLoad() {
  UINavigationController::viewDidLoad();
}
