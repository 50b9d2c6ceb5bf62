/*
 * Builds a background, a text field and a hidden cancel button in setUp(), then turns the
 * controls' events into calls on the weakly held delegate. The text and placeholder live in the
 * field, so the accessors and setShowsCancelButton() need setUp() to have run first. Layout sizes
 * the background and the button, while the field's width changes in setShowsCancelButton(), which
 * trades room with the button.
 */
#include "platform/ui/UISearchBar.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"

UISearchBar::UISearchBar(Key key, const CGRect& frame) : UIView(key, frame) {}

UISearchBar::~UISearchBar() = default;

void UISearchBar::setUp() {
  UIView::setUp();
  const CGRect b = bounds();
  // The background is added first so that it lies behind the field and the button.
  background_ = UIView::make<UISearchBarBackground>(b);
  background_->setBackgroundColor(UIColor::colorWithWhite(0.79, 1));
  background_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                   UIViewAutoresizing::FlexibleHeight);
  addSubview(background_);

  field_ = UIView::make<UISearchBarTextField>(CGRectMake(8, 6, std::max<CGFloat>(0, b.width() - 16),
                                                         std::max<CGFloat>(0, b.height() - 12)));
  field_->setBackgroundColor(UIColor::whiteColor());
  field_->setReturnKeyType(UIReturnKeyType::Search);
  field_->addTarget(sharedSelf<UISearchBar>(), &UISearchBar::fieldChanged,
                    UIControlEvents::EditingChanged);
  field_->addTarget(sharedSelf<UISearchBar>(), &UISearchBar::searchButtonClicked,
                    UIControlEvents::EditingDidEndOnExit);
  addSubview(field_);

  cancelButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  cancelButton_->setTitle(kDefaultCancelTitle, UIControlState::Normal);
  cancelButton_->setTitleColor(UIColor::blackColor(), UIControlState::Normal);
  cancelButton_->setHidden(true);
  cancelButton_->addTarget(sharedSelf<UISearchBar>(), &UISearchBar::cancelButtonClicked,
                           UIControlEvents::TouchUpInside);
  addSubview(cancelButton_);
}

void UISearchBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect b = bounds();
  if (background_) background_->setFrame(b);
  if (cancelButton_) {
    cancelButton_->setFrame(
        CGRectMake(b.width() - kCancelButtonWidth, 0, kCancelButtonWidth, b.height()));
  }
}

const std::string& UISearchBar::text() const {
  return field_->text();
}

void UISearchBar::setText(std::string text) {
  field_->setText(std::move(text));
}

const std::string& UISearchBar::placeholder() const {
  return field_->placeholder();
}

void UISearchBar::setPlaceholder(std::string placeholder) {
  field_->setPlaceholder(std::move(placeholder));
}

void UISearchBar::setShowsCancelButton(bool shows) {
  // Without this return a repeated call would add or take the button's width a second time.
  if (shows == showsCancelButton_) return;
  showsCancelButton_ = shows;
  cancelButton_->setHidden(!shows);
  // The field gives the button its room.
  CGRect f = field_->frame();
  // On a bar 320 wide the field starts at 8 and is 304 wide. Showing the button makes it 244,
  // ending at 252, while the button starts at 260; hiding it gives the 60 back.
  f.size.width =
      std::max<CGFloat>(0, f.width() + (shows ? -kCancelButtonWidth : kCancelButtonWidth));
  field_->setFrame(f);
  setNeedsLayout();
}

void UISearchBar::fieldChanged() {
  // lock() yields null once the delegate is gone, and the event is then dropped.
  if (auto d = delegate()) d->textDidChange(*this, field_->text());
}

void UISearchBar::searchButtonClicked() {
  if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
}

void UISearchBar::cancelButtonClicked() {
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}
