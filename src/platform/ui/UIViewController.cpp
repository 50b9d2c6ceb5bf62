/*
 * Takes a controller through loading its view, appearing and disappearing, being contained and
 * being presented. beginAppearanceTransition sends the will-callbacks and endAppearanceTransition
 * the did-callbacks, to the controller and to those whose views sit inside its own. Presentation
 * and dismissal go through runTransition, which places the view moves between the two, and ends at
 * once or when the timeline fires. Starting a transition first finishes the one under way. Views
 * moved by plain addSubview or removal get the same callbacks from ControllerRootView's window
 * hooks, which stay silent while moveViewsQuietly is running.
 */
#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace {

// Above zero while moveViewsQuietly runs, when the mover sends the appearance callbacks itself. It
// is a count so that a nested quiet move, going 1, 2, 1, does not end the silence of the outer
// one.
int& quietMoveDepth() {
  static int depth = 0;
  return depth;
}

// Null when the view has no owner, when the owner is gone, or when the owner is a responder of
// another kind.
std::shared_ptr<UIViewController> controllerOf(const UIView& view) {
  return std::dynamic_pointer_cast<UIViewController>(view.owningViewController());
}

// The styles answering false leave the presenter's view in place behind the presented one, and the
// presenter gets no disappearance callbacks. A style not listed here counts as covering.
bool coversPresenter(UIModalPresentationStyle style) {
  switch (style) {
    case UIModalPresentationStyle::OverFullScreen:
    case UIModalPresentationStyle::OverCurrentContext:
    case UIModalPresentationStyle::Custom:
      return false;
    default:
      return true;
  }
}

// The frame fits the view now; the mask keeps it filling the superview when that is resized later.
void fillSuperview(UIView& view, const UIView& superview) {
  view.setFrame(superview.bounds());
  view.setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
}

}  // namespace

// The bridge between the views layer and the controllers: the window's root
// slot and the default view's window moves.
struct UIViewControllerHooks {
  // The outgoing root hears willDisappear, the incoming one willAppear, then
  // the views are swapped and the did-callbacks follow, as on any change
  // of screen.
  static void installRoot(UIWindow& window, const std::shared_ptr<UIViewController>& previous) {
    // A window with screens in it is where text gets typed: the keyboard
    // starts following text inputs from here on.
    platform::Keyboard::shared();
    // The window's slot already holds the new root at this point, which is why the old one is
    // passed in.
    auto next = window.rootViewController();
    std::shared_ptr<UIView> incomingView;
    if (next) incomingView = next->view();  // viewDidLoad before any callback
    std::shared_ptr<UIView> outgoingView;
    if (previous) {
      // Dismissing without animation completes inside this call and puts a covered root view back
      // in the window. The window test below must come after it, or a covered root would be passed
      // over and its view left out of the swap.
      if (previous->presented_) previous->dismissPresented(false, nullptr);
      if (previous->view_ && previous->view_->window().get() == &window) {
        outgoingView = previous->view_;
        previous->beginAppearanceTransition(false, false);
      }
      previous->rootOfWindow_.reset();
    }
    if (next) {
      next->rootOfWindow_ = window.sharedSelf<UIWindow>();
      fillSuperview(*incomingView, window);
      next->beginAppearanceTransition(true, false);
    }
    // The begin and end calls around this move already send the callbacks; without the silence the
    // window hooks would join in.
    UIViewController::moveViewsQuietly([&] {
      if (outgoingView) outgoingView->removeFromSuperview();
      // Index 0 puts the root's view behind everything else the window holds.
      if (incomingView) window.insertSubview(incomingView, 0);
    });
    if (outgoingView) previous->endAppearanceTransition();
    if (next) next->endAppearanceTransition();
  }

