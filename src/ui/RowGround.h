// RowGround: the draw passes that hand-drawn list rows share, so their
// lists read as one: the shop's, the canteen's and the cart's white ground
// with a 0.5-point "#d7d7d7" line along its bottom, and the lines of the
// grouped lists (campus, timetable, security, bath card), a top line on the
// first row and a bottom line indented but on the last.
//
// Ownership: no state. Thread: main (a view's draw pass).
#pragma once

#include "platform/graphics/Geometry.h"

class CGContext;

inline constexpr const char* kRowLineColor = "#d7d7d7";

// Fills `box` white and strokes the line along its bottom edge.
void drawRowGround(CGContext& context, const CGRect& box);
// A top line on the first row; a bottom line from x 10, or from x 0 on the
// last row, so the last closes the list from edge to edge.
void drawRowLines(CGContext& context, const CGRect& bounds, bool firstRow, bool lastRow);
