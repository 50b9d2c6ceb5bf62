// TLViewController: the base of the application's screens. Its viewDidLoad
// gives the view the background "#f3f5f7" and a right swipe that goes back
// through the navigation controller (nothing happens outside one). The
// frame adds the top bar and the empty-data view to viewDidLoad later, so
// subclasses override it and call this one first.
//
// Ownership: shared, like every controller; the swipe's target is held
// weakly. Thread: main.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/UIViewController.h"

class UISwipeGestureRecognizer;

class TLViewController : public UIViewController {
 public:
  void viewDidLoad() override;

  // Pops this screen when it is inside a navigation controller.
  virtual void handleSwipeGesture(UISwipeGestureRecognizer& recognizer);

  // The success and failure boxes a screen shows after a request. The kit
  // draws them (it installs the presenter below; screens call the kit's
  // showLoadedSuccessView(screen, text), which comes here), so a screen may
  // override these to show something else.
  virtual void showLoadedSuccessView(const std::optional<std::string>& text);
  virtual void showLoadedFailedView(const std::optional<std::string>& text);
  // Run once a box has gone, if the screen still exists; screens override
  // them to leave or reload.
  virtual void dismissLoadedSuccessView() {}
  virtual void dismissLoadedFailedView() {}

  using LoadedBoxPresenter = std::function<void(
      TLViewController& screen, const std::optional<std::string>& text, bool success)>;
  static void setLoadedBoxPresenter(LoadedBoxPresenter presenter);
};
