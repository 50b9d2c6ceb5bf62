#include "ui/TLViewControllerTLPrompt.h"

#include <functional>
#include <memory>

#include "app/base/TLViewController.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/TLLoadedView.h"
#include "ui/UIViewTLLoading.h"

namespace {

void fadeThenHook(TLViewController& screen, const std::shared_ptr<TLLoadedView>& box,
                  void (TLLoadedToastHooks::*hook)()) {
  std::weak_ptr<TLLoadedView> weakBox = box;
  std::weak_ptr<TLViewController> weakScreen = screen.weakSelf<TLViewController>();
  box->setAlpha(1);
  UIViewAnimation::animateWithDuration(
      kLoadedToastDuration,
      [weakBox] {
        if (auto b = weakBox.lock()) b->setAlpha(kLoadedToastEndAlpha);
      },
      [weakBox, weakScreen, hook](bool) {
        if (auto b = weakBox.lock()) b->removeFromSuperview();
        auto s = weakScreen.lock();
        if (auto hooks = std::dynamic_pointer_cast<TLLoadedToastHooks>(s)) ((*hooks).*hook)();
      });
}

}  // namespace

void showLoadedSuccessView(TLViewController& screen, const std::optional<std::string>& text) {
  auto box = tlLoadingSuccessAtCenter(*screen.view(), text.value_or(""));
  fadeThenHook(screen, box, &TLLoadedToastHooks::dismissLoadedSuccessView);
}

void showLoadedFailedView(TLViewController& screen, const std::optional<std::string>& text) {
  auto box = tlLoadingFailedAtCenter(*screen.view(), text.value_or(""));
  fadeThenHook(screen, box, &TLLoadedToastHooks::dismissLoadedFailedView);
}
