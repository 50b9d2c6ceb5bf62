/*
 * Runs the platform's own load step, then keeps the view from extending under the screen's edges;
 * everything else is forwarded.
 */
#include "base/BaseViewController.h"

BaseViewController::BaseViewController(std::string nibName, const NSBundle* nibBundle)
    : UIViewController(std::move(nibName), nibBundle) {}

void BaseViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  setEdgesForExtendedLayout(UIRectEdge::None);
}

void BaseViewController::didReceiveMemoryWarning() {
  UIViewController::didReceiveMemoryWarning();
}
