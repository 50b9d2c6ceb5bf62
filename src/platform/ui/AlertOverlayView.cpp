/*
 * Shows a view with buttons over a window and reports the stages of its life through the relay
 * methods. presentInWindow() makes buttons from the titles, has the content built and adds the
 * view; a tap reaches buttonTapped(), which reports the click and then dismisses. Dismissal marks
 * the overlay as gone at once, but the view leaves the window only in finishDismissal(), after the
 * fade when animated. The visible_ flag guards these steps, and a process-wide list owns the
 * overlays that are up, in the order they were shown.
 */
#include "platform/ui/AlertOverlayView.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"

namespace platform {

namespace {

// Taps the first enabled button titled `title`, as a finger lifting on it.
template <typename Buttons>
bool tapTitled(const Buttons& buttons, const std::string& title) {
  for (const auto& button : buttons) {
    if (button->titleForState(UIControlState::Normal) == title && button->isEnabled()) {
      // The tap may rebuild the button list, so the button is held by a copy and the loop is left
      // right after.
      auto keep = button;
      keep->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
      return true;
    }
  }
  return false;
}

std::vector<std::shared_ptr<AlertOverlayView>>& visibleOverlays() {
  // Never destroyed: destroying it would destroy overlay views during the
  // process's static destruction, after the registries they use.
  static auto* overlays = new std::vector<std::shared_ptr<AlertOverlayView>>();
  return *overlays;
}

// An overlay whose window went away (or that someone removed) is no longer up.
std::vector<std::shared_ptr<AlertOverlayView>>& liveOverlays() {
  auto& overlays = visibleOverlays();
  std::erase_if(overlays, [](const auto& overlay) { return !overlay->window(); });
  return overlays;
}

}  // namespace

AlertOverlayView::AlertOverlayView(Key key) : UIView(key) {
  setOpaque(false);
  setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
}

AlertOverlayView::~AlertOverlayView() = default;

int AlertOverlayView::addButtonWithTitle(std::string title) {
  titles_.push_back(std::move(title));
  // The index counts from 0 in order of adding, and is the number the relay methods later receive
  // for that button.
  return numberOfButtons() - 1;
}

std::string AlertOverlayView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return titles_[static_cast<std::size_t>(index)];
}

void AlertOverlayView::presentInWindow(const std::shared_ptr<UIWindow>& window,
                                       double fadeDuration) {
  auto self = sharedSelf<AlertOverlayView>();
  // A second call while the overlay is up does nothing, and so does a call on an overlay that no
  // shared pointer owns.
  if (visible_ || !window || !self) return;
  // A copy, since removing a subview changes the list being walked.
  const auto old = subviews();
  for (const auto& v : old) v->removeFromSuperview();
  buttons_.clear();
  // The overlay owns its buttons, so a strong reference in their actions would keep it alive for
  // good.
  std::weak_ptr<AlertOverlayView> weak = self;
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTitle(titles_[static_cast<std::size_t>(i)], UIControlState::Normal);
    button->setAccessibilityLabel(titles_[static_cast<std::size_t>(i)]);
    button->addAction(UIControlEvents::TouchUpInside,
                      platform::weakBind(weak, &AlertOverlayView::buttonTapped, i));
    buttons_.push_back(std::move(button));
  }
  buildContent();
  setFrame(window->bounds());
  setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
  // An earlier dismissal left the alpha at 0, and the same overlay may be shown again.
  setAlpha(1);
  fadeDuration_ = fadeDuration;

  relayWillPresent();
  visible_ = true;
  visibleOverlays().push_back(self);
  window->addSubview(self);
  setNeedsLayout();
  layoutIfNeeded();
  // An overlay dismissed before the fade time is over does not report that it was presented.
  AnimationTimeline::schedule(fadeDuration, [weak] {
    if (auto overlay = weak.lock(); overlay && overlay->visible_) overlay->relayDidPresent();
  });
}

void AlertOverlayView::buttonTapped(int index) {
  if (!visible_) return;
  // The relayed click may drop the last outside reference to the overlay. If its handler already
  // dismissed the overlay, the call below finds visible_ false and returns, so the dismissal is
  // reported once.
  auto keepAlive = sharedSelf();
  relayClicked(index);
  dismissWithClickedButtonIndex(index, true);
}

void AlertOverlayView::dismissWithClickedButtonIndex(int index, bool animated) {
  auto self = sharedSelf<AlertOverlayView>();
  if (!visible_ || !self) return;
  // Cleared before any relay runs, so a dismissal asked for from within one returns early. From
  // here self keeps the view alive, as the list gives up its reference.
  visible_ = false;
  std::erase(visibleOverlays(), self);
  endEditing(true);
  relayWillDismiss(index);
  setAlpha(0);
  if (!animated) {
    // Without animation the end of the dismissal is reported before this call returns.
    finishDismissal(index);
    return;
  }
  // Held until the fade ends, as the phone keeps a dismissing alert alive.
  AnimationTimeline::schedule(fadeDuration_, [self, index] { self->finishDismissal(index); });
}

void AlertOverlayView::finishDismissal(int index) {
  if (visible_) return;  // shown again meanwhile
  auto keepAlive = sharedSelf();
  removeFromSuperview();
  relayDidDismiss(index);
}

std::vector<std::shared_ptr<AlertOverlayView>> AlertOverlayView::visibleOverlaysForTesting() {
  return liveOverlays();
}

void AlertOverlayView::resetForTesting() {
  // The overlays are moved out first, so the shared list is already empty while they are removed.
  // No relay method is called, so no dismissal is reported.
  auto overlays = std::move(visibleOverlays());
  visibleOverlays().clear();
  for (const auto& overlay : overlays) {
    overlay->visible_ = false;
    overlay->removeFromSuperview();
  }
}

bool AlertOverlayView::tapButtonWithTitleForTesting(const std::string& title) {
  return visible_ && tapTitled(buttons_, title);
}

bool AlertOverlayView::tapButtonInFrontmostOverlayForTesting(const std::string& title) {
  auto& overlays = liveOverlays();
  if (overlays.empty()) return false;
  // The last entry is the one shown most recently. It is copied because the tap dismisses the
  // overlay, which erases it from the list.
  auto front = overlays.back();
  return front->visible_ && tapTitled(front->buttons_, title);
}

}  // namespace platform
