/*
 * Keeps the stack of contexts that drawing on a thread goes to, the last entry being current.
 * Whether an entry has `owned` set tells the two kinds apart, and each pop function removes only
 * its own kind, so calls must nest.
 */
#include "platform/graphics/UIGraphics.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"

namespace {

struct Entry {
  std::unique_ptr<CGContext> owned;  // set for image contexts begun here
  CGContext* context;
};

std::vector<Entry>& stack() {
  thread_local std::vector<Entry> entries;
  return entries;
}

}  // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
  if (scale <= 0) scale = platform::Settings::shared().screenScale();
  // The negated test also turns a NaN scale into 1.
  if (!(scale > 0)) scale = 1;
  // Part pixels round up: 10.3 points at scale 2 give 21. The tiny subtraction stops rounding
  // noise just above a whole number from adding a pixel.
  const double w = std::ceil(size.width * scale - 1e-9);
  const double h = std::ceil(size.height * scale - 1e-9);
  // Written so that NaN fails too; the upper bound keeps the int casts in range.
  if (!(w >= 1 && h >= 1) || w > 1e6 || h > 1e6) return;
  auto context = CGContext::makeForImage(static_cast<int>(w), static_cast<int>(h), scale, opaque);
  if (!context) return;
  // Taken before the move empties `context`.
  CGContext* raw = context.get();
  stack().push_back({std::move(context), raw});
}

CGContext* UIGraphicsGetCurrentContext() {
  return stack().empty() ? nullptr : stack().back().context;
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
  if (stack().empty() || !stack().back().owned) return nullptr;
  return stack().back().owned->makeImage();
}

void UIGraphicsEndImageContext() {
  if (!stack().empty() && stack().back().owned) stack().pop_back();
}

void UIGraphicsPushContext(CGContext& context) {
  stack().push_back({nullptr, &context});
}

void UIGraphicsPopContext() {
  if (!stack().empty() && !stack().back().owned) stack().pop_back();
}

void UIImage::drawInRect(const CGRect& rect) const {
  if (CGContext* context = UIGraphicsGetCurrentContext()) context->drawImageInRect(*this, rect);
}
