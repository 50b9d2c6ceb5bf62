/*
 * Keeps one progress HUD per screen in the screen's associated values, and puts passing hints on
 * the app's main window instead. Showing goes through HUD and setHUD, so a new HUD replaces the
 * stored one after that one has been told to hide and leave its view. Hints are not stored on the
 * screen, so hideHud does not reach them.
 */
#include "ui/UIViewControllerHUD.h"

#include "base/TLAppDelegate.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace {

// Only its address matters, as the key; the value is not read.
const char kHUDKey = 0;

}  // namespace

std::shared_ptr<ProgressHUD> HUD(const UIViewController& screen) {
  return screen.associated<ProgressHUD>(&kHUDKey);
}

void setHUD(UIViewController& screen, std::shared_ptr<ProgressHUD> hud) {
  screen.setAssociatedValue(&kHUDKey, std::move(hud));
}

void showHudInView(UIViewController& screen, const std::shared_ptr<UIView>& view,
                   const std::string& hint) {
  if (!view) return;
  if (auto previous = HUD(screen)) {
    previous->setRemoveFromSuperViewOnHide(true);
    previous->hide(true);
  }
  auto hud = UIView::make<ProgressHUD>(view->bounds());
  hud->setLabelText(hint);
  view->addSubview(hud);
  hud->show(true);
  setHUD(screen, hud);
}

void hideHud(UIViewController& screen) {
  if (auto hud = HUD(screen)) hud->hide(true);
}

void showHint(UIViewController& /*screen*/, const std::string& hint, float yOffset) {
  auto app = TLAppDelegate::shared();
  auto window = app ? app->window() : nullptr;
  if (!window) return;
  auto hud = ProgressHUD::showHUDAddedTo(window, true);
  hud->setUserInteractionEnabled(false);
  hud->setMode(ProgressHUDMode::Text);
  hud->setLabelText(hint);
  hud->setMargin(10);
  hud->setYOffset(UIScreen::mainScreen()->bounds().size.height == 568 ? 200 : 150);
  // Added to the base offset: on a 568-point screen a yOffset of -20 gives 180.
  hud->setYOffset(hud->yOffset() + yOffset);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(true, kHintDuration);
}
