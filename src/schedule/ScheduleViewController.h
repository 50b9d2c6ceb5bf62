// ScheduleViewController: the timetable ("课程表"), pushed by the home grid's
// "课程表" and the push key "getClassScheduleList": the stored week of the
// stored term as six rows of two periods under a header with the week and
// its dates, a coloured block per course that shows (one that a later
// course's block covers whole is not made), and the week chooser under the
// week button. A week loads once the term list has come, and only when the
// stored term index and week fit it; the current week is never worked out
// from today's date. A block or a course slot opens the course detail; a
// free slot takes the add icon (0.2 s later, on the run loop), which opens
// the course list for that weekday and period. Coming back after a join or
// quit elsewhere ("kScheduleRefresh") reloads the week once. A week's reply
// is read in the pass it arrives in; a worker then draws the names of the
// blocks that will show once off screen (platform::prepareTextsForDrawing),
// and when it reports back the week is shown (rows, blocks, dates) in a
// pass of its own, which finds the names' glyphs ready. So reading a busy
// week, rasterising its new glyphs and laying out and drawing its grid are
// not one long pass; nothing shows in between, and a week asked for while
// the names are prepared takes the place of the one read before. The
// week's blocks are made meanwhile, on a turn of the loop of their own,
// and for the screen's first week the rows too, one a turn: the list
// reuses them for every later week. The week shows once both are ready.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its requests, header, list, blocks and chooser; they refer to it
// weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "schedule/CurriculumView.h"
#include "schedule/ScheduleCell.h"
#include "schedule/ScheduleHeadView.h"
#include "schedule/ScheduleWeekView.h"
#include "ui/TLTableView.h"

class ScheduleItemModel;
class ScheduleListDAO;
class ScheduleTermModel;
class SchoolTermDAO;

class ScheduleViewController : public TLSubViewController,
                               public DAODelegate,
                               public ScheduleHeadViewDelegate,
                               public ScheduleWeekViewDelegate,
                               public ScheduleCellDelegate,
                               public CurriculumViewDelegate,
                               public UITableViewDataSource,
                               public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "课程表";
  static constexpr double kSlotReloadDelay = 0.2;

  ScheduleViewController();
  ~ScheduleViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadData(std::int64_t week);
  void loadTermData();
  void updateTableData();
  void addScheduleList();
  void removeScheduleViewFromSelf();
  void showScheduleSetting(const std::shared_ptr<ScheduleItemModel>& slot);

  std::int64_t currentWeek() const { return currentWeek_; }
  const std::shared_ptr<ScheduleListDAO>& scheduleListDAO() const { return scheduleListDAO_; }
  const std::shared_ptr<SchoolTermDAO>& scheduleTermDAO() const { return scheduleTermDAO_; }
  const std::shared_ptr<ScheduleHeadView>& headView() const { return scheduleHeadView_; }
  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<ScheduleWeekView>& weekView() const { return weekView_; }
  const std::vector<std::shared_ptr<CurriculumView>>& blocks() const { return blocks_; }

  // --- reports ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void changeCurrentWeek() override;
  void selectCurrentWeek(std::int64_t index) override;
  void cancelSelect() override;
  void scheduleCellTapped(const std::shared_ptr<ScheduleItemModel>& slot) override;
  void refreshCellData(const nlohmann::json& info) override;
  void pushToScheduleDetail(const std::shared_ptr<ScheduleItemModel>& course) override;

  // --- the list ---
  int numberOfSectionsInTableView(UITableView&) override { return 1; }
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;

 private:
  // A row made ahead, with the selection it was bound with.
  struct SpareRow {
    std::shared_ptr<ScheduleCell> cell;
    std::int64_t selectedDayWeek = 0;
    std::int64_t selectedSection = 0;
  };

  void setupUI();
  // The stored term when the term list holds it.
  std::shared_ptr<ScheduleTermModel> storedTerm() const;
  // Fills the header with the shown week of the stored term, when both exist.
  void showWeekDates();
  void pushDetail(const std::shared_ptr<ScheduleItemModel>& course);
  // The week the list request read, on the list and the grid.
  void showLoadedWeek();
  // The same, once its names are prepared and its grid made, unless a week
  // was asked for since.
  void showPreparedWeek(std::uint64_t preparation);
  // While the week read waits for its names, a turn of the loop at a time:
  // for the screen's first week one row the list will show (makeRowAhead)
  // a turn, then the week's blocks for its showing to add. Once the names
  // are prepared too, the showing follows in a turn of its own.
  void makeGridAhead(std::uint64_t preparation);
  void postGridStep();
  // Makes the next row the grid will show, once per screen, for its first
  // week to take instead of making it in the pass that shows it. False
  // when every row was made.
  bool makeRowAhead();
  // Whether `spare` shows row `row` of the grid as it is, selection included.
  bool isBoundTo(const SpareRow& spare, std::size_t row) const;
  // The blocks of the courses that show, placed, not yet on the list.
  std::vector<std::shared_ptr<CurriculumView>> makeBlocks();
  // Shows row `row` of the grid (periods 2row + 1 and 2row + 2) in `cell`.
  void bindRow(ScheduleCell& cell, std::size_t row);

  std::int64_t currentWeek_ = 0;
  std::int64_t currentTerm_ = 0;
  std::int64_t curSelectedDayWeek_ = 0;
  std::int64_t curSelectedSection_ = 0;
  std::shared_ptr<ScheduleListDAO> scheduleListDAO_;
  std::shared_ptr<SchoolTermDAO> scheduleTermDAO_;
  std::shared_ptr<ScheduleHeadView> scheduleHeadView_;
  std::shared_ptr<TLTableView> listView_;
  std::shared_ptr<ScheduleWeekView> weekView_;
  std::vector<std::shared_ptr<CurriculumView>> blocks_;
  // Rows made ahead and not taken by the list yet; how many were made and
  // whether that is all.
  std::vector<SpareRow> spareRows_;
  std::size_t rowsAhead_ = 0;
  bool rowsMadeAhead_ = false;
  // Blocks made for the showing of preparation readyBlocksFor_.
  std::vector<std::shared_ptr<CurriculumView>> readyBlocks_;
  std::uint64_t readyBlocksFor_ = 0;
  // The preparation whose grid was made ahead; the one whose names were
  // prepared before its grid was.
  std::uint64_t gridMadeFor_ = 0;
  std::uint64_t namesPreparedFor_ = 0;
  // A read week waits to be shown while its names are prepared.
  bool weekShowing_ = false;
  // Counts the weeks asked for: a preparation reporting for an earlier one
  // shows nothing.
  std::uint64_t weekPreparing_ = 0;
};
