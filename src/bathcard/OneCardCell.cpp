/*
 * Draws a row's separator lines and arrow by hand and leaves the title to the cell's own label.
 * The two position flags decide how the lines are drawn, so their setters ask for a redraw;
 * whoever reuses a cell has to set both again for its new place.
 */
#include "bathcard/OneCardCell.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"

OneCardCell::OneCardCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

OneCardCell::~OneCardCell() = default;

void OneCardCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  auto title = textLabel();
  title->setFont(UIFont::systemFontOfSize(15));
  title->setTextColor(colorWithHex("#252525"));
}

void OneCardCell::setIsFirstRow(bool first) {
  isFirstRow_ = first;
  setNeedsDisplay();
}

void OneCardCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  setNeedsDisplay();
}

void OneCardCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  // Centres a 15-point line: in a 49-point row it starts at 17.
  textLabel()->setFrame(CGRectMake(10, (h - 15) / 2, w, 15));
}

void OneCardCell::drawRect(CGContext& context, const CGRect& rect) {
  UITableViewCell::drawRect(context, rect);
  const CGFloat w = bounds().width(), h = bounds().height();
  drawRowLines(context, bounds(), isFirstRow_, isLastRow_);
  // The row is drawn without an arrow when the picture cannot be loaded. In a row of 320 by 49 the
  // arrow's corner is at 285, 12, which leaves 10 points at the right.
  if (auto arrow = UIImage::imageNamed(kArrowImage)) {
    context.drawImageInRect(
        *arrow, CGRectMake(w - 10 - kArrowSide, (h - kArrowSide) / 2, kArrowSide, kArrowSide));
  }
}
