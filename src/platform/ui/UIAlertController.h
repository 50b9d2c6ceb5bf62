// UIAlertController: the phone's alert as a screen. A controller made with
// a title (optional), a message and actions, each with a title, a style
// (default or cancel) and a handler, and presented by a screen:
//
//   auto alert = UIAlertController::alertControllerWithTitle(
//       std::nullopt, "钱包余额不足，是否进行充值", UIAlertControllerStyle::Alert);
//   alert->addAction(UIAlertAction::actionWithTitle("否", UIAlertActionStyle::Cancel, nullptr));
//   screen.presentViewController(alert, true);
//
// It presents over the whole screen and leaves the presenter's view in
// place; its own view is clear and takes no touches. It draws with the
// alert overlay (a UIAlertView built from its actions: the cancel action
// left or at the bottom, the others in the order added), so tests and the
// UI driver answer it by button title like any alert
// (AlertOverlayView::tapButtonInFrontmostOverlayForTesting). A tap
// dismisses the controller, then runs the tapped action's handler once the
// dismissal has ended, so a handler may push or present at once. Only the
// alert style exists.
//
// Ownership: shared; kept by its presenter while presented; the overlay it
// shows holds it weakly; an action's handler is the caller's and should
// hold its screen weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIAlertView;

enum class UIAlertControllerStyle { Alert };
enum class UIAlertActionStyle { Default, Cancel };

class UIAlertAction {
 public:
  using Handler = std::function<void(UIAlertAction&)>;

  static std::shared_ptr<UIAlertAction> actionWithTitle(std::string title, UIAlertActionStyle style,
                                                        Handler handler);
  UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler);

  const std::string& title() const { return title_; }
  UIAlertActionStyle style() const { return style_; }
  // Runs the handler, if any.
  void perform();

 private:
  std::string title_;
  UIAlertActionStyle style_;
  Handler handler_;
};

class UIAlertController : public UIViewController {
 public:
  static std::shared_ptr<UIAlertController> alertControllerWithTitle(
      std::optional<std::string> title, std::string message, UIAlertControllerStyle style);
  UIAlertController(std::optional<std::string> title, std::string message,
                    UIAlertControllerStyle style);
  ~UIAlertController() override;

  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  const std::string& message() const { return message_; }
  // At most one cancel action: a second one is refused with a log line.
  void addAction(std::shared_ptr<UIAlertAction> action);
  const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The overlay that draws it while it is presented; none otherwise.
  const std::shared_ptr<UIAlertView>& overlayForTesting() const { return overlay_; }

 private:
  class OverlayDelegate;
  void overlayTapped(int buttonIndex);

  std::optional<std::string> alertTitle_;
  std::string message_;
  UIAlertControllerStyle style_;
  std::vector<std::shared_ptr<UIAlertAction>> actions_;
  std::shared_ptr<UIAlertView> overlay_;
  std::shared_ptr<OverlayDelegate> overlayDelegate_;
  // The overlay's button index of each action, by action.
  std::vector<int> buttonOfAction_;
  bool answered_ = false;
};
