/*
 * Shows a district's name in a disabled-touch button used as a rounded label. setUp() builds the
 * button once, setModel() fills in the name and layoutSubviews() sizes it to the row.
 */
#include "map/DistrictCell.h"

#include "account/SchoolModel.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

DistrictCell::DistrictCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

void DistrictCell::setUp() {
  UITableViewCell::setUp();
  titleBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  titleBtn_->setBackgroundColor(colorWithHex("#f8f8f8"));
  titleBtn_->layer()->setCornerRadius(5);
  titleBtn_->setClipsToBounds(true);
  titleBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  titleBtn_->setTitleColor(colorWithHex("#686868"), UIControlState::Normal);
  titleBtn_->setUserInteractionEnabled(false);
  contentView()->addSubview(titleBtn_);
}

void DistrictCell::setModel(const std::shared_ptr<SchoolModel>& model) {
  if (!model) return;
  model_ = model;
  // A missing name sets an empty title, so a reused row does not keep the previous district's
  // name.
  titleBtn_->setTitle(model->name().value_or(""), UIControlState::Normal);
  setNeedsDisplay();
}

void DistrictCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  // The width gives up 10 points on each side: a row 320 wide gets a strip 300 wide.
  titleBtn_->setFrame(CGRectMake(10, 0, bounds().width() - 20, 30));
}
