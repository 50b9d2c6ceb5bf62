// What the campus map's three pop-ups (the search pad, the place-type grid,
// the district chooser) share: the screen that hosts them, found from their
// delegate; the black mask behind them with its tap; and the slides in and
// out over 0.35 seconds. A pop-up is open while it has a superview.
//
// Free functions, no state. Thread: main.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace map_popup {

inline constexpr double kSlideDuration = 0.35;
inline constexpr double kMaskAlpha = 0.1;

// The delegate itself when it is a screen; else, from the delegate as a
// view, the first screen up its responder chain; none otherwise.
std::shared_ptr<UIViewController> hostingScreen(const std::shared_ptr<void>& delegate,
                                                const std::shared_ptr<UIViewController>& asScreen,
                                                const std::shared_ptr<UIView>& asView);

template <class Delegate>
std::shared_ptr<UIViewController> showInViewController(const std::shared_ptr<Delegate>& delegate) {
  return hostingScreen(delegate, std::dynamic_pointer_cast<UIViewController>(delegate),
                       std::dynamic_pointer_cast<UIView>(delegate));
}

// A black view whose tap runs `onTap`.
std::shared_ptr<UIView> makeMask(std::function<void()> onTap);

// Puts the mask (over the main screen's bounds) and then the pop-up into
// the screen's view, above all else; false, with nothing moved, without a
// screen.
bool putOnScreen(const std::shared_ptr<UIViewController>& screen, UIView& mask,
                 const std::shared_ptr<UIView>& popUp);

// Slides the pop-up to `origin` as the mask darkens to kMaskAlpha.
void slideIn(UIView& mask, UIView& popUp, CGPoint origin);

// Animated: the mask clears and the pop-up slides below the mask's bottom
// edge, then both leave their superviews unless `stillClosing` says the
// pop-up was opened again meanwhile; else both leave at once.
void dismiss(const std::shared_ptr<UIView>& mask, const std::shared_ptr<UIView>& popUp,
             bool animated, std::function<bool()> stillClosing);

// Counts a pop-up's openings, so a slide-out that ends after the pop-up
// was opened again leaves it be.
class OpeningCount {
 public:
  void opened() { ++*count_; }
  // True while no opening has come since this call; false once the count
  // (and the pop-up that keeps it) has gone, so a late slide-out moves
  // nothing whatever order its checks run in.
  std::function<bool()> closing() const {
    return platform::weakBindOr(false, std::weak_ptr<unsigned long>(count_),
                                [at = *count_](unsigned long count) { return count == at; });
  }

 private:
  // Shared only so that closing() can hold it weakly.
  std::shared_ptr<unsigned long> count_ = std::make_shared<unsigned long>(0);
};

}  // namespace map_popup
