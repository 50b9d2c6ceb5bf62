// UIViewController: the controller of one screen's view, and the base of
// the containers (navigation, tabs) and of presentation.
//
// The view is made on first use: view() calls loadView(), then
// viewDidLoad(). Appearance callbacks come in the phone's order. On every
// change of screen (push, pop, tab switch, present, dismiss) the outgoing
// controller hears willDisappear, the incoming one willAppear, then after
// the transition the outgoing didDisappear and the incoming didAppear. They
// reach a controller when its view enters or leaves a window through its
// container (navigation, tab bar, presentation, the window's root), and
// pass down to the controllers whose views sit in its view: its children,
// and controllers whose view was only added as a plain subview. A plain
// addSubview of a controller's view also counts when the controller belongs
// to no container (or its parent is on screen); for that the view must be
// the default one loadView() makes.
//
// Transitions: without animation everything happens inside the call.
// Animated ones take kPresentationDuration (present, dismiss) or
// UINavigationController::kPushPopDuration; the did-callbacks and the
// completion run when the run loop's clock reaches the end, and the loop
// counts as busy until then. A new change asked of a container while its
// transition runs first brings that transition to its end at once.
//
// Presentation follows the phone: the controller that presents is the top
// of the asker's containers (its parent's parent …, the window's root, or
// a presented controller); presenting while it already presents is
// refused with a log line; dismissal may be asked of the presenter or of
// any controller inside what it presented. Full-screen presentation takes
// the presenter's view out of the window after the transition and puts it
// back on dismissal; over-current-context and over-full-screen leave it.
//
// Ownership: shared; a controller owns its view, its children and what it
// presented; parent, presenter and window are weak back-pointers; the view
// refers to its controller weakly (the responder chain). Thread: main.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UIResponder.h"

class NSBundle;
class UINavigationController;
class UIView;
class UIWindow;

enum class UIModalPresentationStyle {
  FullScreen,
  PageSheet,
  FormSheet,
  CurrentContext,
  Custom,
  OverFullScreen,
  OverCurrentContext,
};

enum class UIModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// The phone's orientations of the interface (its values), and masks of them.
enum class UIInterfaceOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4,
};
using UIInterfaceOrientationMask = unsigned;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 1u << 1;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortraitUpsideDown = 1u << 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeRight = 1u << 3;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeLeft = 1u << 4;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscapeRight |
    UIInterfaceOrientationMaskLandscapeLeft;

// The edges of the screen under which a controller's view may reach.
enum class UIRectEdge : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };

class UIViewController : public UIResponder {
 public:
  using Completion = std::function<void()>;
  using Controllers = std::vector<std::shared_ptr<UIViewController>>;

  static constexpr double kPresentationDuration = 0.4;

  UIViewController();
  // The phone's initWithNibName:bundle:. There are no interface files here:
  // the names are kept and the view is made in code like any other.
  UIViewController(std::string nibName, const NSBundle* nibBundle);
  ~UIViewController() override;

  const std::string& nibName() const { return nibName_; }
  const NSBundle* nibBundle() const { return nibBundle_; }

  // --- the view ---
  std::shared_ptr<UIView> view();
  void setView(std::shared_ptr<UIView> view);
  bool isViewLoaded() const { return view_ != nullptr; }
  // The default makes a plain view the size of the screen that stretches
  // with its superview. An override sets its own view with setView().
  virtual void loadView();
  virtual void viewDidLoad();

