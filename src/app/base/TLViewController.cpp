/*
 * Gives the screens built on it a common background, a right swipe that goes back, and success or
 * failure boxes. The boxes are drawn by a presenter that is installed from outside and shared by
 * all controllers; until one is set, a request only leaves a log line.
 */
#include "app/base/TLViewController.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UIView.h"

void TLViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::colorWithRed(0xf3 / 255.0, 0xf5 / 255.0, 0xf7 / 255.0, 1));
  auto swipe = std::make_shared<UISwipeGestureRecognizer>();
  swipe->setDirection(UISwipeGestureRecognizerDirection::Right);
  // Captured weakly: the controller keeps its view, the view its recognizer and the recognizer
  // this closure, so a strong capture would close a cycle and keep the controller alive.
  swipe->addTarget(weakSelf(), [weak = weakSelf<TLViewController>()](UIGestureRecognizer& r) {
    if (auto self = weak.lock()) {
      self->handleSwipeGesture(static_cast<UISwipeGestureRecognizer&>(r));
    }
  });
  view()->addGestureRecognizer(swipe);
}

void TLViewController::handleSwipeGesture(UISwipeGestureRecognizer&) {
  // Outside a navigation stack the swipe does nothing.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

namespace {
TLViewController::LoadedBoxPresenter& loadedBoxPresenter() {
  static TLViewController::LoadedBoxPresenter presenter;
  return presenter;
}
}  // namespace

void TLViewController::setLoadedBoxPresenter(LoadedBoxPresenter presenter) {
  // Replaces the presenter for every controller at once; an empty one brings back the logging.
  loadedBoxPresenter() = std::move(presenter);
}

void TLViewController::showLoadedSuccessView(const std::optional<std::string>& text) {
  if (auto& present = loadedBoxPresenter()) {
    present(*this, text, true);
  } else {
    platform::log("no presenter for the success box");
  }
}

void TLViewController::showLoadedFailedView(const std::optional<std::string>& text) {
  if (auto& present = loadedBoxPresenter()) {
    present(*this, text, false);
  } else {
    platform::log("no presenter for the failure box");
  }
}
