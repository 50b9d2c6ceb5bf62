#include "schedule/ScheduleWeekCell.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

ScheduleWeekCell::ScheduleWeekCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

ScheduleWeekCell::~ScheduleWeekCell() = default;

void ScheduleWeekCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  auto label = textLabel();
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setTextColor(colorWithHex("#252525"));
  label->setBackgroundColor(UIColor::clearColor());
  // A term ("2024-2025学年第一学期") is wider than the row at 15 pt; cut
  // short, the terms of one year would look the same, so it shrinks whole.
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.6);
  lineView_ = UIView::make<UIView>();
  lineView_->setBackgroundColor(colorWithHex("#cecece"));
  contentView()->addSubview(lineView_);
}

void ScheduleWeekCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  textLabel()->setFrame({{10, (h - 15) / 2}, {w - 20, 15}});
  lineView_->setFrame({{0, 44.5}, {w, 0.5}});
}
