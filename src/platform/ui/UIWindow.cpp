/*
 * Carries touches from the screen to the views and gesture recognizers of a window. sendTouch runs
 * each touch as a run loop event; deliverTouch keeps one record per finger from press to lift and
 * hands every phase to the recognizers first, then to the view that was hit. While handling a
 * touch, recognizers come back through gestureRecognizerMayBegin and gestureRecognizerDidBegin,
 * which settle who wins and may take the touch away from the view. The rest covers showing the
 * window, making it key and swapping its root controller through an installer shared by all
 * windows.
 */
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIScreen.h"

namespace {

// Taps closer than this in time and place count as one multiple tap.
constexpr double kMultiTapInterval = 0.35;
constexpr CGFloat kMultiTapDistance = 44;

// Built on first use, so an installer can be set even from static setup code that runs before this
// file's own.
UIWindow::RootViewControllerInstaller& rootInstaller() {
  static UIWindow::RootViewControllerInstaller installer;
  return installer;
}

}  // namespace

// The fingers now down, plus what is needed to count multiple taps.
struct UIWindow::Tracking {
  struct Record {
    int finger = 0;
    std::shared_ptr<UITouch> touch;
    // Weak, since a recognizer may go away while the finger is still down.
    std::vector<std::weak_ptr<UIGestureRecognizer>> recognizers;
    // False once a recognizer has cancelled the touch for its view.
    bool deliveredToView = true;

    bool involves(const UIGestureRecognizer& g) const {
      return std::any_of(recognizers.begin(), recognizers.end(),
                         [&](const auto& weak) { return weak.lock().get() == &g; });
    }
  };

  std::vector<std::shared_ptr<Record>> records;
  // So far in the past that the first touch can never count as a repeat.
  double lastTapTime = -1e300;
  CGPoint lastTapPoint;
  int lastTapCount = 0;

  std::shared_ptr<Record> find(int finger) const {
    for (const auto& r : records) {
      if (r->finger == finger) return r;
    }
    return nullptr;
  }

  std::shared_ptr<UIEvent> makeEvent() const {
    UITouchSet all;
    for (const auto& r : records) all.push_back(r->touch);
    return std::make_shared<UIEvent>(std::move(all), platform::RunLoop::main().now());
  }
};

UIWindow::UIWindow(Key key) : UIWindow(key, UIScreen::mainScreen()->bounds()) {}

UIWindow::UIWindow(Key key, const CGRect& frame)
    : UIView(key, frame), tracking_(std::make_unique<Tracking>()) {
  // Set only once the view base is built, and cleared first thing in the destructor.
  asWindow_ = this;
  // Windows start hidden, as on the phone, until shown.
  UIView::setHidden(true);
}

UIWindow::~UIWindow() {
  // What its views do while they go away no longer counts as its change.
  asWindow_ = nullptr;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  if (controller == rootViewController_) return;
  // The new controller is stored before the installer runs, so the installer finds it in the
  // window and gets the old one as its argument.
  auto previous = std::exchange(rootViewController_, std::move(controller));
  if (rootInstaller()) rootInstaller()(*this, previous);
}

const UIWindow::RootViewControllerInstaller& UIWindow::rootViewControllerInstallerForTesting() {
  return rootInstaller();
}

void UIWindow::setRootViewControllerInstaller(RootViewControllerInstaller installer) {
  rootInstaller() = std::move(installer);
}

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void UIWindow::makeKeyWindow() {
  UIApplication::sharedApplication()->setKeyWindow(sharedSelf<UIWindow>());
}

void UIWindow::setHidden(bool hidden) {
  UIView::setHidden(hidden);
  if (!hidden) UIApplication::sharedApplication()->registerWindow(sharedSelf<UIWindow>());
}

std::shared_ptr<UIResponder> UIWindow::firstResponder() const {
  auto responder = currentFirstResponder();
  auto view = std::dynamic_pointer_cast<UIView>(responder);
  // There is one first responder for all windows; it counts here only if it is a view inside this
  // window.
  if (view && view->window().get() == this) return responder;
  return nullptr;
}

std::shared_ptr<UIResponder> UIWindow::nextResponder() const {
  return UIApplication::sharedApplication();
}

std::size_t UIWindow::activeTouchCountForTesting() const {
  return tracking_->records.size();
}

void UIWindow::sendTouch(UITouchPhase phase, CGPoint point, int finger) {
  auto self = sharedSelf<UIWindow>();  // alive through the event
  if (!self) return;
  platform::RunLoop::main().performAsEvent([&] { deliverTouch(phase, point, finger); });
}

namespace {

void passTouchToView(UIView& view, UITouchPhase phase, const UITouchSet& touches,
                     const std::shared_ptr<UIEvent>& event) {
  switch (phase) {
    case UITouchPhase::Began:
      return view.touchesBegan(touches, event);
    case UITouchPhase::Moved:
    case UITouchPhase::Stationary:
      return view.touchesMoved(touches, event);
    case UITouchPhase::Ended:
      return view.touchesEnded(touches, event);
    case UITouchPhase::Cancelled:
      return view.touchesCancelled(touches, event);
  }
}

}  // namespace

