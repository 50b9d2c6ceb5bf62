// UINavigationController: a stack of controllers, the top one's view
// filling the navigation controller's view.
//
// The platform's navigation bar is never drawn and takes no room (the app
// draws its own); setNavigationBarHidden() is only remembered. The
// edge-swipe pop is not offered. Push and pop are animated over
// kPushPopDuration on the run loop's clock; the stack (viewControllers())
// changes at once, the popped controllers leave their parent when the
// transition ends. A push, pop or setViewControllers asked while a
// transition runs brings that one to its end first, then runs. The
// delegate hears willShow before and didShow after each change of top;
// the optional completion runs after didShow.
//
// Ownership: shared; it owns the controllers on its stack; the delegate is
// held weakly. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIViewController.h"

class UINavigationControllerDelegate {
 public:
  virtual ~UINavigationControllerDelegate() = default;
  virtual void willShowViewController(UINavigationController&, UIViewController&,
                                      bool /*animated*/) {}
  virtual void didShowViewController(UINavigationController&, UIViewController&,
                                     bool /*animated*/) {}
};

class UINavigationController : public UIViewController {
 public:
  static constexpr double kPushPopDuration = 0.3;

  // The phone's initWithRootViewController:, for this class or a subclass.
  template <class Navigation = UINavigationController>
  static std::shared_ptr<Navigation> initWithRootViewController(
      const std::shared_ptr<UIViewController>& root) {
    auto navigation = std::make_shared<Navigation>();
    navigation->setViewControllers({root}, false);
    return navigation;
  }

  UINavigationController();
  ~UINavigationController() override;

  // Bottom first.
  const Controllers& viewControllers() const { return stack_; }
  void setViewControllers(Controllers controllers, bool animated, Completion completion = nullptr);
  std::shared_ptr<UIViewController> topViewController() const;

  // Refused (with a log line) for a controller that already has a parent.
  void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                          Completion completion = nullptr);
  // Null when only the root is left.
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated,
                                                              Completion completion = nullptr);
  // The popped controllers, bottom first; none when `controller` is not on
  // the stack or already on top.
  Controllers popToViewController(const std::shared_ptr<UIViewController>& controller,
                                  bool animated, Completion completion = nullptr);
  Controllers popToRootViewControllerAnimated(bool animated, Completion completion = nullptr);

  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  std::shared_ptr<UINavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UINavigationControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // The default view, holding the shown controller's view.
  void loadView() override;

 private:
  // The stack already holds its new content; `leaving` were taken off it,
  // `arriving` were put on it. Swaps the top's view, with the callbacks
  // when on screen.
  void showNewTop(const std::shared_ptr<UIViewController>& oldTop, Controllers leaving,
                  Controllers arriving, bool animated, bool forward, Completion completion);

  Controllers stack_;
  bool navigationBarHidden_ = false;
  std::weak_ptr<UINavigationControllerDelegate> delegate_;
};
