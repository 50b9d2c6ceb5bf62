// TLSubViewController: the base of pushed screens. The tab bar hides when
// such a screen is about to appear and comes back when it is about to
// leave, both without animation. Overrides call these first.
//
// Ownership: shared, like every controller. Thread: main.
#pragma once

#include "app/base/TLViewController.h"

class TLSubViewController : public TLViewController {
 public:
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};
