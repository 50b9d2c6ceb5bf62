/*
 * Builds a centred white box with a title, a message and buttons, and shows it over a window. The
 * constructor only stores titles, in index order; show finds a host window and calls
 * presentInWindow, buildContent makes the labels and collects the buttons, and layoutSubviews
 * stacks everything downward and then centres the box. Layout depends on buildContent having
 * hidden the empty labels.
 */
#include "platform/ui/UIAlertView.h"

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

constexpr CGFloat kBoxWidth = 270;
constexpr CGFloat kInset = 16;
constexpr CGFloat kButtonHeight = 44;

std::shared_ptr<UILabel> makeLabel(const std::string& text, std::shared_ptr<UIFont> font) {
  auto label = UIView::make<UILabel>();
  label->setText(text);
  label->setFont(std::move(font));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setNumberOfLines(0);
  // layoutSubviews skips hidden labels, so an empty title or message leaves no gap.
  label->setHidden(text.empty());
  return label;
}

// The key window, else the frontmost shown one.
std::shared_ptr<UIWindow> hostWindow() {
  auto app = UIApplication::sharedApplication();
  if (auto key = app->keyWindow()) return key;
  auto windows = app->windows();
  // windows() sorts by rising level, so the last one is in front; among equal levels it is the one
  // registered last.
  return windows.empty() ? nullptr : windows.back();
}

}  // namespace

UIAlertView::UIAlertView(Key key) : DelegatingAlertOverlay(key) {
  fadeDuration_ = kFadeDuration;
  setAccessibilityIdentifier(kOverlayId);
}

UIAlertView::UIAlertView(Key key, std::string title, std::string message,
                         const std::weak_ptr<UIAlertViewDelegate>& delegate,
                         std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : UIAlertView(key) {
  title_ = std::move(title);
  message_ = std::move(message);
  setDelegate(delegate);
  // The cancel title must go in first for its index to be 0. Without one, the first other title
  // takes that place.
  if (!cancelButtonTitle.empty()) {
    titles_.push_back(std::move(cancelButtonTitle));
    cancelButtonIndex_ = 0;
  }
  for (auto& other : otherButtonTitles) titles_.push_back(std::move(other));
}

UIAlertView::~UIAlertView() = default;

void UIAlertView::show() {
  auto window = hostWindow();
  if (!window) {
    platform::log("UIAlertView: no window to show \"" + title_ + "\" in");
    return;
  }
  presentInWindow(window, kFadeDuration);
}

void UIAlertView::buildContent() {
  box_ = UIView::make<UIView>();
  box_->setBackgroundColor(UIColor::whiteColor());
  box_->layer()->setCornerRadius(12);
  box_->setClipsToBounds(true);
  titleLabel_ = makeLabel(title_, UIFont::boldSystemFontOfSize(17));
  messageLabel_ = makeLabel(message_, UIFont::systemFontOfSize(13));
  box_->addSubview(titleLabel_);
  box_->addSubview(messageLabel_);
  for (const auto& button : buttons()) box_->addSubview(button);
  addSubview(box_);
}

void UIAlertView::layoutSubviews() {
  // The labels are made together with the box, so this one check covers them too.
  if (!box_) return;
  const CGFloat inner = kBoxWidth - 2 * kInset;
  // From here y is the running height of the box. A title 20 high sits at 20 and a message 32 high
  // at 44; y is then 80, and 96 after the gap. A shared button row brings it to 140.
  CGFloat y = 20;
  for (const auto& label : {titleLabel_, messageLabel_}) {
    if (label->isHidden()) continue;
    const CGFloat height = label->sizeThatFits({inner, 0}).height;
    label->setFrame(CGRectMake(kInset, y, inner, height));
    y += height + 4;
  }
  y += 16;
  const auto& all = buttons();
  if (all.size() == 2) {
    // Two buttons share a row, in index order (the cancel button left).
    all[0]->setFrame(CGRectMake(0, y, kBoxWidth / 2, kButtonHeight));
    all[1]->setFrame(CGRectMake(kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight));
    y += kButtonHeight;
  } else {
    // Stacked in index order, the cancel button at the bottom.
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
      if (i == cancelButtonIndex()) continue;
      all[static_cast<std::size_t>(i)]->setFrame(CGRectMake(0, y, kBoxWidth, kButtonHeight));
      y += kButtonHeight;
    }
    // Without a cancel button the index is -1 and must not be used on the list.
    if (cancelButtonIndex() >= 0 && cancelButtonIndex() < static_cast<int>(all.size())) {
      all[static_cast<std::size_t>(cancelButtonIndex())]->setFrame(
          CGRectMake(0, y, kBoxWidth, kButtonHeight));
      y += kButtonHeight;
    }
  }
  const CGRect area = bounds();
  // Done last because centring needs the final height: in 320 by 480 bounds, a box 140 high lands
  // at 25, 170.
  box_->setFrame(CGRectMake(area.midX() - kBoxWidth / 2, area.midY() - y / 2, kBoxWidth, y));
}
