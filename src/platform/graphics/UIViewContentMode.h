// UIViewContentMode: how content of one size is placed in a rect of another,
// with the phone's values, and the rect each mode gives. Image views and
// image drawing use it.
//
// Plain values and a pure function; any thread.
#pragma once

#include "platform/graphics/Geometry.h"

enum class UIViewContentMode : int {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

namespace platform {

// Where content of `contentSize` goes within `bounds` under `mode`; it may
// reach outside `bounds` (aspect fill, or content larger than the bounds),
// and clipping is the caller's choice. Redraw fills like ScaleToFill; empty
// content under an aspect mode gives an empty rect at the centre.
CGRect rectForContentMode(UIViewContentMode mode, CGSize contentSize, const CGRect& bounds);

// `mode`, an aspect mode, unless content of `contentSize` fits inside
// `bounds` as it is and `mode` would enlarge it `enlargementLimit` times or
// more: then Center, the content at its own size. A picture of a few pixels
// stays small and sharp instead of becoming a flat blur the size of its
// view. A box of a picture's own (a form's square, an avatar) takes the
// limit 1: whatever fits keeps its size. A full-screen viewer takes
// kViewerEnlargementLimit, so a photo somewhat smaller than the screen
// still fills it. Other modes, and empty content, keep `mode`.
UIViewContentMode contentModeKeepingSmallPictures(UIViewContentMode mode, CGSize contentSize,
                                                  CGSize bounds, CGFloat enlargementLimit = 1);
constexpr CGFloat kViewerEnlargementLimit = 3;

}  // namespace platform
