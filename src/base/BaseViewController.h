// BaseViewController: a plain screen base made from an interface file and
// bundle, which it passes on unchanged; its view reaches under no edge of
// the screen. Nothing in the app derives from it or makes one: the screens
// derive from TLViewController.
//
// Ownership: shared, owned by whoever would show it. Thread: main.
#pragma once

#include <string>

#include "platform/ui/UIViewController.h"

class BaseViewController : public UIViewController {
 public:
  BaseViewController(std::string nibName, const NSBundle* nibBundle);

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;
};
