/*
 * Draws a course block from the title and period count set beforehand, and reports touches on it
 * to the delegate. The model supplies the accessibility identifier while drawing and is what a
 * touch passes on.
 */
#include "schedule/CurriculumView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "schedule/ScheduleItemModel.h"

namespace {

CGFloat blockWidth() {
  return UIScreen::mainScreen()->bounds().width() * 0.125;
}

}  // namespace

CurriculumView::~CurriculumView() = default;

CGFloat CurriculumView::captionWidth() {
  // The caption starts 3 points in, so taking off 5 leaves 2 points free on the right.
  return blockWidth() - 5;
}

// Each call adds new faces and a new caption, so the setters come first and this runs once per
// block.
void CurriculumView::drawWithPoisition(CGPoint point, const std::shared_ptr<UIColor>& color) {
  const CGFloat w = blockWidth();
  const CGFloat h = kPeriodHeight * static_cast<CGFloat>(sectionNumebr_);
  setFrame({point, {w, h}});
  setBackgroundColor(UIColor::clearColor());
  // Both faces are 3 points smaller than the block, so the second, shifted by 2, still ends 1
  // point inside it.
  for (const CGFloat inset : {1.0, 2.0}) {
    auto face = UIView::make<UIView>(CGRect{{inset, inset}, {w - 3, h - 3}});
    face->setBackgroundColor(color ? color : UIColor::clearColor());
    face->layer()->setCornerRadius(4);
    face->setUserInteractionEnabled(false);
    addSubview(face);
  }
  caption_ = UIView::make<UILabel>(CGRect{{3, 3}, {captionWidth(), h - 5}});
  caption_->setText(title_);
  caption_->setTextColor(UIColor::whiteColor());
  caption_->setFont(UIFont::systemFontOfSize(kCaptionFontSize));
  caption_->setNumberOfLines(0);
  caption_->setBackgroundColor(UIColor::clearColor());
  addSubview(caption_);
  if (model_) setAccessibilityIdentifier("schedule.course." + std::to_string(model_->itemId()));
}

void CurriculumView::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (auto delegate = delegate_.lock()) delegate->pushToScheduleDetail(model_);
}
