/*
 * Paints the shared row looks straight into the caller's context, one stroke per call. No graphics
 * state is saved or restored, so line width and colours stay set for whatever the caller draws
 * next.
 */
#include "ui/RowGround.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "ui/UIColorQorvCategory.h"

void drawRowGround(CGContext& context, const CGRect& box) {
  context.setFillColor(*UIColor::whiteColor());
  context.fillRect(box);
  context.setLineWidth(0.5);
  context.setStrokeColor(*colorWithHex(kRowLineColor));
  context.moveToPoint(0, box.height() - 0.5);
  context.addLineToPoint(box.width(), box.height() - 0.5);
  context.strokePath();
}

void drawRowLines(CGContext& context, const CGRect& bounds, bool firstRow, bool lastRow) {
  const CGFloat w = bounds.width(), h = bounds.height();
  context.setShouldAntialias(true);
  context.setLineWidth(0.5);
  context.setStrokeColor(*colorWithHex(kRowLineColor));
  context.beginPath();
  if (firstRow) {
    context.moveToPoint(0, 0);
    context.addLineToPoint(w, 0);
  }
  // In a row 44 high the line is centred on 43.5 and covers 43.25 to 43.75, inside the row.
  context.moveToPoint(lastRow ? 0 : 10, h - 0.5);
  context.addLineToPoint(w, h - 0.5);
  context.strokePath();
}
