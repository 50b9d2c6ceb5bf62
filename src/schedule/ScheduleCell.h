// ScheduleCell: one timetable row, 60 points high, two periods: the
// period-number column and the seven weekday columns, Monday to Sunday, each
// one eighth of the screen wide. Binding a row rebinds all eight columns and
// writes each column's weekday into its slot records (selectedDayWeek), so a
// reused row shows nothing of an earlier binding. The row passes its
// columns' reports on to its delegate (the timetable).
//
// Ownership: a view (UIView::make), owned by its table; the delegate is held
// weakly. Thread: main.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/UITableViewCell.h"
#include "schedule/ScheduleCellView.h"

class ScheduleItemModel;

class ScheduleCellDelegate {
 public:
  virtual ~ScheduleCellDelegate() = default;
  virtual void scheduleCellTapped(const std::shared_ptr<ScheduleItemModel>&) {}
  virtual void refreshCellData(const nlohmann::json&) {}
};

class ScheduleCell : public UITableViewCell, public ScheduleCellViewDelegate {
 public:
  static constexpr const char* kIdentifier = "ScheduleCell";
  using Slots = std::vector<std::shared_ptr<ScheduleItemModel>>;

  ScheduleCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~ScheduleCell() override;

  static CGFloat cellHeight() { return 60.0; }

  // Row r gets the grid's periods 2r and 2r + 1 and base 2r.
  void initDataWithArr(const Slots& first, const Slots& second, std::int64_t base);
  // Shows the add button of the kept free slot when it lies in this row.
  void checkIfCanAdd(std::int64_t dayWeek, std::int64_t section);

  const Slots& cell1Arr() const { return cell1Arr_; }
  void setCell1Arr(Slots slots) { cell1Arr_ = std::move(slots); }
  const Slots& cell2Arr() const { return cell2Arr_; }
  void setCell2Arr(Slots slots) { cell2Arr_ = std::move(slots); }
  std::int64_t modelIndex() const { return modelIndex_; }
  void setDelegate(const std::weak_ptr<ScheduleCellDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<ScheduleCellView>& titleColumn() const { return titleBtn_; }

  void scheduleBtnTapped(const std::shared_ptr<ScheduleItemModel>& model) override;
  void refreshAllData(const nlohmann::json& info) override;

 protected:
  void setUp() override;

 private:
  friend class ScheduleCellTestApi;

  std::shared_ptr<ScheduleCellView> titleBtn_;
  // mondayBtn_ … sevendayBtn_.
  std::array<std::shared_ptr<ScheduleCellView>, 7> days_;
  Slots cell1Arr_, cell2Arr_;
  std::int64_t modelIndex_ = 0;
  std::weak_ptr<ScheduleCellDelegate> delegate_;
};
