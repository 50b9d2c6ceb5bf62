/*
 * Shows an alert by presenting a clear controller and drawing through a UIAlertView. When the
 * controller is about to appear, it turns its actions into button titles and records which button
 * stands for which action. A tap comes back through OverlayDelegate to overlayTapped, which looks
 * the action up, dismisses the controller and then runs the handler. If the controller goes away
 * untapped, viewWillDisappear takes the overlay down instead. The answered_ flag and the overlay_
 * pointer keep these two endings apart.
 */
#include "platform/ui/UIAlertController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIAlertView.h"

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(std::string title,
                                                              UIAlertActionStyle style,
                                                              Handler handler) {
  return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
}

UIAlertAction::UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

void UIAlertAction::perform() {
  // A null handler is allowed: the button then just closes the alert.
  if (handler_) handler_(*this);
}

// Hears the overlay for its controller, which it holds weakly: the overlay
// may outlive a controller that was dismissed by the program.
class UIAlertController::OverlayDelegate : public UIAlertViewDelegate {
 public:
  explicit OverlayDelegate(std::weak_ptr<UIAlertController> owner) : owner_(std::move(owner)) {}
  void clickedButtonAtIndex(UIAlertView&, int buttonIndex) override {
    // The locked pointer also keeps the controller alive until overlayTapped returns.
    if (auto owner = owner_.lock()) owner->overlayTapped(buttonIndex);
  }

 private:
  std::weak_ptr<UIAlertController> owner_;
};

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(
    std::optional<std::string> title, std::string message, UIAlertControllerStyle style) {
  return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
}

UIAlertController::UIAlertController(std::optional<std::string> title, std::string message,
                                     UIAlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
  setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
}

UIAlertController::~UIAlertController() = default;

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action) {
  if (!action) return;
  // Only cancel actions are checked against the list; default ones may repeat freely.
  const bool secondCancel = action->style() == UIAlertActionStyle::Cancel &&
                            std::any_of(actions_.begin(), actions_.end(), [](const auto& a) {
                              return a->style() == UIAlertActionStyle::Cancel;
                            });
  if (secondCancel) {
    platform::log("UIAlertController: refused a second cancel action \"" + action->title() + "\"");
    return;
  }
  actions_.push_back(std::move(action));
}

void UIAlertController::loadView() {
  UIViewController::loadView();
  // The overlay draws the alert and takes the touches; this view only holds
  // the controller's place among the presented screens.
  view()->setBackgroundColor(UIColor::clearColor());
  view()->setUserInteractionEnabled(false);
}

void UIAlertController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Appearing again must not put up a second overlay, nor ask again once answered.
  if (overlay_ || answered_) return;
  std::string cancelTitle;
  std::vector<std::string> others;
  buttonOfAction_.assign(actions_.size(), -1);
  const auto cancel = std::find_if(actions_.begin(), actions_.end(), [](const auto& a) {
    return a->style() == UIAlertActionStyle::Cancel;
  });
  // The overlay numbers its buttons as the phone's alert view does: the
  // cancel button 0, the others after it.
  const int firstOther = cancel != actions_.end() ? 1 : 0;
  if (cancel != actions_.end()) {
    cancelTitle = (*cancel)->title();
    buttonOfAction_[static_cast<std::size_t>(cancel - actions_.begin())] = 0;
  }
  // Default, Cancel, Default gives buttonOfAction_ the values 1, 0, 2: the cancel action was set
  // to 0 above, and the others count up from firstOther in the order added.
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i]->style() == UIAlertActionStyle::Cancel) continue;
    buttonOfAction_[i] = firstOther + static_cast<int>(others.size());
    others.push_back(actions_[i]->title());
  }
  // The member keeps the delegate alive, since the alert view holds it only weakly.
  overlayDelegate_ = std::make_shared<OverlayDelegate>(weakSelf<UIAlertController>());
  overlay_ = UIView::make<UIAlertView>(alertTitle_.value_or(""), message_, overlayDelegate_,
                                       cancelTitle, others);
  overlay_->show();
}

void UIAlertController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  // Dismissed by the program: the overlay goes too, no action is taken.
  if (auto overlay = std::exchange(overlay_, nullptr); overlay && overlay->isVisible()) {
    overlay->dismissWithClickedButtonIndex(overlay->cancelButtonIndex(), false);
  }
}

void UIAlertController::overlayTapped(int buttonIndex) {
  // Only the first tap counts; the flag also stops viewWillAppear from building a new overlay.
  if (answered_) return;
  answered_ = true;
  // Let go before the dismissal below, so that viewWillDisappear finds no overlay to close.
  overlay_.reset();
  std::shared_ptr<UIAlertAction> action;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (buttonOfAction_[i] == buttonIndex) action = actions_[i];
  }
  // The closure holds its own reference to the action, so the action lasts until the dismissal has
  // ended. If no action matched the index, it does nothing.
  auto run = [action] {
    if (action) action->perform();
  };
  // Without a presenter there is no dismissal to wait for, so the handler runs at once.
  if (!presentingViewController()) return run();
  dismissViewControllerAnimated(true, run);
}
