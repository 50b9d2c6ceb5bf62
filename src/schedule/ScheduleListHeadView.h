// ScheduleListHeadView: the course list's header, 77 points: the search bar
// over a term row with the chosen term's name ("此处显示学期" until a term is
// set) and the "更改学期" button, which asks the list to open or close the
// term chooser and never changes its own state. It passes the search bar's
// reports on, and a deleted search is stored as "" (a cleared search, not
// none), so the list's next requests carry "name" "".
//
// Ownership: a view (UIView::make), owned by the course list; the delegate
// (the list) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"
#include "schedule/ScheduleSearchView.h"

class ScheduleTermModel;
class UIButton;
class UILabel;

class ScheduleListHeadViewDelegate {
 public:
  virtual ~ScheduleListHeadViewDelegate() = default;
  virtual void selectWeeksInSchedule() {}
  virtual void searchScheduleListByKey(const std::string&) {}
  virtual void searchScheduleKayClear() {}
};

class ScheduleListHeadView : public UIView, public ScheduleSearchViewDelegate {
 public:
  static constexpr const char* kNoTermText = "此处显示学期";
  static constexpr const char* kTermButtonTitle = "更改学期";
  static constexpr const char* kTermButtonId = "scheduleList.term";

  using UIView::UIView;
  ~ScheduleListHeadView() override;

  const std::shared_ptr<ScheduleTermModel>& model() const { return model_; }
  void setModel(std::shared_ptr<ScheduleTermModel> term);
  void setDelegate(const std::weak_ptr<ScheduleListHeadViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<ScheduleSearchView>& searchBarView() const { return searchBarView_; }
  const std::shared_ptr<UILabel>& termLabel() const { return termLabel_; }
  const std::shared_ptr<UIButton>& termBtn() const { return termBtn_; }

  void termBtnTapped();
  void searchScheduleByKey(const std::string& text) override;
  void clearSearchKey() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<ScheduleSearchView> searchBarView_;
  std::shared_ptr<UILabel> termLabel_;
  std::shared_ptr<UIButton> termBtn_;
  std::shared_ptr<ScheduleTermModel> model_;
  std::weak_ptr<ScheduleListHeadViewDelegate> delegate_;
};
