/*
 * Keeps a list of child controllers and a selected index, and swaps the selected child's view into
 * its own view. Both setters finish a running transition, change the selection and then call
 * showTab() with the controller that was selected before. showTab() does nothing until the view is
 * loaded; loadView() then puts in whichever tab is selected by that time.
 */
#include "platform/ui/UITabBarController.h"

#include <algorithm>
#include <utility>

#include "platform/ui/UIView.h"

namespace {

void fill(const CGRect& frame, UIView& content) {
  content.setFrame(frame);
  content.setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                              UIViewAutoresizing::FlexibleHeight);
}

}  // namespace

UITabBarController::UITabBarController() = default;
UITabBarController::~UITabBarController() = default;

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
  // The index is -1 without tabs, which gives null here; showTab() and loadView() rely on that.
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(tabs_.size())) return nullptr;
  return tabs_[static_cast<std::size_t>(selectedIndex_)];
}

void UITabBarController::loadView() {
  UIViewController::loadView();
  if (auto selected = selectedViewController()) {
    auto container = view();
    auto content = selected->view();
    fill(contentFrame(), *content);
    moveViewsQuietly([&] { container->addSubview(content); });
  }
}

void UITabBarController::setViewControllers(Controllers controllers, bool) {
  // The end step of a running switch compares its outgoing tab with the current selection, so it
  // has to run before the selection changes.
  finishRunningTransition();
  auto self = sharedSelf<UIViewController>();
  auto previous = selectedViewController();
  std::erase(controllers, nullptr);
  Controllers unique;
  for (const auto& c : controllers) {
    // Nulls are already gone; this also drops duplicates and the tab bar controller itself, which
    // can't be its own child.
    if (c.get() != this && std::find(unique.begin(), unique.end(), c) == unique.end()) {
      unique.push_back(c);
    }
  }
  Controllers leaving;
  for (const auto& c : tabs_) {
    if (std::find(unique.begin(), unique.end(), c) == unique.end()) leaving.push_back(c);
  }
  Controllers arriving;
  for (const auto& c : unique) {
    if (std::find(tabs_.begin(), tabs_.end(), c) == tabs_.end()) arriving.push_back(c);
  }
  for (const auto& c : arriving) addChildViewController(c);
  tabs_ = std::move(unique);

  // With tabs A, B, C and C selected, a new list B, C keeps C and moves the index to 1. A new list
  // D, E lacks C, so index 2 is clamped to 1 and E is shown. Coming from no tabs, -1 is clamped to
  // 0.
  auto kept = std::find(tabs_.begin(), tabs_.end(), previous);
  if (kept != tabs_.end()) {
    selectedIndex_ = static_cast<int>(kept - tabs_.begin());
  } else if (tabs_.empty()) {
    selectedIndex_ = -1;
  } else {
    selectedIndex_ = std::clamp(selectedIndex_, 0, static_cast<int>(tabs_.size()) - 1);
  }
  // The views are swapped while the leaving controllers are still children; they are detached
  // after that.
  showTab(previous);
  for (const auto& c : leaving) {
    c->willMoveToParentViewController(nullptr);
    c->removeFromParentViewController();
  }
  for (const auto& c : arriving) c->didMoveToParentViewController(self);
}

void UITabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selectedIndex_) return;
  finishRunningTransition();
  auto previous = selectedViewController();
  selectedIndex_ = index;
  showTab(previous);
}

CGRect UITabBarController::contentFrame() {
  return view()->bounds();
}

void UITabBarController::showTab(const std::shared_ptr<UIViewController>& previous) {
  auto next = selectedViewController();
  if (next == previous || !isViewLoaded()) return;
  const bool onScreen = isViewVisible();
  Transition t;
  if (onScreen) {
    if (previous) t.disappearing.push_back(previous);
    if (next) t.appearing.push_back(next);
  }
  // The steps hold weak pointers, so a transition doesn't keep the controllers alive, and each
  // step checks that its controllers still exist.
  std::weak_ptr<UITabBarController> weakSelf = sharedSelf<UITabBarController>();
  std::weak_ptr<UIViewController> weakPrevious = previous, weakNext = next;
  t.begin = [weakSelf, weakPrevious, weakNext] {
    auto tabs = weakSelf.lock();
    auto incoming = weakNext.lock();
    if (!tabs || !incoming) return;
    auto container = tabs->view();
    auto content = incoming->view();
    fill(tabs->contentFrame(), *content);
    // The content takes the outgoing tab's place in the stacking order, so
    // whatever a subclass lays over the tabs (its own bar) stays in front.
    auto outgoing = weakPrevious.lock();
    if (outgoing && outgoing->isViewLoaded() && outgoing->view()->superview() == container) {
      container->insertSubviewAboveSubview(content, outgoing->view());
    } else {
      container->insertSubview(content, 0);
    }
  };
  t.end = [weakSelf, weakPrevious] {
    auto tabs = weakSelf.lock();
    auto outgoing = weakPrevious.lock();
    if (!tabs || !outgoing || !outgoing->isViewLoaded()) return;
    // If the outgoing tab has been selected again by now, its view has to stay.
    if (tabs->selectedViewController() == outgoing) return;
    if (outgoing->view()->superview() == tabs->view()) outgoing->view()->removeFromSuperview();
  };
  runTransition(std::move(t));
}
