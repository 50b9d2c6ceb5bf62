/*
 * Draws one step of a repair's progress: a column with a point or a finish icon, the text, and on
 * some steps a service link. setUp creates the views with the link hidden, setModel sets them from
 * the step, and layoutSubviews places them around the measured text. cellHeight is static and has
 * no cell to ask, so it measures the text on its own; its font size and width must stay in step
 * with setUp and layoutSubviews.
 */
#include "repairs/NewFaultPairStatusCell.h"

#include <cmath>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "repairs/StatusModel.h"
#include "ui/TLTraceCellIcon.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kTextLeft = 54;
constexpr CGFloat kTextTop = 18;

// Takes off 54 on the left and 5 on the right. layoutSubviews takes the same 59 from the cell's
// width, so the two are sure to wrap alike only when the cell is as wide as the screen.
CGFloat textWidth() {
  return UIScreen::mainScreen()->bounds().width() - 59;
}

bool contains(const std::optional<std::string>& text, const char* part) {
  return text && text->find(part) != std::string::npos;
}

}  // namespace

void NewFaultPairStatusCell::setUp() {
  UITableViewCell::setUp();
  auto label = textLabel();
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex(kOlderColor));
  label->setNumberOfLines(0);
  iconView_ = UIView::make<TLTraceCellIcon>(CGRectMake(15, kTextTop, 16, 44));
  iconView_->setBackgroundColor(UIColor::clearColor());
  contentView()->addSubview(iconView_);

  tipView_ = UIView::make<UIImageView>(CGRectMake(0, 0, 10, 10));
  tipView_->setImage(UIImage::imageNamed("baoxiu_icon_tip"));
  contentView()->addSubview(tipView_);
  linkButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  linkButton_->setFrame(CGRectMake(0, 0, 200, 10));
  auto link = UIView::make<UILabel>(CGRectMake(0, 0, 200, 10));
  link->setText(kLinkText);
  link->setFont(UIFont::systemFontOfSize(12));
  link->setTextColor(colorWithHex("#6BC277"));
  // Lets touches pass through the label to the button that holds it, whose target is
  // linkKeFuLabel.
  link->setUserInteractionEnabled(false);
  linkButton_->addSubview(link);
  linkButton_->setAccessibilityIdentifier(kLinkId);
  linkButton_->addTarget(sharedSelf<NewFaultPairStatusCell>(),
                         &NewFaultPairStatusCell::linkKeFuLabel, UIControlEvents::TouchUpInside);
  contentView()->addSubview(linkButton_);
  tipView_->setHidden(true);
  linkButton_->setHidden(true);
}

bool NewFaultPairStatusCell::offersLink(const StatusModel& model) {
  return model.state() == 1 && model.shownText().find(StatusModel::kHandling) != std::string::npos;
}

CGFloat NewFaultPairStatusCell::cellHeight(const StatusModel& model) {
  const CGFloat h =
      std::floor(platform::boundingSizeOfText(model.shownText(), *UIFont::systemFontOfSize(15),
                                              CGSizeMake(textWidth(), 1000))
                     .height);
  // For text 18 points high the row is 43 on the last step, otherwise 53, or 63 where the link
  // adds its 10 points.
  if (model.lastState()) return h + 25;
  return h + (offersLink(model) ? 45 : 35);
}

void NewFaultPairStatusCell::setModel(const std::shared_ptr<StatusModel>& model) {
  model_ = model;
  if (!model) return;
  auto label = textLabel();
  label->setText(model->shownText());
  const bool newest = model->state() != 0;
  label->setTextColor(colorWithHex(newest ? kNewestColor : kOlderColor));
  // An older step whose status says finished keeps the plain point.
  const bool finished = newest && contains(model->status(), StatusModel::kFinished);
  // Exactly one of the two icons is visible. Both flags are set each time because a reused row may
  // have shown the other.
  iconView_->trackArrive()->setHidden(!finished);
  iconView_->trackIcon()->setHidden(finished);
  if (finished) {
    iconView_->trackArrive()->setImage(UIImage::imageNamed("progress_icon_finish"));
  } else {
    iconView_->trackIcon()->setImage(
        UIImage::imageNamed(newest ? "progress_icon_point_green" : "order_track_point"));
  }
  iconView_->trackBottomLine()->setHidden(model->lastState());
  const bool link = offersLink(*model);
  tipView_->setHidden(!link);
  linkButton_->setHidden(!link);
  setNeedsLayout();
  setNeedsDisplay();
}

void NewFaultPairStatusCell::linkKeFuLabel() {
  if (kefublock_) kefublock_();
}

void NewFaultPairStatusCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().width();
  // The column is as tall as the row but begins 18 lower, so it ends where the next row's column
  // starts.
  iconView_->setFrame(CGRectMake(15, kTextTop, 16, bounds().height()));
  auto label = textLabel();
  const CGSize fit =
      platform::boundingSizeOfText(label->text(), *label->font(), CGSizeMake(width - 59, 1000));
  label->setFrame(CGRectMake(kTextLeft, kTextTop, fit.width, fit.height));
  // Under the text however many lines it takes: one line gives the
  // phone's place, 25 below the text's top.
  const CGFloat tipTop = kTextTop + std::max<CGFloat>(fit.height, 18) + 7;
  // One line of 18 puts this at 18 + 18 + 7 = 43; text 36 high puts it at 61.
  tipView_->setFrame(CGRectMake(kTextLeft + 145, tipTop, 10, 10));
  linkButton_->setFrame(CGRectMake(kTextLeft + 160, tipTop, 200, 10));
}
