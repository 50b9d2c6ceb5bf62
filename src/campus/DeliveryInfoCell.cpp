/*
 * Shows one tracking step and works out the row height it needs. The table's owner asks cellHeight
 * for the height before a cell is laid out, setModel then fills in texts, colours and marks, and
 * layoutSubviews places them. The height is measured apart from the cell, so the font size, the
 * text inset and the height limit have to agree between cellHeight, setUp and layoutSubviews.
 */
#include "campus/DeliveryInfoCell.h"

#include <algorithm>
#include <cmath>

#include "campus/DeliveryModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLTraceCellIcon.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UILabelTLCategory.h"

namespace {

constexpr CGFloat kTextX = 57;
constexpr CGFloat kTextInset = 80;
constexpr CGFloat kHeightLimit = 1000;

}  // namespace

DeliveryInfoCell::DeliveryInfoCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

DeliveryInfoCell::~DeliveryInfoCell() = default;

void DeliveryInfoCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  auto message = textLabel();
  message->setFont(UIFont::systemFontOfSize(15));
  message->setTextColor(colorWithHex(kOlderColor));
  message->setNumberOfLines(0);
  message->setBackgroundColor(UIColor::clearColor());
  dateTimeLabel_ = UIView::make<UILabel>();
  dateTimeLabel_->setFont(UIFont::systemFontOfSize(12));
  dateTimeLabel_->setTextColor(colorWithHex(kOlderColor));
  dateTimeLabel_->setBackgroundColor(UIColor::clearColor());
  contentView()->addSubview(dateTimeLabel_);
  // The height stays 0 until layoutSubviews stretches the column to the full row, so that the
  // lines of neighbouring rows can meet.
  iconView_ = UIView::make<TLTraceCellIcon>(CGRectMake(18, 0, 16, 0));
  iconView_->setBackgroundColor(UIColor::clearColor());
  iconView_->trackIcon()->setImage(UIImage::imageNamed(kDotImage));
  iconView_->trackArrive()->setImage(UIImage::imageNamed(kArriveImage));
  contentView()->addSubview(iconView_);
}

int DeliveryInfoCell::heightForMessageHeight(CGFloat measured) {
  // A measured 35.8 gives 35 + 44 = 79, and 1200 is held to 1000 and gives 1044. The 44 covers the
  // 5 point gap, the 12 point time and 27 points of space below.
  return static_cast<int>(std::floor(std::min(measured, kHeightLimit))) + 44;
}

int DeliveryInfoCell::cellHeight(const DeliveryInfoModel& model) {
  const CGFloat width = UIScreen::mainScreen()->bounds().width() - kTextInset;
  const auto measured =
      sizeWithText(model.message().value_or(""), *UIFont::systemFontOfSize(15), width);
  return heightForMessageHeight(measured.height);
}

void DeliveryInfoCell::setModel(const std::shared_ptr<DeliveryInfoModel>& model) {
  // A null model keeps the shown step and still asks for a new layout and drawing.
  if (model) {
    model_ = model;
    textLabel()->setText(model->message().value_or(""));
    dateTimeLabel_->setText(model->dateTime().value_or(""));
    const bool newest = model->state() != 0;
    const auto colour = colorWithHex(newest ? kNewestColor : kOlderColor);
    textLabel()->setTextColor(colour);
    dateTimeLabel_->setTextColor(colour);
    // Cells are reused, so each mark is set both ways; otherwise a row could keep the look of the
    // step it showed before.
    iconView_->trackArrive()->setHidden(!newest);
    iconView_->trackIcon()->setHidden(newest);
    iconView_->trackBottomLine()->setHidden(model->lastState());
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void DeliveryInfoCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  iconView_->setFrame(CGRectMake(18, 0, 16, h));
  auto message = textLabel();
  // The time hangs from the fitted height: a message 36 high puts it at y 41, ending at 53.
  CGSize fitted = message->sizeThatFits(CGSizeMake(w - kTextInset, kHeightLimit));
  fitted.width = std::min(fitted.width, w - kTextInset);
  fitted.height = std::min(fitted.height, kHeightLimit);
  message->setFrame(CGRectMake(kTextX, 0, fitted.width, fitted.height));
  dateTimeLabel_->setFrame(CGRectMake(kTextX, fitted.height + 5, w - kTextInset, 12));
}
