// TLViewController: the base of the application's screens. Its viewDidLoad
// gives the view the background "#f3f5f7" and a right swipe that goes back
// through the navigation controller (nothing happens outside one). The
// frame adds the top bar and the empty-data view to viewDidLoad later, so
// subclasses override it and call this one first.
//
// Ownership: shared, like every controller; the swipe's target is held
// weakly. Thread: main.
#pragma once

#include "platform/ui/UIViewController.h"

class UISwipeGestureRecognizer;

class TLViewController : public UIViewController {
 public:
  void viewDidLoad() override;

  // Pops this screen when it is inside a navigation controller.
  virtual void handleSwipeGesture(UISwipeGestureRecognizer& recognizer);
};
