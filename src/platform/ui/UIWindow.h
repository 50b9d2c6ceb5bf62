// UIWindow: the root of a view tree on the screen, and the place touches
// enter it.
//
// A window starts hidden; makeKeyAndVisible() shows it and makes it the
// application's key window. The desktop window and the UI driver feed
// touches through sendTouch(): a touch is hit-tested where it comes down,
// its gesture recognizers (on the hit view and its ancestors) see it first,
// then the hit view's touches* functions, which pass it up the responder
// chain. Each call runs as one run-loop event, so undo grouping and event
// observers see input as they see any other event.
//
// changeCount() grows with every visible change in the tree, so the renderer
// knows when to draw again.
//
// The root view controller slot is typed with the controller class, which
// the controller layer defines; that layer also installs the function that
// puts a controller's view into the window (setRootViewControllerInstaller).
//
// Ownership: shared; whoever shows a window keeps it (the app delegate); the
// application refers to its windows weakly. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

class UIViewController;

class UIWindow : public UIView {
 public:
  // A window the size of the main screen.
  explicit UIWindow(Key key);
  UIWindow(Key key, const CGRect& frame);
  ~UIWindow() override;

  std::shared_ptr<UIViewController> rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<UIViewController> controller);
  // Called after the slot changes, with the controller it held before; the
  // controller layer sets it to swap the controllers' views.
  using RootViewControllerInstaller =
      std::function<void(UIWindow& window, const std::shared_ptr<UIViewController>& previous)>;
  static void setRootViewControllerInstaller(RootViewControllerInstaller installer);
  // The hook now set, so a test that sets its own can put it back.
  static const RootViewControllerInstaller& rootViewControllerInstallerForTesting();

  void makeKeyAndVisible();
  void makeKeyWindow();
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }
  void setHidden(bool hidden) override;

  // The first responder if it lives in this window.
  std::shared_ptr<UIResponder> firstResponder() const;

  // One change of one finger at `point` (window coordinates). `finger` tells
  // fingers apart for multi-touch gestures.
  void sendTouch(UITouchPhase phase, CGPoint point, int finger = 0);
  // Fingers currently down.
  std::size_t activeTouchCountForTesting() const;

  std::uint64_t changeCount() const { return changeCount_; }

  // The application.
  std::shared_ptr<UIResponder> nextResponder() const override;

 private:
  friend class UIView;
  friend class UIGestureRecognizer;
  struct Tracking;

  void deliverTouch(UITouchPhase phase, CGPoint point, int finger);
  bool gestureRecognizerMayBegin(UIGestureRecognizer& recognizer);
  void gestureRecognizerDidBegin(UIGestureRecognizer& recognizer);

  std::shared_ptr<UIViewController> rootViewController_;
  double windowLevel_ = 0;
  std::uint64_t changeCount_ = 0;
  std::unique_ptr<Tracking> tracking_;
};
