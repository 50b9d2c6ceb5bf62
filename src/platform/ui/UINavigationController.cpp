/*
 * Each change of the stack follows one path: end the running transition, update stack_ and the
 * parent links, then hand the old top and the leaving and arriving controllers to showNewTop. That
 * builds a Transition whose begin closure puts the new top's view in, whose end closure takes the
 * old one out, and whose completion settles parents and tells the delegate. So stack_ is already
 * new while the views and the leaving controllers' parent links lag behind until the transition is
 * over. The closures hold the navigation controller weakly and check it before use.
 */
#include "platform/ui/UINavigationController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/ui/UIView.h"

namespace {

bool contains(const UIViewController::Controllers& list,
              const std::shared_ptr<UIViewController>& controller) {
  return std::find(list.begin(), list.end(), controller) != list.end();
}

}  // namespace

UINavigationController::UINavigationController() = default;
UINavigationController::~UINavigationController() = default;

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
  navigationBarHidden_ = hidden;
}

void UINavigationController::loadView() {
  UIViewController::loadView();
  // Controllers may be stacked before the view exists. showNewTop then moves no views, and the
  // top's view is put in here.
  if (auto top = topViewController()) {
    auto container = view();
    auto topView = top->view();
    topView->setFrame(container->bounds());
    topView->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                 UIViewAutoresizing::FlexibleHeight);
    moveViewsQuietly([&] { container->addSubview(topView); });
  }
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated, Completion completion) {
  if (!controller) return;
  // A controller popped a moment ago keeps its parent until its transition completes; ending that
  // first lets it be pushed again instead of being refused below.
  finishRunningTransition();
  if (controller->parentViewController() || controller.get() == this) {
    platform::log("pushViewController: refused, \"" + controller->title() +
                  "\" already has a parent");
    // A refused push returns without running the completion.
    return;
  }
  // Read before the push, since showNewTop finds the new top from stack_ and needs the old one
  // passed in.
  auto oldTop = topViewController();
  addChildViewController(controller);
  stack_.push_back(controller);
  showNewTop(oldTop, {}, {controller}, animated, true, std::move(completion));
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(
    bool animated, Completion completion) {
  finishRunningTransition();
  // The root is never popped here; the call returns null and the completion does not run.
  if (stack_.size() < 2) return nullptr;
  auto popped = popToViewController(stack_[stack_.size() - 2], animated, std::move(completion));
  // One controller was above the target, so the list holds just the old top.
  return popped.empty() ? nullptr : popped.back();
}

UIViewController::Controllers UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated, Completion completion) {
  finishRunningTransition();
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  // Nothing lies above the target, or it is not on the stack: no transition starts and the
  // completion does not run.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  auto oldTop = topViewController();
  // With A, B, C, D and a pop to B, this takes C, D and leaves A, B. They are copied out before
  // the erase, which could otherwise drop their last owner.
  Controllers popped(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  for (const auto& c : popped) c->willMoveToParentViewController(nullptr);
  showNewTop(oldTop, popped, {}, animated, false, std::move(completion));
  return popped;
}

UIViewController::Controllers UINavigationController::popToRootViewControllerAnimated(
    bool animated, Completion completion) {
  finishRunningTransition();
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated, std::move(completion));
}

void UINavigationController::setViewControllers(Controllers controllers, bool animated,
                                                Completion completion) {
  finishRunningTransition();
  std::erase(controllers, nullptr);
  Controllers unique;
  for (const auto& c : controllers) {
    // The first of two equal entries keeps its place.
    if (contains(unique, c) || c.get() == this) continue;
    // Having this controller as parent is fine: that is a controller staying on the stack.
    if (auto parent = c->parentViewController(); parent && parent.get() != this) {
      platform::log("setViewControllers: skipped \"" + c->title() + "\", it has another parent");
      continue;
    }
    unique.push_back(c);
  }
  auto oldTop = topViewController();
  Controllers leaving, arriving;
  // Going from A, B, C to A, D makes B and C leave and D arrive; A is in neither list and gets no
  // parent calls.
  for (const auto& c : stack_) {
    if (!contains(unique, c)) leaving.push_back(c);
  }
  for (const auto& c : unique) {
    if (!contains(stack_, c)) arriving.push_back(c);
  }
  for (const auto& c : leaving) c->willMoveToParentViewController(nullptr);
  for (const auto& c : arriving) addChildViewController(c);
  // Must be worked out while stack_ still holds the old content. A top that was not on the stack
  // counts as a push; one that was already there, as when A, B, C becomes A, B, counts as a pop.
  const bool forward = !unique.empty() && !contains(stack_, unique.back());
  stack_ = std::move(unique);
  showNewTop(oldTop, std::move(leaving), std::move(arriving), animated, forward,
             std::move(completion));
}

