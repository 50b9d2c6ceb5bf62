// CurriculumView: a course block laid over the timetable at the course's
// first weekday and first period: one eighth of the screen wide, 30 points
// per period, two rounded rectangles of the course's colour one point apart
// (a stepped edge) and the name in white. A touch-down reports the course to
// the delegate, and the touch goes no further.
//
// The blocks are subviews of the timetable's list, so they scroll with the
// rows; the delegate (the timetable) is held weakly, since a block may
// outlive the screen inside a table that is still going away.
//
// Ownership: a view (UIView::make), owned by the list it is added to.
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class ScheduleItemModel;
class UIColor;
class UILabel;

class CurriculumViewDelegate {
 public:
  virtual ~CurriculumViewDelegate() = default;
  virtual void pushToScheduleDetail(const std::shared_ptr<ScheduleItemModel>&) {}
};

class CurriculumView : public UIView {
 public:
  // The course name's size, in points.
  static constexpr CGFloat kCaptionFontSize = 11;
  // A period's height on the grid, in points.
  static constexpr CGFloat kPeriodHeight = 30;
  // The width the name wraps in: the block's less its insets.
  static CGFloat captionWidth();

  using UIView::UIView;
  ~CurriculumView() override;

  const std::shared_ptr<ScheduleItemModel>& model() const { return model_; }
  void setModel(std::shared_ptr<ScheduleItemModel> model) { model_ = std::move(model); }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  std::int64_t sectionNumebr() const { return sectionNumebr_; }
  void setSectionNumebr(std::int64_t count) { sectionNumebr_ = count; }
  bool isSingleCUrriculum() const { return isSingleCUrriculum_; }
  void setIsSingleCUrriculum(bool single) { isSingleCUrriculum_ = single; }
  void setDelegate(const std::weak_ptr<CurriculumViewDelegate>& delegate) { delegate_ = delegate; }

  // Places and draws the block once; `color` may be none (a clear block).
  void drawWithPoisition(CGPoint point, const std::shared_ptr<UIColor>& color);
  const std::shared_ptr<UILabel>& captionLabel() const { return caption_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  std::shared_ptr<ScheduleItemModel> model_;
  std::string title_;
  std::int64_t sectionNumebr_ = 0;
  bool isSingleCUrriculum_ = false;
  std::shared_ptr<UILabel> caption_;
  std::weak_ptr<CurriculumViewDelegate> delegate_;
};