void UIWindow::deliverTouch(UITouchPhase phase, CGPoint point, int finger) {
  Tracking& t = *tracking_;
  const double now = platform::RunLoop::main().now();
  auto record = t.find(finger);

  // A second press of a finger already down becomes a move, so each finger keeps one record and
  // its first view.
  if (phase == UITouchPhase::Began && record) phase = UITouchPhase::Moved;
  if (phase == UITouchPhase::Began) {
    auto hit = hitTest(point, nullptr);
    // No record is made when nothing is hit, so later phases of this finger are dropped below.
    if (!hit) return;
    auto touch = std::make_shared<UITouch>();
    touch->window_ = sharedSelf<UIWindow>();
    touch->view_ = hit;
    touch->location_ = touch->previousLocation_ = point;
    touch->timestamp_ = now;
    touch->phase_ = UITouchPhase::Began;
    // Measured from the last lift to this press: 0.2 seconds later and 10 points away gives a tap
    // count of 2, while 0.5 seconds later starts again at 1.
    const bool repeats =
        now - t.lastTapTime <= kMultiTapInterval &&
        std::hypot(point.x - t.lastTapPoint.x, point.y - t.lastTapPoint.y) <= kMultiTapDistance;
    touch->tapCount_ = repeats ? t.lastTapCount + 1 : 1;

    record = std::make_shared<Tracking::Record>();
    record->finger = finger;
    record->touch = touch;
    // Recognizers that already follow other fingers (a pinch) take this one too.
    for (const auto& other : t.records) {
      for (const auto& weak : other->recognizers) {
        auto g = weak.lock();
        if (g && !record->involves(*g) && g->wantsTouch(*touch)) record->recognizers.push_back(g);
      }
    }
    // From the hit view outwards, so inner recognizers receive the touch before those of its
    // ancestors.
    for (auto v = hit; v; v = v->superview()) {
      for (const auto& g : v->gestureRecognizers()) {
        if (!record->involves(*g) && g->wantsTouch(*touch)) record->recognizers.push_back(g);
      }
    }
    t.records.push_back(record);
  } else {
    if (!record) return;
    auto& touch = *record->touch;
    touch.previousLocation_ = touch.location_;
    // A cancelled touch keeps its last known place; the point passed with it is ignored.
    if (phase != UITouchPhase::Cancelled) touch.location_ = point;
    touch.phase_ = phase;
    touch.timestamp_ = now;
  }

  const auto touch = record->touch;
  // Made while the record is still listed, so the event of a lift includes the lifted finger. The
  // recognizers are copied because their handlers may run code that changes the window's state.
  const auto event = t.makeEvent();
  const auto recognizers = record->recognizers;
  for (const auto& weak : recognizers) {
    if (auto g = weak.lock()) g->receiveTouch(touch, event);
  }
  // Checked after the recognizers ran: one that has just begun may have cancelled the view's
  // touch, and the view must not hear of this phase after that.
  if (record->deliveredToView) {
    if (auto view = touch->view()) passTouchToView(*view, phase, {touch}, event);
  }

  if (phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled) {
    // Removed before touchDidLeave, so a recognizer that asks the window then no longer finds this
    // finger.
    std::erase(t.records, record);
    for (const auto& weak : recognizers) {
      if (auto g = weak.lock()) g->touchDidLeave(touch);
    }
    if (phase == UITouchPhase::Ended) {
      t.lastTapTime = now;
      t.lastTapPoint = touch->location_;
      t.lastTapCount = touch->tapCount_;
    } else {
      // A cancelled touch breaks the chain; the next press counts as a first tap.
      t.lastTapCount = 0;
      t.lastTapTime = -1e300;
    }
  }
}

bool UIWindow::gestureRecognizerMayBegin(UIGestureRecognizer& recognizer) {
  for (const auto& record : tracking_->records) {
    if (!record->involves(recognizer)) continue;
    for (const auto& weak : record->recognizers) {
      auto other = weak.lock();
      if (!other || other.get() == &recognizer) continue;
      // One active recognizer on a shared finger is enough to refuse, unless the two may work
      // together.
      if (other->isActive() && !recognizer.recognizesSimultaneouslyWith(*other)) return false;
    }
  }
  return true;
}

void UIWindow::gestureRecognizerDidBegin(UIGestureRecognizer& recognizer) {
  // A copy, because failing recognizers and cancelled views run code that may change the list
  // during the loop.
  const auto records = tracking_->records;
  for (const auto& record : records) {
    if (!record->involves(recognizer)) continue;
    for (const auto& weak : record->recognizers) {
      auto other = weak.lock();
      if (!other || other.get() == &recognizer) continue;
      // Recognizers that have already begun are left alone; only those still undecided are made to
      // fail.
      if (other->state() == UIGestureRecognizerState::Possible &&
          !recognizer.recognizesSimultaneouslyWith(*other)) {
        other->failBecauseOtherRecognized();
      }
    }
    if (recognizer.cancelsTouchesInView() && record->deliveredToView) {
      // Cleared before the call, so the view is cancelled once even if another recognizer begins
      // on the same finger.
      record->deliveredToView = false;
      if (auto view = record->touch->view()) {
        view->touchesCancelled({record->touch}, tracking_->makeEvent());
      }
    }
  }
}
