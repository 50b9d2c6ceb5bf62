#include "platform/graphics/TextPreparation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/TextLayoutImpl.h"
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

// Each character of the texts once, spaces left out. cairo holds a scaled
// font's glyphs for the whole of a drawn run while it rasterises the new
// ones, and the main thread drawing anything in the same font waits for
// that: drawn one character at a time, it waits at most for one glyph, not
// for a whole name's, and a character the names share is drawn once.
std::vector<std::string> charactersOf(const std::vector<std::string>& texts) {
  std::set<std::string> seen;
  std::vector<std::string> characters;
  for (const auto& text : texts) {
    const std::string valid = textengine::validUtf8(text);
    for (const char* p = valid.c_str(); *p; p = g_utf8_next_char(p)) {
      if (g_unichar_isspace(g_utf8_get_char(p))) continue;
      std::string character(p, static_cast<const char*>(g_utf8_next_char(p)));
      if (seen.insert(character).second) characters.push_back(std::move(character));
    }
  }
  return characters;
}

void prepareOnce(const std::vector<std::string>& texts, const FontValues& values,
                 const TextLayout::Options& options, CGFloat scale) {
  const UIFont font(values.name, values.family, values.bold, values.size);
  const auto ink = UIColor::colorWithWhite(1, 1);
  for (const auto& text : charactersOf(texts)) {
    const TextLayout layout(text, font, options);
    const CGSize size = layout.size();
    auto context = CGContext::makeForImage(pixelsFor(size.width, scale),
                                           pixelsFor(size.height, scale), scale, false);
    if (!context) continue;
    context->drawTextLayout(layout, {0, 0}, *ink);
  }
  // Then the texts themselves, shaped once here for every thread.
  for (const auto& text : texts) prepareTextLayout(text, font, options);
}

// An attributed text's characters are drawn as a plain text's are, each in
// its run's font, then the text is shaped whole.
void prepareAttributedOnce(const std::vector<std::shared_ptr<const NSAttributedString>>& texts,
                           const TextLayout::Options& options, CGFloat scale) {
  const auto ink = UIColor::colorWithWhite(1, 1);
  const auto fallback = UIFont::systemFontOfSize(12);
  std::set<std::pair<const UIFont*, std::string>> seen;  // font, character
  for (const auto& text : texts) {
    if (!text) continue;
    const textengine::Utf16Map map(text->string());
    for (const auto& run : text->runs()) {
      const UIFont& font = run.attributes.font ? *run.attributes.font : *fallback;
      const std::size_t from = map.byteOffset(run.range.location);
      const std::size_t to = map.byteOffset(run.range.end());
      for (auto& character :
           charactersOf({text->string().substr(from, to > from ? to - from : 0)})) {
        if (!seen.insert({&font, character}).second) continue;
        const TextLayout layout(character, font, options);
        auto context =
            CGContext::makeForImage(pixelsFor(layout.size().width, scale),
                                    pixelsFor(layout.size().height, scale), scale, false);
        if (context) context->drawTextLayout(layout, {0, 0}, *ink);
      }
    }
    prepareAttributedTextLayout(text, options, fallback.get());
  }
}

struct Preparation {
  std::vector<std::string> texts;
  std::vector<std::shared_ptr<const NSAttributedString>> attributed;
  FontValues values;
  TextLayout::Options options;
  CGFloat scale;
  OneShot<void()> done;
};

void start(Preparation preparation) {
  DispatchQueue::global()->async(
      [texts = std::move(preparation.texts), attributed = std::move(preparation.attributed),
       values = std::move(preparation.values), options = preparation.options,
       scale = preparation.scale] {
        try {
          prepareAttributedOnce(attributed, options, scale);
          prepareOnce(texts, values, options, scale);
        } catch (const std::exception& error) {
          // The texts are still drawn when they show, only not ahead.
          log(std::string("text preparation: ") + error.what());
        }
      },
      std::move(preparation.done));
}

struct Held {
  bool holding = false;
  std::vector<Preparation> waiting;
};

Held& held() {
  static Held preparations;
  return preparations;
}

void startOrHold(Preparation preparation) {
  if (held().holding) {
    held().waiting.push_back(std::move(preparation));
    return;
  }
  start(std::move(preparation));
}

}  // namespace

void prepareTextsForDrawing(std::vector<std::string> texts, const UIFont& font,
                            const TextLayout::Options& options, CGFloat scale,
                            OneShot<void()> done) {
  prepareTextsForDrawing(std::move(texts), font, {}, options, scale, std::move(done));
}

void prepareTextsForDrawing(std::vector<std::string> texts, const UIFont& font,
                            std::vector<std::shared_ptr<const NSAttributedString>> attributed,
                            const TextLayout::Options& options, CGFloat scale,
                            OneShot<void()> done) {
  startOrHold({std::move(texts),
               std::move(attributed),
               {font.fontName(), font.familyName(), font.isBold(), font.pointSize()},
               options,
               scale,
               std::move(done)});
}

void holdTextPreparationsForTesting(bool hold) {
  held().holding = hold;
  if (hold) return;
  auto waiting = std::move(held().waiting);
  held().waiting.clear();
  for (auto& preparation : waiting) start(std::move(preparation));
}

void prepareTextOnThisThread(std::string_view text, const UIFont& font,
                             const TextLayout::Options& options) {
  prepareTextLayout(text, font, options);
}

}  // namespace platform
