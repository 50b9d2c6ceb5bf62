/*
 * Builds its whole screen in viewDidLoad(), so the label and the button are null until the view
 * has loaded; the button's action ends in close(), which asks for an animated dismissal.
 */
#include "platform/ui/MPMoviePlayerViewController.h"

#include <utility>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

MPMoviePlayerViewController::MPMoviePlayerViewController(std::filesystem::path file)
    : file_(std::move(file)) {}

void MPMoviePlayerViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  auto root = view();
  const CGRect bounds = root->bounds();
  root->setBackgroundColor(UIColor::blackColor());

  nameLabel_ = UIView::make<UILabel>();
  // A 40-point band around the middle: a view 480 high puts it from 220 to 260.
  nameLabel_->setFrame(CGRectMake(10, bounds.height() / 2 - 20, bounds.width() - 20, 40));
  // Shows the last path component only, so "clips/intro.mp4" reads "intro.mp4".
  nameLabel_->setText(file_.filename().string());
  nameLabel_->setTextColor(UIColor::whiteColor());
  nameLabel_->setTextAlignment(NSTextAlignment::Center);
  root->addSubview(nameLabel_);

  doneButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  doneButton_->setFrame(CGRectMake(10, 25, 60, 34));
  doneButton_->setTitle(kDoneTitle, UIControlState::Normal);
  doneButton_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  doneButton_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
  doneButton_->setAccessibilityIdentifier(kDoneButtonId);
  // The controller owns the button, so an action holding a shared pointer back to it would form a
  // cycle.
  doneButton_->addTarget(
      weakSelf<MPMoviePlayerViewController>(), [this] { close(); }, UIControlEvents::TouchUpInside);
  root->addSubview(doneButton_);
}

void MPMoviePlayerViewController::close() {
  dismissViewControllerAnimated(true);
}
