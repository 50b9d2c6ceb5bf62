/*
 * Draws a picture into a canvas of the target size, enlarged or reduced until it covers the
 * canvas, with the overhang cut equally from both sides.
 */
#include "ui/UIImageUIImageExt.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

std::shared_ptr<UIImage> imageByScalingAndCroppingForSize(const UIImage& image, CGSize target) {
  CGSize source = image.size();
  CGRect rect{{0, 0}, target};
  if (source.width != target.width || source.height != target.height) {
    if (source.width <= 0 || source.height <= 0) return nullptr;
    CGFloat wf = target.width / source.width;
    CGFloat hf = target.height / source.height;
    // The larger factor leaves no gap: 200x100 into 100x100 has factors 0.5 and 1, so it stays 200
    // wide and starts at x = -50.
    CGFloat scale = std::max(wf, hf);
    rect.size = CGSize{source.width * scale, source.height * scale};
    if (wf > hf) {
      rect.origin.y = (target.height - rect.size.height) / 2;
    } else if (wf < hf) {
      rect.origin.x = (target.width - rect.size.width) / 2;
    }
  }
  // Remembered to tell a newly pushed context from one already in use.
  CGContext* before = UIGraphicsGetCurrentContext();
  UIGraphicsBeginImageContextWithOptions(target, false, 1);
  CGContext* context = UIGraphicsGetCurrentContext();
  // Nothing was pushed for an empty or oversized target: end nothing.
  if (context == nullptr || context == before) return nullptr;
  context->drawImageInRect(image, rect);
  auto result = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return result;
}
