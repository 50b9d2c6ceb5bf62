/*
 * Hosts a pop-up and its mask in a screen's view, slides them in and takes them out again. A
 * caller finds the host with hostingScreen, passes it to putOnScreen and then calls slideIn;
 * dismiss reverses both steps. The animations touch only alpha and frame, so the superview, set by
 * putOnScreen and cleared by dismiss, is what tells an open pop-up from a closed one.
 */
#include "map/MapPopUp.h"

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"

namespace map_popup {

std::shared_ptr<UIViewController> hostingScreen(const std::shared_ptr<void>& delegate,
                                                const std::shared_ptr<UIViewController>& asScreen,
                                                const std::shared_ptr<UIView>& asView) {
  if (!delegate) return nullptr;
  if (asScreen) return asScreen;
  if (!asView) return nullptr;
  for (auto responder = asView->nextResponder(); responder;
       responder = responder->nextResponder()) {
    // The screen test comes before the view test: a screen is not a UIView, so the other order
    // would stop the walk at the very responder it looks for.
    if (auto screen = std::dynamic_pointer_cast<UIViewController>(responder)) return screen;
    if (!std::dynamic_pointer_cast<UIView>(responder)) break;
  }
  return nullptr;
}

std::shared_ptr<UIView> makeMask(std::function<void()> onTap) {
  auto mask = UIView::make<UIView>();
  mask->setBackgroundColor(UIColor::blackColor());
  mask->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      std::weak_ptr<NSObject>(mask), [onTap = std::move(onTap)](UIGestureRecognizer&) {
        if (onTap) onTap();
      }));
  return mask;
}

bool putOnScreen(const std::shared_ptr<UIViewController>& screen, UIView& mask,
                 const std::shared_ptr<UIView>& popUp) {
  mask.setFrame(UIScreen::mainScreen()->bounds());
  if (!screen || !screen->view()) return false;
  auto self = std::static_pointer_cast<UIView>(mask.shared_from_this());
  mask.removeFromSuperview();
  // The mask is added first and the pop-up second, since the later subview lies on top; reversed,
  // the mask would cover the pop-up and take its taps.
  screen->view()->addSubview(self);
  popUp->removeFromSuperview();
  screen->view()->addSubview(popUp);
  return true;
}

void slideIn(UIView& mask, UIView& popUp, CGPoint origin) {
  auto maskRef = std::static_pointer_cast<UIView>(mask.shared_from_this());
  auto popUpRef = std::static_pointer_cast<UIView>(popUp.shared_from_this());
  mask.setAlpha(0);
  UIViewAnimation::animateWithDuration(kSlideDuration, [maskRef, popUpRef, origin] {
    maskRef->setAlpha(kMaskAlpha);
    CGRect frame = popUpRef->frame();
    frame.origin = origin;
    popUpRef->setFrame(frame);
  });
}

void dismiss(const std::shared_ptr<UIView>& mask, const std::shared_ptr<UIView>& popUp,
             bool animated, std::function<bool()> stillClosing) {
  // The views are held weakly here, and the flag saying whether the animation finished is ignored,
  // so an interrupted slide still cleans up.
  const auto cleanup = [weakMask = std::weak_ptr<UIView>(mask),
                        weakPopUp = std::weak_ptr<UIView>(popUp),
                        stillClosing = std::move(stillClosing)](bool) {
    auto maskRef = weakMask.lock();
    auto popUpRef = weakPopUp.lock();
    if (!maskRef || !popUpRef || (stillClosing && !stillClosing())) return;
    popUpRef->removeFromSuperview();
    maskRef->removeFromSuperview();
  };
  if (!animated) {
    popUp->removeFromSuperview();
    mask->removeFromSuperview();
    return;
  }
  UIViewAnimation::animateWithDuration(
      kSlideDuration,
      [mask, popUp] {
        mask->setAlpha(0);
        CGRect frame = popUp->frame();
        // With a mask 667 high the pop-up's y becomes 667, just past the bottom edge.
        frame.origin.y = mask->frame().height();
        popUp->setFrame(frame);
      },
      cleanup);
}

}  // namespace map_popup
