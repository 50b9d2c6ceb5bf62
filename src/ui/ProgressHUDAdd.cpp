/*
 * Shows HUDs on a given view or, without one, on the key window. Each show function finds its host
 * through target and shows nothing when there is none. The icon and timed HUDs schedule their own
 * hiding, while the plain showMessag leaves that to its caller, who keeps a weak reference and
 * hands it to hideMessag.
 */
#include "ui/ProgressHUDAdd.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"

namespace {

std::shared_ptr<UIView> target(std::shared_ptr<UIView> view) {
  if (view) return view;
  return UIApplication::sharedApplication()->keyWindow();
}

// With "error.png" the result is "ProgressHUD.bundle/error.png". The format must contain "%@":
// without it find returns npos and replace throws std::out_of_range.
std::string iconPath(const std::string& icon) {
  std::string path = kProgressHUDIconFormat;
  path.replace(path.find("%@"), 2, icon);
  return path;
}

}  // namespace

void show(const std::string& text, const std::string& icon, std::shared_ptr<UIView> view) {
  auto host = target(std::move(view));
  if (!host) return;
  auto hud = ProgressHUD::showHUDAddedTo(host, true);
  hud->setLabelText(text);
  hud->setCustomView(UIView::make<UIImageView>(UIImage::imageNamed(iconPath(icon))));
  hud->setMode(ProgressHUDMode::CustomView);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(true, kProgressHUDIconDuration);
}

void showError(const std::string& text, std::shared_ptr<UIView> view) {
  show(text, kProgressHUDErrorIcon, std::move(view));
}

void showSuccess(const std::string& text, std::shared_ptr<UIView> view) {
  show(text, kProgressHUDSuccessIcon, std::move(view));
}

std::shared_ptr<ProgressHUD> showMessag(const std::string& text, std::shared_ptr<UIView> view) {
  auto host = target(std::move(view));
  if (!host) return nullptr;
  auto hud = ProgressHUD::showHUDAddedTo(host, true);
  hud->setLabelText(text);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setDimBackground(true);
  return hud;
}

void hideMessag(std::weak_ptr<ProgressHUD>& kept) {
  const auto hud = kept.lock();
  // The caller's reference is cleared before any early return, so a second call finds nothing to
  // hide; the local hud keeps the object alive until the end.
  kept.reset();
  if (!hud || !hud->isShowing()) return;
  const auto view = hud->superview();
  if (view && ProgressHUD::HUDForView(view) == hud) {
    ProgressHUD::hideHUDForView(view, true);
  } else {
    hud->hide(true);
  }
}

std::shared_ptr<ProgressHUD> showMessag(const std::string& text, std::shared_ptr<UIView> view,
                                        double hiddenAfter) {
  auto host = target(std::move(view));
  if (!host) return nullptr;
  auto hud = ProgressHUD::showHUDAddedTo(host, true);
  hud->setMode(ProgressHUDMode::Text);
  hud->setLabelText(text);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setDimBackground(true);
  // This only schedules the hiding, so with a positive delay the caller gets back a HUD that is
  // still showing.
  hud->hide(true, hiddenAfter);
  return hud;
}
