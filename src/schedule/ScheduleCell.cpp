/*
 * Lays out and binds one timetable row of eight equal columns, the first for period numbers and
 * the others for the weekdays. setUp builds the columns, initDataWithArr fills them from two slot
 * lists, one per period, and checkIfCanAdd relies on the row index that binding stored. Taps reach
 * the row as delegate calls from the weekday columns and go on to its own delegate while that
 * exists.
 */
#include "schedule/ScheduleCell.h"

#include <nlohmann/json.hpp>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "schedule/ScheduleItemModel.h"

ScheduleCell::ScheduleCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

ScheduleCell::~ScheduleCell() = default;

void ScheduleCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  const CGFloat w = UIScreen::mainScreen()->bounds().width() * 0.125;
  const CGFloat h = cellHeight();
  titleBtn_ = UIView::make<ScheduleCellView>(CGRect{{0, 0}, {w, h}});
  titleBtn_->setTag(ScheduleCellView::kTitleColumnTag);
  contentView()->addSubview(titleBtn_);
  for (std::size_t k = 0; k < days_.size(); ++k) {
    // Column k starts at k + 1 widths, since the period numbers take the first eighth; Sunday, k =
    // 6, starts at seven eighths.
    auto column =
        UIView::make<ScheduleCellView>(CGRect{{w * static_cast<CGFloat>(k + 1), 0}, {w, h}});
    column->setDelegate(weakSelf<ScheduleCell>());
    contentView()->addSubview(column);
    days_[k] = column;
  }
}

void ScheduleCell::initDataWithArr(const Slots& first, const Slots& second, std::int64_t base) {
  // The base counts periods from 0 and the labels from 1: base 4 makes this the row of periods 5
  // and 6.
  modelIndex_ = base + 1;
  titleBtn_->setUseTitle(true);
  titleBtn_->setModelIndex(modelIndex_);
  titleBtn_->firstBtn()->setHidden(true);
  titleBtn_->sencondBtn()->setHidden(true);
  // A reused row binds every column again: a slot the list no longer has is
  // free.
  for (std::size_t i = 0; i < days_.size(); ++i) {
    auto& column = *days_[i];
    const auto day = static_cast<std::int64_t>(i + 1);
    column.setCurDayWeek(day);
    const auto bind = [&](const Slots& slots, bool upper) {
      // A list shorter than seven gives null for the days it lacks, which clears those halves.
      const auto model = i < slots.size() ? slots[i] : nullptr;
      if (model) model->setSelectedDayWeek(day);
      upper ? column.setModel1(model) : column.setModel2(model);
    };
    bind(first, true);
    bind(second, false);
    column.firstParentBtn()->setBackgroundColor(UIColor::whiteColor());
    column.secondParentBtn()->setBackgroundColor(UIColor::whiteColor());
    column.setModelIndex(modelIndex_);
    // The identifiers are built from the weekday and the period, so both have to be set on the
    // column by now.
    column.nameForScripts();
  }
  titleBtn_->refreshData();
  // Refreshing comes last because it compares the names of both halves, which must both be bound.
  for (const auto& column : days_) column->refreshData();
}

void ScheduleCell::checkIfCanAdd(std::int64_t dayWeek, std::int64_t section) {
  // No bound row has period -1, so this hides the add buttons in all seven columns and shows their
  // slots again, clearing an earlier choice.
  for (const auto& column : days_) column->showAddBtnWithIndex(-1);
  // The row of periods 5 and 6 answers to sections 5 and 6. The weekday check keeps the index
  // below within 0 to 6.
  if ((section == modelIndex_ || section == modelIndex_ + 1) && dayWeek >= 1 && dayWeek <= 7) {
    days_[static_cast<std::size_t>(dayWeek - 1)]->showAddBtnWithIndex(section);
  }
}

void ScheduleCell::scheduleBtnTapped(const std::shared_ptr<ScheduleItemModel>& model) {
  if (auto delegate = delegate_.lock()) delegate->scheduleCellTapped(model);
}

void ScheduleCell::refreshAllData(const nlohmann::json& info) {
  if (auto delegate = delegate_.lock()) delegate->refreshCellData(info);
}