  // A controller's view entering or leaving a window by a plain move.
  static void viewWillMoveToWindow(UIViewController& controller, bool entering) {
    if (quietMoveDepth() > 0) return;
    const auto state = controller.appearance_;
    if (entering) {
      auto parent = controller.parent_.lock();
      // A child follows its parent: added under a parent that is not visible, it hears nothing now
      // and is told when the parent itself appears. A root or presented controller without a
      // parent is told by the code that installs or presents it.
      const bool follows = controller.belongsToNoContainer() || (parent && parent->isViewVisible());
      if (!follows || state == UIViewController::Appearance::Appearing ||
          state == UIViewController::Appearance::Appeared) {
        return;
      }
      controller.beginAppearanceTransition(true, false);
    } else {
      // A controller already on its way out was told by whoever started that, and must not hear it
      // twice.
      if (state == UIViewController::Appearance::Disappearing ||
          state == UIViewController::Appearance::Disappeared) {
        return;
      }
      controller.beginAppearanceTransition(false, false);
    }
    // Set only when a begin was sent above, so that the did-hook ends that one and no other.
    controller.appearanceFromWindowMove_ = true;
  }

  static void viewDidMoveToWindow(UIViewController& controller) {
    // Reading and clearing in one step pairs one end with one begin. A transition begun by
    // runTransition is left for runTransition to end.
    if (!std::exchange(controller.appearanceFromWindowMove_, false)) return;
    controller.endAppearanceTransition();
  }
};

namespace {

// The view loadView() makes: it tells its controller when a plain move
// takes it into or out of a window.
class ControllerRootView : public UIView {
 public:
  ControllerRootView(Key key, const CGRect& frame) : UIView(key, frame) {}

  void willMoveToWindow(const std::shared_ptr<UIWindow>& newWindow) override {
    UIView::willMoveToWindow(newWindow);
    const bool entering = newWindow != nullptr;
    // Going straight from one window to another makes both sides true, so it is no appearance
    // change and sends nothing.
    if (entering == (window() != nullptr)) return;
    if (auto controller = controllerOf(*this)) {
      UIViewControllerHooks::viewWillMoveToWindow(*controller, entering);
    }
  }

  void didMoveToWindow() override {
    UIView::didMoveToWindow();
    if (auto controller = controllerOf(*this)) {
      UIViewControllerHooks::viewDidMoveToWindow(*controller);
    }
  }
};

}  // namespace

// What a transition needs for its end: `end` makes the last view moves before the did-callbacks,
// and `completion` runs after them. The controllers are held weakly, so one that is gone by then
// is passed over.
struct UIViewController::RunningTransition {
  std::vector<std::weak_ptr<UIViewController>> disappearing;
  std::vector<std::weak_ptr<UIViewController>> appearing;
  std::function<void()> end;
  std::function<void()> completion;
  platform::AnimationTimeline::Token token = 0;
};

UIViewController::UIViewController() {
  // A window's root can only be a controller made after this, so installing
  // the window's hook with the first controller is early enough.
  static const bool installed = [] {
    UIWindow::setRootViewControllerInstaller(&UIViewControllerHooks::installRoot);
    return true;
  }();
  (void)installed;
}

UIViewController::UIViewController(std::string nibName, const NSBundle* nibBundle)
    : UIViewController() {
  // The delegated constructor has already installed the window's hook, so this path needs no step
  // of its own.
  nibName_ = std::move(nibName);
  nibBundle_ = nibBundle;
}

UIViewController::~UIViewController() {
  // The pending end goes with the controller: neither the end moves nor the completion of a
  // transition still running here will be called.
  if (running_) platform::AnimationTimeline::cancel(running_->token);
}

// --- the view -------------------------------------------------------------

std::shared_ptr<UIView> UIViewController::view() {
  // The view is loaded on first use. view_ is set before viewDidLoad() runs, so calling view()
  // from there just returns it. A loadView() override must not call view() before setting one, as
  // that would come back here and recurse.
  if (!view_) {
    auto keepAlive = sharedSelf();
    loadView();
    // An override that sets no view gets the default one, so viewDidLoad() has a view to work
    // with.
    if (!view_) UIViewController::loadView();
    viewDidLoad();
  }
  return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
  if (view_ == view) return;
  // The old view must stop naming this controller, or it would still lead responders and window
  // moves here. The new view's link back is weak, because the controller owns the view.
  if (view_) view_->setOwningViewController({});
  view_ = std::move(view);
  if (view_) view_->setOwningViewController(weakSelf<UIResponder>());
}

