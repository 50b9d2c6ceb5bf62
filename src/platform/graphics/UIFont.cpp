#include "platform/graphics/UIFont.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/graphics/TextEngine.h"

namespace {

constexpr const char* kSystemRegularName = "NotoSansCJKsc-Regular";
constexpr const char* kSystemBoldName = "NotoSansCJKsc-Bold";

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

bool isEmojiName(std::string_view name) {
  return name == "AppleColorEmoji" || name == "Apple Color Emoji" ||
         name == platform::textengine::kEmojiFamily || name == "NotoColorEmoji";
}

// The phone's names carry the weight after a dash ("Helvetica-Bold",
// "HelveticaNeue-Medium", "Arial-BoldMT"); only the heavy ones draw bold,
// since the pinned family has just a regular and a bold face.
bool isBoldName(std::string_view name) {
  constexpr std::array<std::string_view, 5> kHeavy = {"Bold", "Heavy", "Black", "Semibold",
                                                      "SemiBold"};
  for (auto word : kHeavy) {
    if (contains(name, word)) return true;
  }
  return false;
}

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

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, CGFloat size) {
  if (isEmojiName(name)) {
    return std::make_shared<UIFont>(name, platform::textengine::kEmojiFamily, false, size);
  }
  if (name.empty()) return systemFontOfSize(size);
  return std::make_shared<UIFont>(name, platform::textengine::kSystemFamily, isBoldName(name),
                                  size);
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
  PangoFontMetrics* metrics =
      pango_context_get_metrics(threadContext(), description.get(), nullptr);
  Metrics m{toPoints(pango_font_metrics_get_ascent(metrics)),
            toPoints(pango_font_metrics_get_descent(metrics))};
  pango_font_metrics_unref(metrics);
  return m;
}

}  // namespace

CGFloat UIFont::ascender() const {
  return metricsOf(*this).ascent;
}

CGFloat UIFont::descender() const {
  return -metricsOf(*this).descent;
}

CGFloat UIFont::lineHeight() const {
  const Metrics m = metricsOf(*this);
  return m.ascent + m.descent;
}
