#include "base/TLNavigationController.h"

// The platform offers no left-edge pop, which is what this stack wants:
// screens go back by their own right swipe. Nothing to switch off.
void TLNavigationController::viewDidLoad() {
  UINavigationController::viewDidLoad();
}

bool TLNavigationController::shouldAutorotate() const {
  const auto top = topViewController();
  return top && top->shouldAutorotate();
}

UIInterfaceOrientationMask TLNavigationController::supportedInterfaceOrientations() const {
  const auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : 0;
}

bool TLNavigationController::shouldAutorotateToInterfaceOrientation(
    UIInterfaceOrientation orientation) const {
  const auto top = topViewController();
  return top && top->shouldAutorotateToInterfaceOrientation(orientation);
}
