/*
 * Builds a sheet of choices and places it at the bottom of its window. The constructor adds the
 * buttons in index order, showInView picks a window and hands over to presentInWindow,
 * buildContent sorts the buttons into two white groups, and layoutSubviews places those groups
 * from the bottom edge upward. The cancel index ties building to layout: both use it to tell that
 * button from the rest.
 */
#include "platform/ui/UIActionSheet.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr CGFloat kMargin = 8;
constexpr CGFloat kButtonHeight = 57;

std::shared_ptr<UIView> makeGroup() {
  auto group = UIView::make<UIView>();
  group->setBackgroundColor(UIColor::whiteColor());
  group->layer()->setCornerRadius(13);
  // Without clipping, the buttons' square corners would show past the group's rounded ones.
  group->setClipsToBounds(true);
  return group;
}

}  // namespace

UIActionSheet::UIActionSheet(Key key) : DelegatingAlertOverlay(key) {
  fadeDuration_ = kSlideDuration;
  setAccessibilityIdentifier(kOverlayId);
}

UIActionSheet::UIActionSheet(Key key, std::string title,
                             const std::weak_ptr<UIActionSheetDelegate>& delegate,
                             std::string cancelButtonTitle, std::string destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : UIActionSheet(key) {
  title_ = std::move(title);
  setDelegate(delegate);
  // The order of the adds below decides the numbering: a destructive title, two others and a
  // cancel title get 0, 1, 2 and 3.
  if (!destructiveButtonTitle.empty()) {
    destructiveButtonIndex_ = addButtonWithTitle(std::move(destructiveButtonTitle));
  }
  for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
  if (!cancelButtonTitle.empty())
    cancelButtonIndex_ = addButtonWithTitle(std::move(cancelButtonTitle));
}

UIActionSheet::~UIActionSheet() = default;

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
  auto window = view ? view->window() : nullptr;
  if (!window) window = UIApplication::sharedApplication()->keyWindow();
  if (!window) {
    platform::log("UIActionSheet: no window to show \"" + title_ + "\" in");
    return;
  }
  presentInWindow(window, kSlideDuration);
}

void UIActionSheet::buildContent() {
  group_ = makeGroup();
  cancelGroup_ = makeGroup();
  titleLabel_ = UIView::make<UILabel>();
  titleLabel_->setText(title_);
  titleLabel_->setFont(UIFont::systemFontOfSize(13));
  titleLabel_->setTextColor(UIColor::grayColor());
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  // layoutSubviews reads this flag, so an empty title takes up no height.
  titleLabel_->setHidden(title_.empty());
  group_->addSubview(titleLabel_);
  const auto& all = buttons();
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    const auto& button = all[static_cast<std::size_t>(i)];
    if (i == destructiveButtonIndex_) {
      button->setTitleColor(UIColor::redColor(), UIControlState::Normal);
    }
    if (i == cancelButtonIndex()) {
      cancelGroup_->addSubview(button);
    } else {
      group_->addSubview(button);
    }
  }
  addSubview(group_);
  // With no cancel button the second group stays out of the view tree.
  if (!cancelGroup_->subviews().empty()) addSubview(cancelGroup_);
}

void UIActionSheet::layoutSubviews() {
  // Layout may come before buildContent has made the groups and the label.
  if (!group_) return;
  const CGRect area = bounds();
  const CGFloat width = area.width() - 2 * kMargin;
  CGFloat y = 0;
  if (!titleLabel_->isHidden()) {
    const CGFloat height = titleLabel_->sizeThatFits({width - 32, 0}).height;
    titleLabel_->setFrame(CGRectMake(16, 14, width - 32, height));
    // The label's height plus 14 points above and 14 below.
    y = height + 28;
  }
  const auto& all = buttons();
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (i == cancelButtonIndex()) continue;
    all[static_cast<std::size_t>(i)]->setFrame(CGRectMake(0, y, width, kButtonHeight));
    y += kButtonHeight;
  }
  // Worked from the bottom up. In 320 by 480 bounds with no title, two choices and a cancel
  // button, y is 114 and bottom starts at 472; the cancel group goes at 415, bottom becomes 407,
  // and the main group starts at 293.
  CGFloat bottom = area.maxY() - kMargin;
  if (cancelButtonIndex() >= 0 && cancelButtonIndex() < static_cast<int>(all.size())) {
    // The button's frame is relative to cancelGroup_, hence the zero origin; the group itself
    // carries the position in the sheet.
    all[static_cast<std::size_t>(cancelButtonIndex())]->setFrame(
        CGRectMake(0, 0, width, kButtonHeight));
    cancelGroup_->setFrame(CGRectMake(kMargin, bottom - kButtonHeight, width, kButtonHeight));
    bottom -= kButtonHeight + kMargin;
  }
  group_->setFrame(CGRectMake(kMargin, bottom - y, width, y));
}
