/*
 * Draws a bus notice row directly instead of using subviews. The setters only store state and ask
 * for a repaint; drawRect later reads the model and both row flags together, so they may be set in
 * any order before the row is drawn.
 */
#include "campus/BusCell.h"

#include "campus/BusModel.h"
#include "campus/CampusRows.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"

BusCell::BusCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

BusCell::~BusCell() = default;

void BusCell::setModel(const std::shared_ptr<BusModel>& model) {
  // A null model keeps the old text and label, though the row still repaints.
  if (model) {
    model_ = model;
    // The row is drawn, not labelled: this is what reads it aloud.
    setAccessibilityLabel(model->title().value_or(""));
  }
  setNeedsDisplay();
}

void BusCell::setIsFirstRow(bool first) {
  isFirstRow_ = first;
  setNeedsDisplay();
}

void BusCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  setNeedsDisplay();
}

void BusCell::drawRect(CGContext& context, const CGRect&) {
  const CGRect box = bounds();
  const CGFloat w = box.width(), h = box.height();
  context.setFillColor(*UIColor::whiteColor());
  context.fillRect(box);
  drawRowLines(context, box, isFirstRow_, isLastRow_);
  // The ground and lines are already drawn here, so a row without a model still looks like part of
  // the list.
  if (!model_) return;
  const auto font = UIFont::systemFontOfSize(15);
  const auto colour = colorWithHex("#252525");
  const auto line = [&](const std::optional<std::string>& text, const CGRect& frame) {
    if (!text || text->empty()) return;
    context.drawText(*text, frame, *font, *colour, NSTextAlignment::Left,
                     NSLineBreakMode::ByTruncatingTail, 1);
  };
  // In a 75-point row the title starts at 75 / 2 - 10 = 27.5. At width 320 the text ends at 10 +
  // 265 = 275, ten points before the arrow at 285.
  line(model_->title(), CGRectMake(10, h / 2 - 10, w - 55, 20));
  line(model_->dateTime(), CGRectMake(10, 46, w - 55, 15));
  campus::drawRowArrow(context, box);
}
