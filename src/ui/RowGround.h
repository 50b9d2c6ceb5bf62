// RowGround: the draw pass that the shop's, the canteen's and the cart's
// rows share, so their lists read as one: a white ground and a 0.5-point
// "#d7d7d7" line along the bottom of the row.
//
// Ownership: no state. Thread: main (a view's draw pass).
#pragma once

#include "platform/graphics/Geometry.h"

class CGContext;

// Fills `box` white and strokes the line along its bottom edge.
void drawRowGround(CGContext& context, const CGRect& box);
