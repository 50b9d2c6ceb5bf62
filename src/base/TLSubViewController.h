// TLSubViewController: the base of pushed screens. The tab bar hides when
// such a screen is about to appear and comes back when it is about to
// leave, both without animation; since the leaving screen asks first,
// between two pushed screens the bar ends hidden. Overrides call these
// first.
//
// Ownership: shared, like every controller; dissmisToCtr is held strongly
// (the payment flows hand it on from page to page). Thread: main.
#pragma once

#include <memory>

#include "base/TLViewController.h"

class TLSubViewController : public TLViewController {
 public:
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::shared_ptr<UIViewController>& dissmisToCtr() const { return dissmisToCtr_; }
  void setDissmisToCtr(std::shared_ptr<UIViewController> controller) {
    dissmisToCtr_ = std::move(controller);
  }

 private:
  std::shared_ptr<UIViewController> dissmisToCtr_;
};
