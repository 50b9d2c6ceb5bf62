/*
 * Builds the timetable's header and fills it with the dates of one week. setUp creates the week
 * button and eight equal columns, and stores the columns in items_; refreshData later rewrites
 * just their titles, so the weekday names stay as setUp left them. A tap on the week button goes
 * straight to the delegate, which has to change the week and the button's look itself.
 */
#include "schedule/ScheduleHeadView.h"

#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "schedule/DayModel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kWeekdayNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
constexpr CGFloat kWeekButtonHeight = 35;
constexpr CGFloat kDayRowHeight = 45;

// Colours and fonts are immutable: the day row's sixteen labels and
// fifteen lines share one of each.
struct Looks {
  std::shared_ptr<UIFont> item = UIFont::systemFontOfSize(14);
  std::shared_ptr<UIColor> itemText = colorWithHex("#a3a3a3");
  std::shared_ptr<UIColor> itemLine = colorWithHex("#d7d7d7");
  std::shared_ptr<UIColor> columnLine = colorWithHex("#cecece");
};

// Built on the first call, not at program start, and then shared by every label and line that asks
// for it.
const Looks& looks() {
  static const Looks shared;
  return shared;
}

std::shared_ptr<UILabel> itemLabel(const CGRect& frame) {
  auto label = UIView::make<UILabel>(frame);
  label->setBackgroundColor(UIColor::clearColor());
  label->setTextAlignment(NSTextAlignment::Center);
  label->setFont(looks().item);
  label->setTextColor(looks().itemText);
  return label;
}

}  // namespace

ScheduleHeadItemView::~ScheduleHeadItemView() = default;

void ScheduleHeadItemView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width(), h = bounds().height();
  titleLabel_ = itemLabel({{0, 0}, {w, h / 2}});
  contentLabel_ = itemLabel({{0, h / 2}, {w, h / 2}});
  // A placeholder: ScheduleHeadView replaces it in the weekday columns and hides the label in the
  // month column.
  contentLabel_->setText("周一");
  addSubview(titleLabel_);
  addSubview(contentLabel_);
  for (const CGFloat y : {0.0, h - 0.5}) {
    auto line = UIView::make<UIView>(CGRect{{0, y}, {w, 0.5}});
    line->setBackgroundColor(looks().itemLine);
    addSubview(line);
  }
}

ScheduleHeadView::~ScheduleHeadView() = default;

void ScheduleHeadView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width();
  weekBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  weekBtn_->setFrame({{0, 0}, {w, kWeekButtonHeight}});
  weekBtn_->setBackgroundColor(UIColor::whiteColor());
  weekBtn_->setTitle("第1周", UIControlState::Normal);
  weekBtn_->setTitleColor(colorWithHex("#f5b231"), UIControlState::Normal);
  weekBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  weekBtn_->setImage(UIImage::imageNamed(kArrowDownImage), UIControlState::Normal);
  weekBtn_->setImage(UIImage::imageNamed(kArrowUpImage), UIControlState::Selected);
  // The left inset moves the arrow to the right of the centred title and grows with the width: 320
  // points give 320 / 2 - 45 = 115.
  weekBtn_->setImageEdgeInsets({0, w / 2 - 45, 0, 0});
  weekBtn_->setAccessibilityIdentifier(kWeekButtonId);
  weekBtn_->addTarget(sharedSelf<ScheduleHeadView>(), &ScheduleHeadView::weekBtnTapped,
                      UIControlEvents::TouchUpInside);
  addSubview(weekBtn_);

  auto dayRow = UIView::make<UIView>(CGRect{{0, kWeekButtonHeight}, {w, kDayRowHeight}});
  dayRow->setBackgroundColor(colorWithHex("#ececec"));
  addSubview(dayRow);
  // At a width of 320 a column is 40 points, so column 3 starts at 120 and the line closing column
  // 0 lies at 39.5. Column 7 ends at the view's edge and gets no line.
  const CGFloat column = w / 8;
  for (std::size_t k = 0; k < items_.size(); ++k) {
    auto item = UIView::make<ScheduleHeadItemView>(
        CGRect{{column * static_cast<CGFloat>(k), 0}, {column, kDayRowHeight}});
    // The month has no weekday under it, so its title is centred in the row: (45 - 22.5) / 2 =
    // 11.25.
    if (k == 0) {
      item->titleLabel()->setFrame({{0, 11.25}, {column, 22.5}});
      item->contentLabel()->setHidden(true);
    } else {
      item->contentLabel()->setText(kWeekdayNames[k - 1]);
    }
    dayRow->addSubview(item);
    items_[k] = item;
    if (k < 7) {
      auto line = UIView::make<UIView>(
          CGRect{{column * static_cast<CGFloat>(k + 1) - 0.5, 0}, {0.5, kDayRowHeight}});
      line->setBackgroundColor(looks().columnLine);
      dayRow->addSubview(line);
    }
  }
}

// A column outside 0 to 7 throws std::out_of_range; a negative one becomes a huge index in the
// cast and throws as well.
const std::shared_ptr<ScheduleHeadItemView>& ScheduleHeadView::item(int column) const {
  return items_.at(static_cast<std::size_t>(column));
}

void ScheduleHeadView::refreshData(const std::vector<std::shared_ptr<DayModel>>& days) {
  // All titles are cleared first, so a weekday missing from the new group stays blank instead of
  // keeping the date of the week shown before.
  for (const auto& item : items_) item->titleLabel()->setText("");
  if (days.empty() || !days.front()) return;
  // The first day gives the month even when the week runs into the next one: 29 June to 5 July
  // shows "6月".
  items_[0]->titleLabel()->setText(std::to_string(days.front()->month()) + "月");
  for (int k = 1; k <= 7; ++k) {
    // Column 7 is Sunday, the calendar's weekday 1. An eight-day first group
    // holds two Sundays: the later one, which closes the group, is shown.
    const std::int64_t weekday = k == 7 ? 1 : k + 1;
    // The search does not stop at a match, so a later day overwrites an earlier one; the choice of
    // Sunday rests on this. Monday is k 1 and weekday 2, Saturday k 6 and weekday 7.
    for (const auto& day : days) {
      if (day && day->week() == weekday) {
        items_[static_cast<std::size_t>(k)]->titleLabel()->setText(std::to_string(day->day()));
      }
    }
  }
}

void ScheduleHeadView::weekBtnTapped() {
  // If the delegate has gone, the tap is dropped.
  if (auto delegate = delegate_.lock()) delegate->changeCurrentWeek();
}
