// TLNavigationController: every stack of screens in the app. Screens draw
// their own bars, so whoever makes one hides the platform's bar at once
// (setNavigationBarHidden(true)); going back by swipe is the screens' own
// right swipe, so the left-edge pop stays off. Rotation questions go to
// the top screen; an empty stack answers no rotation and no orientation.
//
// Make it with UINavigationController::initWithRootViewController<
// TLNavigationController>(root). Ownership: shared, owns its stack.
// Thread: main.
#pragma once

#include "platform/ui/UINavigationController.h"

class TLNavigationController : public UINavigationController {
 public:
  void viewDidLoad() override;

  bool shouldAutorotate() const override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const override;
};