void UINavigationController::showNewTop(const std::shared_ptr<UIViewController>& oldTop,
                                        Controllers leaving, Controllers arriving, bool animated,
                                        bool forward, Completion completion) {
  auto self = sharedSelf<UINavigationController>();
  auto newTop = topViewController();
  // isViewLoaded is asked first, so the check does not itself cause the view to load.
  const bool onScreen = isViewLoaded() && isViewVisible();
  const bool topChanges = newTop != oldTop;
  // The delegate gets this value too, so it hears false when a requested animation cannot be seen.
  animated = animated && onScreen && topChanges;

  for (const auto& c : arriving) setMovingToParent(*c, true);
  for (const auto& c : leaving) setMovingFromParent(*c, true);
  // There is no new top when the stack was emptied, and then neither willShow nor didShow is sent.
  if (topChanges && newTop) {
    if (auto d = delegate()) d->willShowViewController(*this, *newTop, animated);
  }

  Transition t;
  t.animated = animated;
  t.duration = kPushPopDuration;
  // Off screen, or when only controllers below the top changed, both lists stay empty.
  if (onScreen && topChanges) {
    if (oldTop) t.disappearing.push_back(oldTop);
    if (newTop) t.appearing.push_back(newTop);
  }
  std::weak_ptr<UINavigationController> weakSelf = self;
  std::weak_ptr<UIViewController> weakOld = oldTop, weakNew = newTop;
  // With the same top there are no views to swap, but the transition still runs, because its
  // completion releases the leaving controllers.
  if (topChanges && isViewLoaded()) {
    t.begin = [weakSelf, weakOld, weakNew, forward] {
      auto nav = weakSelf.lock();
      auto incoming = weakNew.lock();
      if (!nav || !incoming) return;
      auto container = nav->view();
      auto incomingView = incoming->view();
      incomingView->setFrame(container->bounds());
      incomingView->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                        UIViewAutoresizing::FlexibleHeight);
      auto outgoing = weakOld.lock();
      // On a pop the incoming view goes beneath the outgoing one, which stays in front until end
      // removes it. Otherwise the incoming view goes on top.
      if (!forward && outgoing && outgoing->isViewLoaded() &&
          outgoing->view()->superview() == container) {
        container->insertSubviewBelowSubview(incomingView, outgoing->view());
      } else {
        container->addSubview(incomingView);
      }
    };
    t.end = [weakSelf, weakOld] {
      auto nav = weakSelf.lock();
      auto outgoing = weakOld.lock();
      if (!nav || !outgoing || !outgoing->isViewLoaded()) return;
      // The old top may be on top again by now, and its view must then stay.
      if (nav->topViewController() == outgoing) return;
      // A view that has since been moved to another parent is left alone.
      if (outgoing->view()->superview() == nav->view()) outgoing->view()->removeFromSuperview();
    };
  }
  // Leaving controllers are kept by this closure until they have left.
  t.completion = [weakSelf, weakNew, leaving, arriving, animated, topChanges,
                  completion = std::move(completion)] {
    auto nav = weakSelf.lock();
    for (const auto& c : leaving) {
      setMovingFromParent(*c, false);
      // Checked again now, since the controller may meanwhile have gained another parent or
      // returned to the stack; its parent link is then kept.
      if (nav && c->parentViewController() == nav && !contains(nav->stack_, c)) {
        c->removeFromParentViewController();
      }
    }
    for (const auto& c : arriving) {
      setMovingToParent(*c, false);
      if (nav && c->parentViewController() == nav) c->didMoveToParentViewController(nav);
    }
    // Sent after the parent links are settled, so the delegate sees the leaving controllers
    // already gone.
    if (auto incoming = weakNew.lock(); nav && incoming && topChanges) {
      if (auto d = nav->delegate()) d->didShowViewController(*nav, *incoming, animated);
    }
    // Runs last and does not depend on the navigation controller still being alive.
    if (completion) completion();
  };
  runTransition(std::move(t));
}