  // --- appearance ---
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);
  // For custom containers: start and end an appearance change by hand. Calls
  // that would repeat the current state are ignored.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  // Between will-appear and will-disappear.
  bool isViewVisible() const;
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  bool isMovingToParentViewController() const { return movingToParent_; }
  bool isMovingFromParentViewController() const { return movingFromParent_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // Kept for the screens that set it; the screens here lay themselves out
  // below their own bars whatever it says.
  UIRectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(UIRectEdge edges) { edgesForExtendedLayout_ = edges; }
  // The application's memory warning, for a controller to let go of what it
  // can make again; the default keeps everything.
  virtual void didReceiveMemoryWarning() {}

  // --- rotation ---
  // The window never rotates (the desktop's stays portrait), so nothing
  // asks these yet; the defaults are the phone's.
  virtual bool shouldAutorotate() const { return true; }
  virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const {
    return UIInterfaceOrientationMaskAllButUpsideDown;
  }
  virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const {
    return orientation == UIInterfaceOrientation::Portrait;
  }

  // --- containment ---
  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  const Controllers& childViewControllers() const { return children_; }
  // Calls child->willMoveToParentViewController(this); the caller adds the
  // child's view and then calls child->didMoveToParentViewController(this).
  void addChildViewController(const std::shared_ptr<UIViewController>& child);
  // Calls didMoveToParentViewController(nullptr); the caller calls
  // willMoveToParentViewController(nullptr) first and removes the view.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);
  virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);
  // The nearest ancestor of each kind.
  std::shared_ptr<UINavigationController> navigationController() const;

  // --- presentation ---
  void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                             Completion completion = nullptr);
  void dismissViewControllerAnimated(bool animated, Completion completion = nullptr);
  std::shared_ptr<UIViewController> presentedViewController() const;
  std::shared_ptr<UIViewController> presentingViewController() const;
  UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) {
    modalPresentationStyle_ = style;
  }
  UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
  void setModalTransitionStyle(UIModalTransitionStyle style) { modalTransitionStyle_ = style; }

  // A presented controller's is its presenter; otherwise its view's
  // superview (the window for a root), else its parent.
  std::shared_ptr<UIResponder> nextResponder() const override;

 protected:
  // One change of screen inside a container: the will-callbacks, then
  // `begin` (view moves), then after `duration` (at once when not animated)
  // `end` (view moves), the did-callbacks and `completion`. The container
  // keeps every controller named here alive until the end.
  struct Transition {
    Controllers disappearing;
    Controllers appearing;
    bool animated = false;
    double duration = 0;
    std::function<void()> begin;
    std::function<void()> end;
    std::function<void()> completion;
  };
  void runTransition(Transition transition);
  // Brings a running transition of this controller, of its containers or
  // of its presenter to its end now.
  void finishRunningTransition();
  // Moves of controllers' views that a container makes itself; the
  // plain-subview appearance rule stays out of them.
  static void moveViewsQuietly(const std::function<void()>& moves);
  static void setMovingToParent(UIViewController& controller, bool moving);
  static void setMovingFromParent(UIViewController& controller, bool moving);

 private:
  friend struct UIViewControllerHooks;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  struct RunningTransition;

  bool belongsToNoContainer() const;
  // The controllers whose views sit in this one's view and that follow its
  // appearance: children, and controllers that belong to no container.
  Controllers appearanceFollowers() const;
  void finishOwnTransition();
  void completeTransition(RunningTransition& transition);
  // The controller that presents on this one's behalf.
  std::shared_ptr<UIViewController> presentationContext();
  std::shared_ptr<const UIViewController> presentationContext() const;
  void dismissPresented(bool animated, Completion completion);
  void takeViewOutForPresentation();
  void putViewBackAfterPresentation();

  std::shared_ptr<UIView> view_;
  std::string title_;
  std::string nibName_;
  const NSBundle* nibBundle_ = nullptr;
  UIRectEdge edgesForExtendedLayout_ = UIRectEdge::All;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  // Began by the view entering or leaving a window on its own.
  bool appearanceFromWindowMove_ = false;
  std::vector<std::weak_ptr<UIViewController>> followersInTransition_;
  std::weak_ptr<UIViewController> parent_;
  Controllers children_;
  std::shared_ptr<UIViewController> presented_;
  std::weak_ptr<UIViewController> presenting_;
  std::weak_ptr<UIWindow> rootOfWindow_;
  // Where the view was before a full-screen presentation took it out.
  std::weak_ptr<UIView> coveredViewSuperview_;
  std::size_t coveredViewIndex_ = 0;
  bool viewCoveredByPresentation_ = false;
  UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::FullScreen;
  UIModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyle::CoverVertical;
  bool hidesBottomBarWhenPushed_ = false;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool movingToParent_ = false;
  bool movingFromParent_ = false;
  std::unique_ptr<RunningTransition> running_;
};