void UIViewController::loadView() {
  // The view's class matters: a loadView() override that sets a plain UIView gets no appearance
  // callbacks when that view is moved by hand.
  auto view = UIView::make<ControllerRootView>(UIScreen::mainScreen()->bounds());
  view->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
  setView(std::move(view));
}

void UIViewController::viewDidLoad() {}

// --- appearance -----------------------------------------------------------

void UIViewController::viewWillAppear(bool) {}
void UIViewController::viewDidAppear(bool) {}
void UIViewController::viewWillDisappear(bool) {}
void UIViewController::viewDidDisappear(bool) {}

// Visibility turns at the will-callbacks: a controller counts as visible from viewWillAppear on,
// and no longer from viewWillDisappear on, even while its view is still in the window.
bool UIViewController::isViewVisible() const {
  return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
}

// True when the controller is not a child, not presented and not a window's root. The links are
// weak, so a destroyed parent, presenter or window counts as none.
bool UIViewController::belongsToNoContainer() const {
  return parent_.expired() && presenting_.expired() && rootOfWindow_.expired();
}

// Finds the controllers whose views lie inside this one's and which should share its appearance
// changes. The walk does not enter another controller's view, because that controller passes the
// callbacks on to its own followers.
UIViewController::Controllers UIViewController::appearanceFollowers() const {
  Controllers found;
  if (!view_) return found;
  std::vector<const UIView*> pending{view_.get()};
  while (!pending.empty()) {
    const UIView* v = pending.back();
    pending.pop_back();
    // Back to front, so followers are told in the order their views are drawn.
    const auto& subviews = v->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
      auto owner = controllerOf(**it);
      if (!owner || owner.get() == this) {
        pending.push_back(it->get());
        continue;
      }
      // A controller that belongs to some other container is left out, since that container tells
      // it.
      if (owner->parent_.lock().get() == this || owner->belongsToNoContainer()) {
        found.push_back(owner);
      }
    }
  }
  std::reverse(found.begin(), found.end());
  return found;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  auto keepAlive = sharedSelf();
  const Appearance target = isAppearing ? Appearance::Appearing : Appearance::Disappearing;
  // Asking for the side the controller is already on does nothing. Turning round midway is
  // allowed: from Appearing it goes to Disappearing, with no viewDidAppear between.
  if (isAppearing == isViewVisible()) return;
  // Loading comes before the state change, so viewDidLoad still sees the controller as not
  // visible.
  if (isAppearing) view();
  appearance_ = target;
  appearanceAnimated_ = animated;
  if (isAppearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  if (appearance_ != target) return;  // the callback already changed course
  followersInTransition_.clear();
  for (const auto& follower : appearanceFollowers()) {
    // Remembered so that the end reaches those who heard the begin, even if the views have been
    // moved in the meantime.
    followersInTransition_.push_back(follower);
    follower->beginAppearanceTransition(isAppearing, animated);
  }
}

void UIViewController::endAppearanceTransition() {
  auto keepAlive = sharedSelf();
  Appearance following;
  // The state advances before the callback, so viewDidAppear already sees Appeared. Without a
  // begin to match, the call falls through and does nothing.
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    following = Appearance::Appearing;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    following = Appearance::Disappearing;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  // The list is emptied before the loop, so a follower's callback that begins a new transition
  // here can refill it without disturbing the iteration.
  auto followers = std::exchange(followersInTransition_, {});
  for (const auto& weak : followers) {
    auto follower = weak.lock();
    // A follower that has changed course since the begin is skipped; whoever turned it round sends
    // its end.
    if (follower && follower->appearance_ == following) follower->endAppearanceTransition();
  }
}

// --- transitions ----------------------------------------------------------

