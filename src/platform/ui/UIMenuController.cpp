/*
 * Builds the menu's views anew each time it is shown and drops them when it is hidden. Showing
 * converts the target rect to window coordinates, sizes one button per item, places the strip and
 * adds a window-wide cover holding it. A tap on a button goes through itemTapped, while a touch
 * ending on the cover hides the menu. Both cover_ and strip_ are null while nothing is shown.
 */
#include "platform/ui/UIMenuController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr CGFloat kItemPadding = 12;
constexpr CGFloat kMinItemWidth = 50;
constexpr CGFloat kEdge = 8;

// Covers the window while the menu shows: a touch outside the strip closes it.
class MenuCover : public UIView {
 public:
  MenuCover(Key key, const CGRect& frame, std::weak_ptr<UIMenuController> menu)
      : UIView(key, frame), menu_(std::move(menu)) {}
  void touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) override {
    // The cover holds the menu weakly, since the menu already owns the cover and a strong pointer
    // back would form a cycle.
    if (auto menu = menu_.lock()) menu->setMenuVisible(false);
  }

 private:
  std::weak_ptr<UIMenuController> menu_;
};

}  // namespace

std::shared_ptr<UIMenuController> UIMenuController::sharedMenuController() {
  static platform::SharedObject<UIMenuController> slot(
      {.stage = platform::SharedObjectStage::Application,
       .willEnd = [](UIMenuController& menu) { menu.hide(); }});
  return slot.get();
}

UIMenuController::UIMenuController() = default;
UIMenuController::~UIMenuController() = default;

void UIMenuController::setMenuItems(std::vector<UIMenuItem> items) {
  items_ = std::move(items);
}

void UIMenuController::setTargetRect(const CGRect& rect, const std::shared_ptr<UIView>& view) {
  targetRect_ = rect;
  targetView_ = view;
}

void UIMenuController::setMenuVisible(bool visible, bool) {
  if (visible) {
    show();
  } else {
    hide();
  }
}

std::shared_ptr<UIView> UIMenuController::menuViewForTesting() const {
  // The cover must still be in a window: something else may have removed it without calling
  // hide().
  return cover_ && cover_->window() ? strip_ : nullptr;
}

void UIMenuController::show() {
  // Removes an earlier strip first, so showing twice leaves one menu. It also means that showing
  // with no items or no window closes the one that was open.
  hide();
  auto view = targetView_.lock();
  auto window = view ? view->window() : nullptr;
  if (items_.empty() || !window) return;
  targetInWindow_ = view->convertRectToView(targetRect_, window);

  auto font = UIFont::systemFontOfSize(14);
  std::vector<std::shared_ptr<UIButton>> buttons;
  CGFloat width = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(items_[i].title, UIControlState::Normal);
    button->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
    button->titleLabel()->setFont(font);
    // Text 20 wide needs 20 + 24 = 44 and is raised to 50; text 40 wide gives 64.
    const CGFloat itemWidth =
        std::max(kMinItemWidth, button->sizeThatFits({1000, kItemHeight}).width + 2 * kItemPadding);
    button->setFrame(CGRectMake(width, 0, itemWidth, kItemHeight));
    // The button carries the item's index, not its action, so the action is looked up in items_ at
    // the time of the tap.
    button->addTarget(
        weakSelf<UIMenuController>(), [this, i] { itemTapped(i); }, UIControlEvents::TouchUpInside);
    width += itemWidth;
    buttons.push_back(std::move(button));
  }

  const CGRect bounds = window->bounds();
  CGFloat x = targetInWindow_.midX() - width / 2;
  // Keeps the strip 8 points inside the window: in a window 320 wide, a strip of 200 centred on
  // 300 would start at 200 and is moved to 112. The inner max keeps the upper limit from falling
  // below the lower one, which std::clamp requires; a strip too wide to fit starts at 8.
  x = std::clamp(x, kEdge, std::max(kEdge, bounds.width() - width - kEdge));
  CGFloat y = targetInWindow_.minY() - kItemHeight - kArrowGap;
  // A target whose top is at 40 gives 40 - 36 - 6 = -2, too near the top edge, so the strip goes
  // below it, but no lower than the window's bottom.
  if (y < kEdge) y = std::min(targetInWindow_.maxY() + kArrowGap, bounds.height() - kItemHeight);

  cover_ = UIView::make<MenuCover>(bounds, weakSelf<UIMenuController>());
  cover_->setBackgroundColor(UIColor::clearColor());
  strip_ = UIView::make<UIView>(CGRectMake(x, y, width, kItemHeight));
  strip_->setBackgroundColor(UIColor::colorWithWhite(0.12, 0.92));
  strip_->layer()->setCornerRadius(6);
  strip_->setClipsToBounds(true);
  for (const auto& button : buttons) strip_->addSubview(button);
  cover_->addSubview(strip_);
  window->addSubview(cover_);
}

void UIMenuController::hide() {
  if (cover_) cover_->removeFromSuperview();
  cover_.reset();
  strip_.reset();
}

void UIMenuController::itemTapped(std::size_t index) {
  // setMenuItems does not rebuild a visible strip, so a button's index may lie past the end of a
  // shorter new list.
  if (index >= items_.size()) return;
  // Copied before it runs, because the action may call setMenuItems and so destroy the stored one.
  // Hiding comes first, so an action that shows a menu again keeps it.
  auto action = items_[index].action;
  hide();
  if (action) action();
}
