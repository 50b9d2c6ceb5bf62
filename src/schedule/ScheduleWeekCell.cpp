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