void UIViewController::moveViewsQuietly(const std::function<void()>& moves) {
  if (!moves) return;
  ++quietMoveDepth();
  // Lowers the depth even when a move throws; otherwise plain moves would stay silent from then
  // on.
  struct Restore {
    ~Restore() { --quietMoveDepth(); }
  } restore;
  moves();
}

void UIViewController::setMovingToParent(UIViewController& controller, bool moving) {
  controller.movingToParent_ = moving;
}

void UIViewController::setMovingFromParent(UIViewController& controller, bool moving) {
  controller.movingFromParent_ = moving;
}

void UIViewController::runTransition(Transition transition) {
  // Earlier transitions must settle first, because their ends change the links, views and
  // appearance states that this one builds on.
  finishRunningTransition();
  auto keepAlive = sharedSelf();
  for (const auto& c : transition.appearing) c->view();  // viewDidLoad before any callback
  for (const auto& c : transition.disappearing)
    c->beginAppearanceTransition(false, transition.animated);
  for (const auto& c : transition.appearing)
    c->beginAppearanceTransition(true, transition.animated);
  moveViewsQuietly(transition.begin);

  auto running = std::make_unique<RunningTransition>();
  for (const auto& c : transition.disappearing) running->disappearing.push_back(c);
  for (const auto& c : transition.appearing) running->appearing.push_back(c);
  running->end = std::move(transition.end);
  running->completion = std::move(transition.completion);
  // Without animation the did-callbacks and the completion run before this call returns, and
  // running_ is never set.
  if (!transition.animated) {
    completeTransition(*running);
    return;
  }
  running->token = platform::AnimationTimeline::schedule(
      transition.duration, platform::weakBind(this, &UIViewController::finishOwnTransition),
      "a screen transition");
  running_ = std::move(running);
}

void UIViewController::finishRunningTransition() {
  // The containers above (and the presenter) may be moving this controller
  // too; theirs started first and end first.
  Controllers chain;
  // The walk goes to the parent if there is one, else to the presenter. For a child in a container
  // presented by a root, the chain is child, container, root, and the ends run root, container,
  // child. The strong references keep each alive while an outer end unlinks it.
  for (auto c = sharedSelf<UIViewController>(); c;) {
    chain.push_back(c);
    auto next = c->parent_.lock();
    c = next ? next : c->presenting_.lock();
  }
  if (chain.empty()) return finishOwnTransition();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->finishOwnTransition();
}

void UIViewController::finishOwnTransition() {
  if (!running_) return;
  auto keepAlive = sharedSelf();
  // running_ is emptied before the end runs, so a completion that presents or dismisses again
  // finds nothing to finish here and does not run this end twice.
  auto running = std::move(running_);
  // When a transition is finished early its timer is still pending. That timer names only the
  // controller, not the transition, so if it fired it would cut short whichever one was running by
  // then.
  platform::AnimationTimeline::cancel(running->token);
  completeTransition(*running);
}

void UIViewController::completeTransition(RunningTransition& transition) {
  // Held here: the end's view moves may release the last other reference.
  Controllers disappearing, appearing;
  for (const auto& weak : transition.disappearing) {
    if (auto c = weak.lock()) disappearing.push_back(c);
  }
  for (const auto& weak : transition.appearing) {
    if (auto c = weak.lock()) appearing.push_back(c);
  }
  // The views reach their final places before any did-callback, those leaving are told before
  // those arriving, and the completion comes last.
  moveViewsQuietly(transition.end);
  for (const auto& c : disappearing) c->endAppearanceTransition();
  for (const auto& c : appearing) c->endAppearanceTransition();
  if (transition.completion) transition.completion();
}

// --- containment ----------------------------------------------------------

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
  auto self = sharedSelf<UIViewController>();
  if (!child || !self || child == self) return;
  if (child->parent_.lock() == self) return;
  // A child has one parent at a time; leaving the old one sends it
  // didMoveToParentViewController(nullptr) before it hears of the new one.
  if (child->parent_.lock()) child->removeFromParentViewController();
  // Called before the link is made, so the child has no parent yet while it runs. The matching
  // didMoveToParentViewController(self) is left to the caller, as on the phone.
  child->willMoveToParentViewController(self);
  children_.push_back(child);
  child->parent_ = self;
}

void UIViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's list may hold the last reference, and the code below still uses this controller
  // after erasing it there.
  auto keepAlive = sharedSelf();
  std::erase(parent->children_, keepAlive);
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

void UIViewController::willMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}
void UIViewController::didMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}

// The search starts at the parent, so a navigation controller does not find itself, and the
// nearest one wins. Presenters are not searched.
std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) return nav;
  }
  return nullptr;
}

// --- presentation ---------------------------------------------------------

std::shared_ptr<const UIViewController> UIViewController::presentationContext() const {
  auto c = std::dynamic_pointer_cast<const UIViewController>(weak_from_this().lock());
  while (c) {
    if (auto parent = c->parent_.lock()) {
      c = parent;
      continue;
    }
    if (!c->presenting_.expired() || !c->rootOfWindow_.expired() || !c->view_) return c;
    // A controller whose view was only added to another controller's view
    // presents through that one.
    std::shared_ptr<UIViewController> owner;
    // The nearest controller up the view tree takes over, and the outer loop then climbs its
    // parents in turn.
    for (auto v = c->view_->superview(); v && !owner; v = v->superview()) owner = controllerOf(*v);
    if (!owner) return c;
    c = owner;
  }
  return c;
}

std::shared_ptr<UIViewController> UIViewController::presentationContext() {
  return std::const_pointer_cast<UIViewController>(
      static_cast<const UIViewController*>(this)->presentationContext());
}

// Answers for the whole container, so every child sees what its top container presents.
std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
  auto context = presentationContext();
  return context ? context->presented_ : nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
  auto context = presentationContext();
  return context ? context->presenting_.lock() : nullptr;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller,
                                             bool animated, Completion completion) {
  auto context = presentationContext();
  if (!controller || !context) return;
  // A dismissal under way clears presented_ only at its end. Finishing it here lets a caller
  // dismiss one controller and present the next straight away instead of being refused below. A
  // refused call drops its completion.
  context->finishRunningTransition();
  if (context->presented_) {
    platform::log("presentViewController: refused, \"" + context->title_ +
                  "\" is already presenting \"" + context->presented_->title_ + "\"");
    return;
  }
  if (controller == context || !controller->belongsToNoContainer()) {
    platform::log("presentViewController: refused, the controller already has a place");
    return;
  }
  // Reads view_ directly, so a presenter whose view was never loaded is refused rather than
  // loaded.
  auto window = context->view_ ? context->view_->window() : nullptr;
  if (!window) {
    platform::log("presentViewController: refused, the presenting view is not in a window");
    return;
  }
  // The links are made before any callback, so viewWillAppear can already ask who is presenting.
  context->presented_ = controller;
  controller->presenting_ = context;
  controller->beingPresented_ = true;
  const bool covers = coversPresenter(controller->modalPresentationStyle_);

  Transition t;
  if (covers && context->isViewVisible()) t.disappearing.push_back(context);
  t.appearing.push_back(controller);
  t.animated = animated;
  t.duration = kPresentationDuration;
  // The context will own the closures through running_, so strong references in them would form a
  // cycle for as long as the transition runs.
  std::weak_ptr<UIViewController> weakContext = context, weakPresented = controller;
  std::weak_ptr<UIWindow> weakWindow = window;
  t.begin = [weakPresented, weakWindow] {
    auto presented = weakPresented.lock();
    auto w = weakWindow.lock();
    if (!presented || !w) return;
    auto v = presented->view();
    fillSuperview(*v, *w);
    // The view goes into the window itself, in front of what is there, not into the presenter's
    // view.
    w->addSubview(v);
  };
  t.end = [weakContext, weakPresented, covers] {
    auto ctx = weakContext.lock();
    auto presented = weakPresented.lock();
    // If the link was changed meanwhile, taking the presenter's view out would leave nothing in
    // its place.
    if (!ctx || !presented || ctx->presented_ != presented) return;
    if (covers) ctx->takeViewOutForPresentation();
  };
  t.completion = [weakPresented, completion = std::move(completion)] {
    // This runs after the did-callbacks, so beingPresented_ is still true in viewDidAppear.
    if (auto presented = weakPresented.lock()) presented->beingPresented_ = false;
    if (completion) completion();
  };
  context->runTransition(std::move(t));
}

void UIViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
  auto context = presentationContext();
  if (!context) return;
  // What this controller presents goes first; only with nothing above it does it go itself. If A
  // presents B and B presents C, a call on B or C removes C, and a call on A removes both.
  if (context->presented_) {
    context->dismissPresented(animated, std::move(completion));
  } else if (auto presenter = context->presenting_.lock()) {
    presenter->dismissPresented(animated, std::move(completion));
  }
}

void UIViewController::dismissPresented(bool animated, Completion completion) {
  auto keepAlive = sharedSelf<UIViewController>();
  finishRunningTransition();
  // Checked after the line above, which may just have completed an earlier dismissal and cleared
  // the link.
  if (!presented_) return;
  Controllers chain;
  for (auto p = presented_; p; p = p->presented_) {
    // Each controller settles before its presented_ is read for the next step, so the chain has no
    // link that is about to be cleared.
    p->finishRunningTransition();
    chain.push_back(p);
  }
  Transition t;
  // The frontmost first, as the phone tells them.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->beingDismissed_ = true;
    // A controller covered by the next one in the chain has already disappeared, so it hears
    // nothing more.
    if ((*it)->isViewVisible()) t.disappearing.push_back(*it);
  }
  // A presenter that stayed visible behind its presented controller gets no appearance callbacks.
  if (viewCoveredByPresentation_ || !isViewVisible()) t.appearing.push_back(keepAlive);
  t.animated = animated;
  t.duration = kPresentationDuration;
  std::weak_ptr<UIViewController> weakSelfRef = keepAlive;
  t.begin = platform::weakBind(weakSelfRef, &UIViewController::putViewBackAfterPresentation);
  // The chain stays alive in this closure until the end: nothing else may
  // own it once it is unlinked.
  t.end = [weakSelfRef, chain] {
    for (const auto& p : chain) {
      if (p->view_) p->view_->removeFromSuperview();
      // A covered view inside the chain is not put back, since its controller is leaving too;
      // clearing the flag lets it be covered again if it presents later.
      p->viewCoveredByPresentation_ = false;
      p->presenting_.reset();
      p->presented_.reset();
      p->beingDismissed_ = false;
    }
    if (auto self = weakSelfRef.lock(); self && self->presented_ == chain.front()) {
      self->presented_.reset();
    }
  };
  t.completion = std::move(completion);
  runTransition(std::move(t));
}

void UIViewController::takeViewOutForPresentation() {
  // A second call must not overwrite the place saved by the first.
  if (!view_ || viewCoveredByPresentation_) return;
  auto superview = view_->superview();
  if (!superview) return;
  const auto& siblings = superview->subviews();
  // The index must be taken before the removal. With A's view and B's view in the window, A has
  // index 0; put back at 0 on dismissal, it lies behind B again until B is removed.
  coveredViewIndex_ = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), view_) -
                                               siblings.begin());
  coveredViewSuperview_ = superview;
  viewCoveredByPresentation_ = true;
  view_->removeFromSuperview();
}

void UIViewController::putViewBackAfterPresentation() {
  // Does nothing when the view was never taken out, as after an OverFullScreen presentation. If
  // the old superview is gone the view stays out.
  if (!std::exchange(viewCoveredByPresentation_, false)) return;
  if (auto superview = coveredViewSuperview_.lock(); superview && view_) {
    superview->insertSubview(view_, coveredViewIndex_);
  }
}

// A presented controller passes events to its presenter rather than to the window holding its
// view. view_ is read directly, so asking does not load a view.
std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
  if (auto presenter = presenting_.lock()) return presenter;
  if (view_) {
    if (auto superview = view_->superview()) return superview;
  }
  return parent_.lock();
}
