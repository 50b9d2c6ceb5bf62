// UITabBarController: one child controller per tab, the selected one's
// view filling the tab bar controller's view (or the part of it a subclass
// names with contentFrame()).
//
// The platform's tab bar is never drawn and takes no room: the app draws
// its own and selects tabs through setSelectedIndex(). Each tab keeps its own controllers (a
// navigation stack stays as it was while another tab shows). A tab switch on screen sends the
// outgoing tab willDisappear, the incoming willAppear, then didDisappear and didAppear, without
// animation.
//
// Ownership: shared; it owns its tabs' controllers. Thread: main.
#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIViewController.h"

class UITabBarController : public UIViewController {
 public:
  UITabBarController();
  ~UITabBarController() override;

  const Controllers& viewControllers() const { return tabs_; }
  // Keeps the selected controller when it is still among them, else the
  // selected index as far as the new list reaches.
  void setViewControllers(Controllers controllers, bool animated = false);

  // -1 while there are no tabs.
  int selectedIndex() const { return selectedIndex_; }
  // Out-of-range indexes are ignored.
  void setSelectedIndex(int index);
  std::shared_ptr<UIViewController> selectedViewController() const;

  // The default view, holding the shown controller's view.
  void loadView() override;

 protected:
  // Where the shown tab's view lies in this controller's view, set each time
  // a tab is shown: the whole view here.
  virtual CGRect contentFrame();

 private:
  void showTab(const std::shared_ptr<UIViewController>& previous);

  Controllers tabs_;
  int selectedIndex_ = -1;
};
