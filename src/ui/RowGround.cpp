#include "ui/RowGround.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "ui/UIColorQorvCategory.h"

void drawRowGround(CGContext& context, const CGRect& box) {
  context.setFillColor(*UIColor::whiteColor());
  context.fillRect(box);
  context.setLineWidth(0.5);
  context.setStrokeColor(*colorWithHex("#d7d7d7"));
  context.moveToPoint(0, box.height() - 0.5);
  context.addLineToPoint(box.width(), box.height() - 0.5);
  context.strokePath();
}
