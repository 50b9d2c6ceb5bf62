/*
 * Turns a content mode into the rect that content takes inside its bounds. rectForContentMode
 * works from the bounds' origin and the two sizes, with one helper for the centred cases.
 * contentModeKeepingSmallPictures gives back a mode, not a rect, so its result can be handed to
 * rectForContentMode.
 */
#include "platform/graphics/UIViewContentMode.h"

#include <algorithm>

namespace platform {

CGRect rectForContentMode(UIViewContentMode mode, CGSize content, const CGRect& bounds) {
  const CGFloat x0 = bounds.minX(), y0 = bounds.minY();
  const CGFloat w = bounds.width(), h = bounds.height();
  const CGFloat cw = content.width, ch = content.height;
  const auto centred = [&](CGFloat width, CGFloat height) {
    return CGRect{{x0 + (w - width) / 2, y0 + (h - height) / 2}, {width, height}};
  };
  switch (mode) {
    case UIViewContentMode::ScaleToFill:
    case UIViewContentMode::Redraw:
      return {{x0, y0}, {w, h}};
    case UIViewContentMode::ScaleAspectFit:
    case UIViewContentMode::ScaleAspectFill: {
      // A zero side would be a divisor below; in bounds of 100 by 60 at the origin this gives an
      // empty rect at 50, 30.
      if (cw <= 0 || ch <= 0) return centred(0, 0);
      const CGFloat sx = w / cw, sy = h / ch;
      // Content of 200 by 100 in a 100 by 100 view has ratios 0.5 and 1: fit gives 100 by 50 at y
      // 25, fill gives 200 by 100 at x -50.
      const CGFloat s =
          mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      return centred(cw * s, ch * s);
    }
    case UIViewContentMode::Center:
      return centred(cw, ch);
    case UIViewContentMode::Top:
      return {{x0 + (w - cw) / 2, y0}, {cw, ch}};
    case UIViewContentMode::Bottom:
      return {{x0 + (w - cw) / 2, y0 + h - ch}, {cw, ch}};
    case UIViewContentMode::Left:
      return {{x0, y0 + (h - ch) / 2}, {cw, ch}};
    case UIViewContentMode::Right:
      return {{x0 + w - cw, y0 + (h - ch) / 2}, {cw, ch}};
    case UIViewContentMode::TopLeft:
      return {{x0, y0}, {cw, ch}};
    case UIViewContentMode::TopRight:
      return {{x0 + w - cw, y0}, {cw, ch}};
    case UIViewContentMode::BottomLeft:
      return {{x0, y0 + h - ch}, {cw, ch}};
    case UIViewContentMode::BottomRight:
      return {{x0 + w - cw, y0 + h - ch}, {cw, ch}};
  }
  // Reached for a value outside the enumerators, such as a cast integer, which then fills the
  // bounds.
  return {{x0, y0}, {w, h}};
}

UIViewContentMode contentModeKeepingSmallPictures(UIViewContentMode mode, CGSize content,
                                                  CGSize bounds, CGFloat enlargementLimit) {
  if (mode != UIViewContentMode::ScaleAspectFit && mode != UIViewContentMode::ScaleAspectFill) {
    return mode;
  }
  if (content.width <= 0 || content.height <= 0) return mode;
  // Fitting both ways, not the fill's scale: a picture the image decoder
  // has already shrunk may be shorter than its view on one side only.
  const bool fits = content.width <= bounds.width && content.height <= bounds.height;
  if (!fits) return mode;
  const CGFloat sx = bounds.width / content.width, sy = bounds.height / content.height;
  const CGFloat enlargement =
      mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
  // A 20 by 10 picture in a 100 by 100 view has ratios 5 and 10, so a limit of 3 gives Center.
  return enlargement >= enlargementLimit ? UIViewContentMode::Center : mode;
}

}  // namespace platform
