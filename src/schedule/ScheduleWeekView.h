// ScheduleWeekView: the pop-up list laid over a screen to choose a week of
// one term ("第%ld周", weeks mode, the timetable) or a term by its name
// (terms mode, the course list). A row reports selectCurrentWeek(index) and
// closes the pop-up; a tap outside the list closes it without a choice.
// Closing waits 0.35 s (a view-animation transaction with nothing in it),
// then reports cancelSelect and takes the pop-up off the screen, so a choice
// always reaches the owner before cancelSelect. The list shows at most five
// rows at once (225 points), fewer when there are fewer.
//
// Ownership: a view (UIView::make), made once by its owner and added to the
// owner's view to open; the delegate (the owner) is held weakly.
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "ui/TLTableView.h"

class ScheduleTermModel;
class UIImageView;

class ScheduleWeekViewDelegate {
 public:
  virtual ~ScheduleWeekViewDelegate() = default;
  virtual void selectCurrentWeek(std::int64_t) {}
  virtual void cancelSelect() {}
};

class ScheduleWeekView : public UIView, public UITableViewDataSource, public TLTableViewDelegate {
 public:
  static constexpr const char* kBackgroundImage = "schedule_popup_bg.png";
  static constexpr double kCloseSeconds = 0.35;
  static constexpr const char* kMaskId = "scheduleWeek.mask";

  using UIView::UIView;
  ~ScheduleWeekView() override;

  bool useWeeks() const { return useWeeks_; }
  void setUseWeeks(bool weeks) { useWeeks_ = weeks; }
  const std::shared_ptr<ScheduleTermModel>& model() const { return model_; }
  void setModel(std::shared_ptr<ScheduleTermModel> model) { model_ = std::move(model); }
  const std::vector<std::shared_ptr<ScheduleTermModel>>& dataArr() const { return dataArr_; }
  void setDataArr(std::vector<std::shared_ptr<ScheduleTermModel>> terms) {
    dataArr_ = std::move(terms);
  }
  void setDelegate(const std::weak_ptr<ScheduleWeekViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<UIImageView>& bgView() const { return bgView_; }

  // Sizes the list to its rows and reloads it.
  void reloadData();
  void hideWeekView();
  void dismiss(bool animated);
  void postCleanup();

  int numberOfSectionsInTableView(UITableView&) override { return 1; }
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;

 protected:
  void setUp() override;

 private:
  int rowCount() const;

  bool useWeeks_ = true;
  std::shared_ptr<ScheduleTermModel> model_;
  std::vector<std::shared_ptr<ScheduleTermModel>> dataArr_;
  std::weak_ptr<ScheduleWeekViewDelegate> delegate_;
  std::shared_ptr<UIView> maskView_;
  std::shared_ptr<UIImageView> bgView_;
  std::shared_ptr<TLTableView> listView_;
};
