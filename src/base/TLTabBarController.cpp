/*
 * Lays a four-item bar of the app's own over the platform's tab controller and keeps the two
 * selections in step. A tap on the bar arrives at didTapItemIndex(), which moves the platform's
 * selection between the delegate's two calls. didSelectedIndex() starts at the bar instead and
 * counts on the bar's report to come back the same way. Hiding and showing only move the bar's y,
 * and do nothing until setupTabBar() has run.
 */
#include "base/TLTabBarController.h"

#include <algorithm>

#include "base/TLTabItem.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"

namespace {

// Splits 0xRRGGBB into opaque components: 0xff9800 gives 255, 152 and 0, so about 1.0, 0.596 and
// 0.
std::shared_ptr<UIColor> rgb(unsigned hex) {
  return UIColor::colorWithRed(((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0,
                               (hex & 0xff) / 255.0, 1);
}

std::shared_ptr<UIImage> stretchable(const char* name) {
  auto image = UIImage::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidth(2, 51) : nullptr;
}

CGFloat screenHeight() {
  return UIScreen::mainScreen()->bounds().size.height;
}

}  // namespace

TLTabBarController::~TLTabBarController() = default;

void TLTabBarController::setupTabBar() {
  if (tlTabBar_) return;
  const CGRect screen = UIScreen::mainScreen()->bounds();
  constexpr CGFloat kItemWidth = 80;

  std::vector<std::shared_ptr<TLTabItem>> items;
  for (int i = 0; i < 4; ++i) {
    // Each item is made at x 0, so the four overlap here; setting them side by side is left to the
    // bar.
    items.push_back(TLTabItem::initWithFrame(
        CGRectMake(0, 0, kItemWidth, kTabBarHeight), UIImage::imageNamed(kIcons[i]),
        UIImage::imageNamed(kSelectedIcons[i]), kTitles[i], rgb(0xbfbfbf), rgb(0xff9800)));
  }

  auto background = UIView::make<UIImageView>(CGRectMake(0, 0, screen.size.width, 0.5));
  background->setBackgroundColor(rgb(0xd7d7d7));
  background->setImage(stretchable(kBarBackgroundImage));

  auto selection = UIView::make<UIImageView>(CGRectMake(0, 0, kItemWidth, 0.5));
  selection->setImage(stretchable(kSelectionImage));

  // The y comes from the screen, not from the taller view: on a 568-point screen the bar starts at
  // 517.
  auto bar = TLTabBar::initWithFrame(
      CGRectMake(0, screen.size.height - kTabBarHeight, view()->bounds().size.width, kTabBarHeight),
      background);
  bar->setBackgroundColor(rgb(0xf9f9f9));
  bar->setSelectedV(selection);
  bar->setItems(std::move(items));
  // The delegate comes after the first selection, so index 0 is shown
  // without anyone being told: the platform's selection is 0 already.
  bar->setSelecetedIndex(0);
  bar->setDelegate(weakSelf<TLTabBarController>());
  tlTabBar_ = bar;
  view()->addSubview(bar);
}

void TLTabBarController::hideTLTabBar() {
  if (!tlTabBar_) return;
  CGRect frame = tlTabBar_->frame();
  frame.origin.y = screenHeight();
  tlTabBar_->setFrame(frame);
}

void TLTabBarController::showTLTabBar() {
  if (!tlTabBar_) return;
  CGRect frame = tlTabBar_->frame();
  frame.origin.y = screenHeight() - kTabBarHeight;
  tlTabBar_->setFrame(frame);
}

void TLTabBarController::didSelectedIndex(int index) {
  if (tlTabBar_) tlTabBar_->setSelecetedIndex(index);
}

void TLTabBarController::didTapItemIndex(int index) {
  // Read before setSelectedIndex(), after which the two would be equal. Going from tab 1 to 2
  // gives true; tapping 2 again gives false, yet both delegate calls are still made.
  const bool changed = selectedIndex() != index;
  auto delegate = tabVCDelegate_.lock();
  if (delegate) delegate->willSelecteDifferentVC(*this, changed);
  setSelectedIndex(index);
  if (delegate) delegate->didSelecteDifferentVC(*this, changed);
}

CGRect TLTabBarController::contentFrame() {
  CGRect shown = view()->bounds();
  // With the view at y 0 and 599 high on a 568-point screen, the tabs get 568.
  shown.size.height = std::min(shown.size.height, screenHeight() - view()->frame().origin.y);
  return shown;
}

double TLTabBarController::statusBarGap() const {
  return UIApplication::sharedApplication()->statusBarFrame().size.height == 20 ? 0 : 20;
}

bool TLTabBarController::shouldAutorotate() const {
  const auto selected = selectedViewController();
  return selected && selected->shouldAutorotate();
}

UIInterfaceOrientationMask TLTabBarController::supportedInterfaceOrientations() const {
  const auto selected = selectedViewController();
  return selected ? selected->supportedInterfaceOrientations() : 0;
}

bool TLTabBarController::shouldAutorotateToInterfaceOrientation(
    UIInterfaceOrientation orientation) const {
  const auto selected = selectedViewController();
  return selected && selected->shouldAutorotateToInterfaceOrientation(orientation);
}
