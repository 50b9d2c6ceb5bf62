/*
 * Describes a font by face name, family, bold flag and size, and measures it through Pango on
 * demand. The system and emoji factories differ only in those values, and a resize makes a new
 * object. Each metric getter runs its own Pango query, since no result is kept in the font.
 */
#include "platform/graphics/UIFont.h"

#include <utility>

#include "platform/graphics/TextEngine.h"

namespace {

constexpr const char* kSystemRegularName = "NotoSansCJKsc-Regular";
constexpr const char* kSystemBoldName = "NotoSansCJKsc-Bold";

}  // namespace

UIFont::UIFont(std::string name, std::string family, bool bold, CGFloat size)
    : name_(std::move(name)), family_(std::move(family)), bold_(bold), size_(size) {}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size) {
  return std::make_shared<UIFont>(kSystemRegularName, platform::textengine::kSystemFamily, false,
                                  size);
}

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) {
  return std::make_shared<UIFont>(kSystemBoldName, platform::textengine::kSystemFamily, true, size);
}

std::shared_ptr<UIFont> UIFont::emojiFontOfSize(CGFloat size) {
  return std::make_shared<UIFont>(platform::textengine::kEmojiFamily,
                                  platform::textengine::kEmojiFamily, false, size);
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
  return std::make_shared<UIFont>(name_, family_, bold_, size);
}

namespace {

struct Metrics {
  CGFloat ascent;
  CGFloat descent;
};

Metrics metricsOf(const UIFont& font) {
  using namespace platform::textengine;
  auto description = fontDescription(font);
  // With a null language Pango uses the one set on the context.
  PangoFontMetrics* metrics =
      pango_context_get_metrics(threadContext(), description.get(), nullptr);
  Metrics m{toPoints(pango_font_metrics_get_ascent(metrics)),
            toPoints(pango_font_metrics_get_descent(metrics))};
  // The query returns a reference the caller owns, so it is dropped once both values are copied
  // out.
  pango_font_metrics_unref(metrics);
  return m;
}

}  // namespace

CGFloat UIFont::ascender() const {
  return metricsOf(*this).ascent;
}

CGFloat UIFont::descender() const {
  // Pango gives the descent as a positive distance below the baseline: 4 becomes -4.
  return -metricsOf(*this).descent;
}

CGFloat UIFont::lineHeight() const {
  const Metrics m = metricsOf(*this);
  // Ascent 12 and descent 4 give 16.
  return m.ascent + m.descent;
}
