#include "platform/graphics/TextPreparation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

namespace platform {
namespace {

// What the worker needs of the font, as values: the caller's font object
// belongs to the main thread.
struct FontValues {
  std::string name;
  std::string family;
  bool bold;
  CGFloat size;
};

// A bitmap just large enough for the layout: a glyph that falls outside the
// bitmap is skipped by the rasteriser, and so would never be prepared.
int pixelsFor(CGFloat points, CGFloat scale) {
  return std::max(1, static_cast<int>(std::ceil(points * scale)) + 2);
}

void drawOnce(const std::vector<std::string>& texts, const FontValues& values,
              const TextLayout::Options& options, CGFloat scale) {
  const UIFont font(values.name, values.family, values.bold, values.size);
  const auto ink = UIColor::colorWithWhite(1, 1);
  for (const auto& text : texts) {
    if (text.empty()) continue;
    const TextLayout layout(text, font, options);
    const CGSize size = layout.size();
    auto context = CGContext::makeForImage(pixelsFor(size.width, scale),
                                           pixelsFor(size.height, scale), scale, false);
    if (!context) continue;
    context->drawTextLayout(layout, {0, 0}, *ink);
  }
}

}  // namespace

void prepareTextsForDrawing(std::vector<std::string> texts, const UIFont& font,
                            const TextLayout::Options& options, CGFloat scale,
                            OneShot<void()> done) {
  FontValues values{font.fontName(), font.familyName(), font.isBold(), font.pointSize()};
  DispatchQueue::global()->async(
      [texts = std::move(texts), values = std::move(values), options, scale] {
        try {
          drawOnce(texts, values, options, scale);
        } catch (const std::exception& error) {
          // The texts are still drawn when they show, only not ahead.
          log(std::string("text preparation: ") + error.what());
        }
      },
      std::move(done));
}

}  // namespace platform
