/*
 * Lets the user pick one to five stars and confirm them, then shows the result locked. A tap on a
 * star comes in through checkView, which corrects its neighbours; the button counts the checked
 * stars, passes the count to setStarNum and then informs the delegate. setStarNum can also be
 * called from outside to show a stored rating or to open the view again.
 */
#include "repairs/FaultPairEvaluateView.h"

#include <string>

#include "base/TLBrand.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

void FaultPairEvaluateView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::colorWithRed(244 / 255.0, 243 / 255.0, 243 / 255.0, 1));
  const CGFloat width = bounds().width();
  auto caption = UIView::make<UILabel>(CGRectMake(15, 10, 150, 22));
  caption->setText("评价反馈");
  caption->setTextColor(colorWithHex("#AAAAAA"));
  addSubview(caption);
  auto strip = UIView::make<UIView>(CGRectMake(0, 37, width, 50));
  strip->setBackgroundColor(UIColor::whiteColor());
  addSubview(strip);
  for (int i = 0; i < 5; ++i) {
    auto star = TLCheckBox::initWithTitle("");
    // A step of 28 leaves 7 points between stars 21 wide: x = 15, 43, 71, 99, 127.
    star->setFrame(CGRectMake(15 + 28 * i, 19, 21, 21));
    star->setCheckInonUpImg(UIImage::imageNamed("baoxiu_icon_star_gray"),
                            UIImage::imageNamed("baoxiu_icon_star_filled"));
    star->setIsevaluate(true);
    star->setTag(kStarTag + i);
    star->setAccessibilityIdentifier(kStarIdPrefix + std::to_string(i + 1));
    star->setDelegate(weakSelf<FaultPairEvaluateView>());
    strip->addSubview(star);
    stars_.push_back(star);
  }
  // Shares the strip's top and height, 37 and 50, and is added after it, so it covers the strip's
  // right end.
  sureBtn_ = talvenor::makeBrandButton(CGRectMake(width - 80, 37, 80, 50), kRateTitle,
                                       UIColor::whiteColor(), 20);
  sureBtn_->setAccessibilityIdentifier(kRateId);
  sureBtn_->addTarget(sharedSelf<FaultPairEvaluateView>(), &FaultPairEvaluateView::sureAction,
                      UIControlEvents::TouchUpInside);
  addSubview(sureBtn_);
}

// With 3, the first three stars are checked and all five are disabled; with 0, all are cleared and
// enabled and the button returns.
void FaultPairEvaluateView::setStarNum(std::int64_t stars) {
  starNum_ = stars;
  const bool rated = stars >= 1;
  sureBtn_->setTitle(rated ? kRatedTitle : kRateTitle, UIControlState::Normal);
  sureBtn_->setEnabled(!rated);
  sureBtn_->setHidden(rated);
  for (std::size_t i = 0; i < stars_.size(); ++i) {
    stars_[i]->setEnabled(!rated);
    stars_[i]->setChecked(static_cast<std::int64_t>(i) < stars);
  }
}

std::optional<std::monostate> FaultPairEvaluateView::checkView(TLCheckBox& box, bool checked) {
  // The checked stars stay a run from the left.
  const int index = box.tag() - kStarTag;
  // Checking the fourth star (index 3) also checks indexes 0 to 2; unchecking the second (index 1)
  // clears 2 to 4 and leaves one star.
  for (int i = 0; i < static_cast<int>(stars_.size()); ++i) {
    if (checked && i < index) stars_[static_cast<std::size_t>(i)]->setChecked(true);
    if (!checked && i > index) stars_[static_cast<std::size_t>(i)]->setChecked(false);
  }
  return std::monostate{};
}

void FaultPairEvaluateView::sureAction() {
  std::int64_t count = 0;
  for (const auto& star : stars_) count += star->checked() ? 1 : 0;
  // Stored before the delegate is told, so starNum() already returns the new count inside
  // confirmBtnTapped. With no star checked the view stays open, yet the delegate is still called
  // and finds 0.
  setStarNum(count);
  if (auto delegate = delegate_.lock()) delegate->confirmBtnTapped();
}
