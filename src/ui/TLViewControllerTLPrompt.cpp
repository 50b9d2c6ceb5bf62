/*
 * Supplies the drawing behind a screen's success and failure boxes. Each public call first
 * registers presentLoadedBox with TLViewController and then calls the screen's own method, so the
 * presenter is in place before the screen can need it. presentLoadedBox makes the matching box and
 * passes it to fadeThenHook with the hook to run afterwards.
 */
#include "ui/TLViewControllerTLPrompt.h"

#include <functional>
#include <memory>

#include "base/TLViewController.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/TLLoadedView.h"
#include "ui/UIViewTLLoading.h"

namespace {

void fadeThenHook(TLViewController& screen, const std::shared_ptr<TLLoadedView>& box,
                  void (TLViewController::*hook)()) {
  // The completion may run after either object has gone, so each is locked on its own: a box
  // already destroyed does not keep the hook from running.
  std::weak_ptr<TLLoadedView> weakBox = box;
  std::weak_ptr<TLViewController> weakScreen = screen.weakSelf<TLViewController>();
  box->setAlpha(1);
  UIViewAnimation::animateWithDuration(
      kLoadedToastDuration,
      platform::weakBind(box, [](TLLoadedView& b) { b.setAlpha(kLoadedToastEndAlpha); }),
      [weakBox, weakScreen, hook](bool) {
        if (auto b = weakBox.lock()) b->removeFromSuperview();
        if (auto s = weakScreen.lock()) ((*s).*hook)();
      });
}

void presentLoadedBox(TLViewController& screen, const std::optional<std::string>& text,
                      bool success) {
  if (success) {
    fadeThenHook(screen, tlLoadingSuccessAtCenter(*screen.view(), text.value_or("")),
                 &TLViewController::dismissLoadedSuccessView);
  } else {
    fadeThenHook(screen, tlLoadingFailedAtCenter(*screen.view(), text.value_or("")),
                 &TLViewController::dismissLoadedFailedView);
  }
}

// The base screen sits below the kit, so the kit hands it the drawing.
void installPresenter() {
  // A static local is initialised on the first call only, so later calls register nothing again.
  static const bool installed = [] {
    TLViewController::setLoadedBoxPresenter(&presentLoadedBox);
    return true;
  }();
  (void)installed;
}

}  // namespace

void showLoadedSuccessView(TLViewController& screen, const std::optional<std::string>& text) {
  installPresenter();
  screen.showLoadedSuccessView(text);
}

void showLoadedFailedView(TLViewController& screen, const std::optional<std::string>& text) {
  installPresenter();
  screen.showLoadedFailedView(text);
}
