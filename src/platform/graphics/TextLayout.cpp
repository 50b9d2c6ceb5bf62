#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/foundation/HashMix.h"
#include "platform/foundation/RecentlyUsed.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayoutImpl.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

namespace platform {
namespace {

using textengine::toPoints;
using textengine::toUnits;

// Where a placeholder's character sits in the laid-out text.
struct PlaceholderAt {
  std::size_t byteOffset;
  const NSTextPlaceholder* placeholder;
};

// What a layout is made from: valid text, its pango attributes and font.
struct Source {
  std::string text;
  textengine::AttrListPtr attributes{pango_attr_list_new()};
  textengine::FontDescriptionPtr font;
  CGFloat lineSpacing = 0;
  std::vector<PlaceholderAt> placeholders;
  // All but the text that its pango layout is made from: the font, and an
  // attributed text's runs with their attributes as pango gets them. Texts
  // with equal ones share their shaped lines.
  std::string shapedAs;
};

void appendExact(std::string& key, double value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendFont(std::string& key, const UIFont& font) {
  key += font.familyName();
  key += font.isBold() ? "|b|" : "|r|";
  appendExact(key, font.pointSize());
}

bool isTruncating(NSLineBreakMode mode) {
  return mode == NSLineBreakMode::ByTruncatingHead || mode == NSLineBreakMode::ByTruncatingTail ||
         mode == NSLineBreakMode::ByTruncatingMiddle;
}

PangoEllipsizeMode ellipsizeFor(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::ByTruncatingHead:
      return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::ByTruncatingMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::ByTruncatingTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

guint16 colorUnits(double component) {
  return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start,
                     std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

PangoUnderline underlineFor(NSUnderlineStyle style) {
  switch (style) {
    case NSUnderlineStyle::None:
      return PANGO_UNDERLINE_NONE;
    case NSUnderlineStyle::Double:
      return PANGO_UNDERLINE_DOUBLE;
    default:
      return PANGO_UNDERLINE_SINGLE;
  }
}

Source plainSource(std::string_view textIn, const UIFont& font) {
  Source source;
  source.text = textengine::validUtf8(textIn);
  source.font = textengine::fontDescription(font);
  appendFont(source.shapedAs, font);
  return source;
}

Source attributedSource(const NSAttributedString& string, const UIFont* font) {
  Source source;
  source.text = string.string();
  const auto fallback = font ? nullptr : UIFont::systemFontOfSize(12);
  const UIFont& plain = font ? *font : *fallback;
  source.font = textengine::fontDescription(plain);
  std::string& key = source.shapedAs;
  appendFont(key, plain);
  // Each attribute enters the key as the value pango is given.
  const auto appendUnits = [&key](int tag, int value) {
    key += static_cast<char>(tag);
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  const textengine::Utf16Map map(source.text);
  PangoAttrList* list = source.attributes.get();
  for (const auto& run : string.runs()) {
    const std::size_t start = map.byteOffset(run.range.location);
    const std::size_t end = map.byteOffset(run.range.end());
    if (end <= start) continue;
    appendUnits('[', static_cast<int>(start));
    appendUnits(']', static_cast<int>(end));
    const NSTextAttributes& a = run.attributes;
    if (a.font) {
      auto description = textengine::fontDescription(*a.font);
      insertAttribute(list, pango_attr_font_desc_new(description.get()), start, end);
      key += 'f';
      appendFont(key, *a.font);
    }
    if (a.foregroundColor) {
      const UIColor& c = *a.foregroundColor;
      const guint16 red = colorUnits(c.red());
      const guint16 green = colorUnits(c.green());
      const guint16 blue = colorUnits(c.blue());
      insertAttribute(list, pango_attr_foreground_new(red, green, blue), start, end);
      appendUnits('c', (red << 16) | green);
      appendUnits('C', blue);
      if (c.alpha() < 1) {
        insertAttribute(list, pango_attr_foreground_alpha_new(colorUnits(c.alpha())), start, end);
        appendUnits('a', colorUnits(c.alpha()));
      }
    }
    if (a.underlineStyle) {
      insertAttribute(list, pango_attr_underline_new(underlineFor(*a.underlineStyle)), start, end);
      appendUnits('u', underlineFor(*a.underlineStyle));
    }
    if (a.strikethroughStyle) {
      const bool struck = *a.strikethroughStyle != NSUnderlineStyle::None;
      insertAttribute(list, pango_attr_strikethrough_new(struck), start, end);
      appendUnits('s', struck ? 1 : 0);
    }
    if (a.lineSpacing) source.lineSpacing = std::max(source.lineSpacing, *a.lineSpacing);
    if (a.placeholder) {
      const NSTextPlaceholder& p = *a.placeholder;
      PangoRectangle box{0, -toUnits(p.ascent), toUnits(p.width), toUnits(p.ascent + p.descent)};
      insertAttribute(list, pango_attr_shape_new(&box, &box), start, end);
      appendUnits('p', box.y);
      appendUnits('w', box.width);
      appendUnits('h', box.height);
      // Each character of the run is a placeholder of its own.
      for (std::size_t i = run.range.location; i < run.range.end(); ++i) {
        const std::size_t offset = map.byteOffset(i);
        if (source.placeholders.empty() || source.placeholders.back().byteOffset != offset) {
          source.placeholders.push_back({offset, &p});
        }
      }
    }
  }
  if (source.lineSpacing > 0) appendUnits('l', toUnits(source.lineSpacing));
  return source;
}

struct LineExtent {
  PangoRectangle logical;  // layout coordinates
  int baseline;
};

std::vector<LineExtent> lineExtents(PangoLayout* layout) {
  std::vector<LineExtent> extents;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    LineExtent e{};
    pango_layout_iter_get_line_extents(iter, nullptr, &e.logical);
    e.baseline = pango_layout_iter_get_baseline(iter);
    extents.push_back(e);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return extents;
}

// Whether the character at `offset` of `line` is still shown as its box. An
// ellipsis that replaced it takes the attributes of the text it hides, box
// included, but is one glyph for several characters and not the box's width.
bool placeholderShown(PangoLayoutLine* line, std::size_t offset, int boxWidth) {
  for (GSList* r = line->runs; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    const auto start = static_cast<std::size_t>(run->item->offset);
    if (offset < start || offset >= start + static_cast<std::size_t>(run->item->length)) continue;
    if (run->glyphs->num_glyphs != run->item->num_chars) return false;
    for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
      if (start + static_cast<std::size_t>(run->glyphs->log_clusters[g]) == offset) {
        return run->glyphs->glyphs[g].geometry.width == boxWidth;
      }
    }
    return false;
  }
  return false;
}

// A line's width as drawn: its glyphs' advances. (Pango's logical extents
// count a box for every character an ellipsis hides when it inherits one.)
int lineWidth(PangoLayoutLine* line) {
  int width = 0;
  for (GSList* r = line->runs; r; r = r->next) {
    width += pango_glyph_string_get_width(static_cast<PangoGlyphItem*>(r->data)->glyphs);
  }
  return width;
}

CGFloat alignedX(NSTextAlignment alignment, CGFloat containerWidth, CGFloat lineWidth) {
  switch (alignment) {
    case NSTextAlignment::Center:
      return (containerWidth - lineWidth) / 2;
    case NSTextAlignment::Right:
      return containerWidth - lineWidth;
    default:
      return 0;
  }
}

// How the lines break: wrapped at the width, one line a paragraph cut to
// it, or (neither wrapping nor cutting) clipped to it when drawn.
void setBreaking(PangoLayout* layout, const TextLayout::Options& options) {
  const NSLineBreakMode mode = options.lineBreakMode;
  const bool wraps = mode == NSLineBreakMode::ByWordWrapping ||
                     mode == NSLineBreakMode::ByCharWrapping || options.numberOfLines > 1;
  if (options.width <= 0) return;
  if (wraps) {
    pango_layout_set_width(layout, toUnits(options.width));
    pango_layout_set_wrap(
        layout, mode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (options.alignment == NSTextAlignment::Justified) pango_layout_set_justify(layout, TRUE);
  } else if (isTruncating(mode)) {
    // One line a paragraph, each cut to the width.
    pango_layout_set_width(layout, toUnits(options.width));
    pango_layout_set_ellipsize(layout, ellipsizeFor(mode));
    pango_layout_set_height(layout, -1);
  }
}

// How many of the lines show within the line limit and the height (always
// one at least).
std::size_t linesFitting(const std::vector<LineExtent>& extents,
                         const TextLayout::Options& options) {
  std::size_t shown = extents.size();
  if (options.numberOfLines > 0)
    shown = std::min(shown, static_cast<std::size_t>(options.numberOfLines));
  if (options.height > 0) {
    std::size_t fit = 0;
    while (fit < shown) {
      const auto& r = extents[fit].logical;
      if (toPoints(r.y + r.height) > options.height + 0.01) break;
      ++fit;
    }
    shown = std::max<std::size_t>(1, fit);
  }
  return shown;
}

// Whether the last shown line is cut again, with an ellipsis, for the lines
// that do not show.
bool cutAtLastShown(std::size_t shown, std::size_t lines, const TextLayout::Options& options) {
  return shown < lines && options.width > 0 && isTruncating(options.lineBreakMode);
}

// The lines that show; a truncating layout is cut again at the last of
// them, so `extents` may change.
std::size_t linesShown(TextLayout::Impl& impl, std::vector<LineExtent>& extents,
                       const TextLayout::Options& options) {
  std::size_t shown = linesFitting(extents, options);
  if (cutAtLastShown(shown, extents.size(), options)) {
    // Pango cuts the last line that fits a layout height, and only then. The
    // layout may be shared with other texts' measurements: this one cuts a copy.
    const auto& last = extents[shown - 1].logical;
    impl.layout.reset(pango_layout_copy(impl.layout.get()));
    PangoLayout* layout = impl.layout.get();
    pango_layout_set_width(layout, toUnits(options.width));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, ellipsizeFor(options.lineBreakMode));
    pango_layout_set_height(layout, last.y + last.height + last.height / 2);
    extents = lineExtents(layout);
    shown = std::min(shown, extents.size());
  }
  return shown;
}

// What placing a line takes of it, from pango or from a prepared shape.
struct LineFacts {
  PangoRectangle logical;  // layout coordinates
  int baseline;
  PangoRectangle own;  // the line's own logical extents
  int width;           // its glyphs' advances
  int startIndex;
  int length;
};

LineFacts pangoLineFacts(PangoLayoutLine* line, const LineExtent& extent) {
  LineFacts facts{extent.logical,  extent.baseline,   {},
                  lineWidth(line), line->start_index, line->length};
  pango_layout_line_get_extents(line, nullptr, &facts.own);
  return facts;
}

// The shown lines aligned in the width (or the widest line), and the size
// they take.
void placeLines(TextLayout::Impl& impl, const std::vector<LineFacts>& shown,
                const TextLayout::Options& options) {
  CGFloat widest = 0;
  for (const auto& line : shown) widest = std::max(widest, toPoints(line.width));
  const CGFloat container = options.width > 0 ? options.width : widest;
  CGFloat bottom = 0;
  for (const auto& line : shown) {
    const PangoRectangle& r = line.logical;
    const CGFloat width = toPoints(line.width);
    const CGFloat x =
        alignedX(options.alignment, container, std::min(width, container)) - toPoints(line.own.x);
    impl.lineOrigins.push_back({x, toPoints(line.baseline)});
    impl.lines.push_back({{{x + toPoints(line.own.x), toPoints(r.y)}, {width, toPoints(r.height)}},
                          toPoints(line.baseline),
                          static_cast<std::size_t>(line.startIndex),
                          static_cast<std::size_t>(line.length)});
    bottom = toPoints(r.y + r.height);
  }
  impl.size = {impl.clipWidth > 0 ? std::min(widest, impl.clipWidth) : widest, bottom};
}

// The boxes of the placeholders still shown, each on the line that holds it.
void placePlaceholders(TextLayout::Impl& impl, const std::vector<PlaceholderAt>& placeholders,
                       const textengine::Utf16Map& map) {
  for (const auto& at : placeholders) {
    for (std::size_t i = 0; i < impl.pangoLines.size(); ++i) {
      PangoLayoutLine* line = impl.pangoLines[i];
      const auto start = static_cast<std::size_t>(line->start_index);
      if (at.byteOffset < start || at.byteOffset >= start + static_cast<std::size_t>(line->length))
        continue;
      if (!placeholderShown(line, at.byteOffset, toUnits(at.placeholder->width))) break;
      int x = 0;
      pango_layout_line_index_to_x(line, static_cast<int>(at.byteOffset), FALSE, &x);
      const NSTextPlaceholder& p = *at.placeholder;
      const CGPoint origin = impl.lineOrigins[i];
      impl.placeholders.push_back(
          {p.name,
           {{origin.x + toPoints(x), origin.y - p.ascent}, {p.width, p.ascent + p.descent}},
           map.utf16Index(at.byteOffset)});
      break;
    }
  }
}

// What a text's pango layout depends on: the text, its font and runs, and
// how it breaks. The shown lines' count, the height and the alignment are
// worked out from the layout's lines, and so do not enter.
struct ShapedKey {
  std::string text;
  std::string font;
  int width;  // pango units; 0 where the lines are not broken at a width
  int breaking;
  bool operator==(const ShapedKey&) const = default;
};

struct ShapedKeyHash {
  std::size_t operator()(const ShapedKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    platform::hashMix(h, std::hash<std::string>()(k.font));
    platform::hashMix(h, std::hash<int>()(k.width * 31 + k.breaking));
    return h;
  }
};

// Justified lines are the only ones a width changes without breaking them.
bool unbrokenLinesAlike(int breaking) {
  return breaking == 1 || breaking == 2 || breaking >= 10;
}

// The widest of a layout's lines, in pango units.
int widestLine(PangoLayout* layout) {
  int widest = 0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &logical);
    widest = std::max(widest, logical.width);
  }
  return widest;
}

// This thread's recently shaped texts. A label is measured as it is laid
// out and then drawn with the same text, font and width: the drawing takes
// the measured lines instead of shaping them again. A text measured on one
// line (no width) and then drawn wrapped or cut at a width it fits in has
// the same lines, and takes them too. Pango's layouts belong to their
// thread, so each thread keeps its own; a layout is never changed once
// shared (a cut to a height is made on a copy).
class ShapedLayouts {
 public:
  static constexpr std::size_t kCapacity = 128;

  static ShapedLayouts& forThisThread() {
    thread_local ShapedLayouts layouts;
    return layouts;
  }

  PangoLayout* find(ShapedKey& key) {
    if (const Shaped* shaped = layouts_.find(key)) return shaped->layout.get();
    if (key.breaking == 0 || !unbrokenLinesAlike(key.breaking)) return nullptr;
    // The unbroken lines, if they are no wider than the width. The key
    // becomes theirs for the look-up only, sparing a copy of the text.
    const int width = std::exchange(key.width, 0);
    const int breaking = std::exchange(key.breaking, 0);
    const Shaped* unbroken = layouts_.find(key);
    key.width = width;
    key.breaking = breaking;
    return unbroken && unbroken->widest <= width ? unbroken->layout.get() : nullptr;
  }

  void store(ShapedKey key, PangoLayout* layout) {
    if (layouts_.contains(key)) return;
    const int widest = key.breaking == 0 ? widestLine(layout) : 0;
    layouts_.put(
        std::move(key),
        {textengine::GObjectPtr<PangoLayout>(static_cast<PangoLayout*>(g_object_ref(layout))),
         widest});
  }

  std::size_t shaped() const { return shaped_; }
  void countShaping() { ++shaped_; }

 private:
  struct Shaped {
    textengine::GObjectPtr<PangoLayout> layout;
    int widest;  // an unbroken layout's widest line, in pango units
  };

  RecentlyUsed<ShapedKey, Shaped, ShapedKeyHash> layouts_{kCapacity};
  std::size_t shaped_ = 0;
};

ShapedKey shapedKey(const Source& source, const TextLayout::Options& options) {
  const NSLineBreakMode mode = options.lineBreakMode;
  const bool wraps = mode == NSLineBreakMode::ByWordWrapping ||
                     mode == NSLineBreakMode::ByCharWrapping || options.numberOfLines > 1;
  const bool broken = options.width > 0 && (wraps || isTruncating(mode));
  const int breaking = !broken ? 0
                       : wraps ? (mode == NSLineBreakMode::ByCharWrapping ? 1 : 2) +
                                     (options.alignment == NSTextAlignment::Justified ? 2 : 0)
                               : 10 + static_cast<int>(ellipsizeFor(mode));
  return {source.text, source.shapedAs, broken ? toUnits(options.width) : 0, breaking};
}

// Texts shaped ahead, on any thread, for any thread: the values a layout
// takes from its pango layout, made where the text was shaped. A screen
// that shows many new texts at once has them shaped on a worker, and its
// pass only places and draws them.
class PreparedShapes {
 public:
  static PreparedShapes& shared() {
    static PreparedShapes shapes;
    return shapes;
  }

  std::shared_ptr<const PreparedShape> find(const ShapedKey& key) {
    std::lock_guard lock(mutex_);
    const auto* shape = shapes_.find(key);
    return shape ? *shape : nullptr;
  }

  bool contains(const ShapedKey& key) {
    std::lock_guard lock(mutex_);
    return shapes_.contains(key);
  }

  void store(ShapedKey key, std::shared_ptr<const PreparedShape> shape) {
    std::lock_guard lock(mutex_);
    if (!shapes_.contains(key)) shapes_.put(std::move(key), std::move(shape));
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    return shapes_.size();
  }

  void clear() {
    std::lock_guard lock(mutex_);
    shapes_.clear();
  }

 private:
  std::mutex mutex_;
  RecentlyUsed<ShapedKey, std::shared_ptr<const PreparedShape>, ShapedKeyHash> shapes_{
      kPreparedTextCapacity};
};

// The layout's lines from a shape made ahead; false where it cannot give
// them (a truncated text cut again above its last line needs pango).
bool placePrepared(TextLayout::Impl& impl, const PreparedShape& shape,
                   const TextLayout::Options& options) {
  std::vector<LineExtent> extents;
  extents.reserve(shape.lines.size());
  for (const auto& line : shape.lines) extents.push_back({line.logical, line.baseline});
  const std::size_t shown = linesFitting(extents, options);
  if (cutAtLastShown(shown, extents.size(), options)) return false;
  std::vector<LineFacts> facts;
  facts.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& line = shape.lines[i];
    facts.push_back(
        {line.logical, line.baseline, line.own, line.width, line.startIndex, line.length});
  }
  placeLines(impl, facts, options);
  return true;
}

// This thread's pango layout of `source` broken as `options` say: one it
// shaped before, else shaped now.
void shapeWithPango(TextLayout::Impl& impl, const Source& source, ShapedKey key,
                    const TextLayout::Options& options) {
  ShapedLayouts& shapedLayouts = ShapedLayouts::forThisThread();
  if (PangoLayout* shared = shapedLayouts.find(key)) {
    impl.layout.reset(static_cast<PangoLayout*>(g_object_ref(shared)));
    return;
  }
  impl.layout.reset(pango_layout_new(textengine::threadContext()));
  PangoLayout* layout = impl.layout.get();
  pango_layout_set_text(layout, impl.text.data(), static_cast<int>(impl.text.size()));
  pango_layout_set_font_description(layout, source.font.get());
  pango_layout_set_attributes(layout, source.attributes.get());
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  if (source.lineSpacing > 0) pango_layout_set_spacing(layout, toUnits(source.lineSpacing));
  setBreaking(layout, options);
  shapedLayouts.countShaping();
  shapedLayouts.store(std::move(key), layout);
}

// The shown lines of `impl.layout`, placed.
void placePangoLines(TextLayout::Impl& impl, const TextLayout::Options& options) {
  auto extents = lineExtents(impl.layout.get());
  const std::size_t shown = linesShown(impl, extents, options);
  PangoLayout* layout = impl.layout.get();
  std::vector<LineFacts> facts;
  facts.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(i));
    impl.pangoLines.push_back(line);
    facts.push_back(pangoLineFacts(line, extents[i]));
  }
  placeLines(impl, facts, options);
}

void layOut(TextLayout::Impl& impl, Source source, const TextLayout::Options& options) {
  ShapedKey key = shapedKey(source, options);
  impl.text = std::move(source.text);
  impl.options = options;
  // Only the clipping width is the layout's own; the rest may be shared.
  impl.clipWidth = options.width > 0 && key.breaking == 0 ? options.width : 0;
  auto prepared = PreparedShapes::shared().find(key);
  if (prepared && placePrepared(impl, *prepared, options)) {
    impl.prepared = std::move(prepared);
  } else {
    impl.lines.clear();
    impl.lineOrigins.clear();
    shapeWithPango(impl, source, std::move(key), options);
    placePangoLines(impl, options);
  }

  // Byte ranges became UTF-16 ranges only now, with one map for all lines.
  const textengine::Utf16Map map(impl.text);
  for (auto& line : impl.lines) {
    const std::size_t start = map.utf16Index(line.location);
    const std::size_t end = map.utf16Index(line.location + line.length);
    line.location = start;
    line.length = end - start;
  }
  placePlaceholders(impl, source.placeholders, map);
}

// The pango lines of a layout drawn so far from a prepared shape, for the
// questions only pango answers. Its lines are the shape's, so nothing of
// what it already told changes.
void makePangoLines(TextLayout::Impl& impl) {
  if (!impl.prepared || !impl.pangoLines.empty()) return;
  const PreparedShape& shape = *impl.prepared;
  const UIFont font(shape.fontName, shape.fontFamily, shape.bold, shape.pointSize);
  const Source source =
      shape.attributed ? attributedSource(*shape.attributed, &font) : plainSource(impl.text, font);
  TextLayout::Impl shaped;
  shaped.text = impl.text;
  shapeWithPango(shaped, source, shapedKey(source, impl.options), impl.options);
  placePangoLines(shaped, impl.options);
  impl.layout = std::move(shaped.layout);
  impl.pangoLines = std::move(shaped.pangoLines);
}

// --- shaping ahead ---

// What pango's renderer hands its cairo renderer for a line, run by run,
// kept instead of drawn. Anything but plain glyphs (boxes for missing
// glyphs, lines, shapes) makes the line one the values cannot carry.
struct GlyphRecorder {
  PangoRenderer parent;
  std::vector<PreparedShape::Run>* runs;
  bool refused;
};

struct GlyphRecorderClass {
  PangoRendererClass parent;
};

bool carriesGlyphs(PangoFont* font, const PangoGlyphString* glyphs) {
  if (!PANGO_IS_CAIRO_FONT(font)) return false;
  textengine::FontDescriptionPtr description(pango_font_describe(font));
  const char* family = pango_font_description_get_family(description.get());
  // Colour glyphs are drawn as pictures, not masks.
  if (family && std::string_view(family) == textengine::kEmojiFamily) return false;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyph glyph = glyphs->glyphs[i].glyph;
    if (glyph != PANGO_GLYPH_EMPTY && (glyph & PANGO_GLYPH_UNKNOWN_FLAG)) return false;
  }
  return true;
}

void recordGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x,
                  int y) {
  auto* recorder = reinterpret_cast<GlyphRecorder*>(renderer);
  cairo_scaled_font_t* scaled = carriesGlyphs(font, glyphs)
                                    ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))
                                    : nullptr;
  if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    recorder->refused = true;
    return;
  }
  PreparedShape::Run run{cairo_scaled_font_reference(scaled), x, y, {}};
  // The colour pango's cairo renderer would set for the run.
  if (const PangoColor* color = pango_renderer_get_color(renderer, PANGO_RENDER_PART_FOREGROUND)) {
    run.colored = true;
    run.red = color->red;
    run.green = color->green;
    run.blue = color->blue;
  }
  if (const guint16 alpha = pango_renderer_get_alpha(renderer, PANGO_RENDER_PART_FOREGROUND)) {
    run.alphaSet = true;
    run.alpha = alpha;
  }
  run.glyphs.reserve(static_cast<std::size_t>(glyphs->num_glyphs));
  int position = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& info = glyphs->glyphs[i];
    if (info.glyph != PANGO_GLYPH_EMPTY) {
      run.glyphs.push_back({info.glyph, position + info.geometry.x_offset, info.geometry.y_offset});
    }
    position += info.geometry.width;
  }
  recorder->runs->push_back(std::move(run));
}

void refuseRectangle(PangoRenderer* renderer, PangoRenderPart, int, int, int, int) {
  reinterpret_cast<GlyphRecorder*>(renderer)->refused = true;
}
void refuseErrorUnderline(PangoRenderer* renderer, int, int, int, int) {
  reinterpret_cast<GlyphRecorder*>(renderer)->refused = true;
}
void refuseTrapezoid(PangoRenderer* renderer, PangoRenderPart, double, double, double, double,
                     double, double) {
  reinterpret_cast<GlyphRecorder*>(renderer)->refused = true;
}
void refuseShape(PangoRenderer* renderer, PangoAttrShape*, int, int) {
  reinterpret_cast<GlyphRecorder*>(renderer)->refused = true;
}

void initGlyphRecorderClass(gpointer klass, gpointer) {
  auto* renderer = static_cast<PangoRendererClass*>(klass);
  renderer->draw_glyphs = recordGlyphs;
  renderer->draw_rectangle = refuseRectangle;
  renderer->draw_error_underline = refuseErrorUnderline;
  renderer->draw_trapezoid = refuseTrapezoid;
  renderer->draw_shape = refuseShape;
}

GType glyphRecorderType() {
  static const GType type = g_type_register_static_simple(
      PANGO_TYPE_RENDERER, "TalvenorGlyphRecorder", sizeof(GlyphRecorderClass),
      initGlyphRecorderClass, sizeof(GlyphRecorder), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

// `layout`'s lines as values; none where a line's glyphs cannot be carried.
std::shared_ptr<PreparedShape> shapeOf(PangoLayout* layout, const UIFont& font) {
  auto shape = std::make_shared<PreparedShape>();
  shape->fontName = font.fontName();
  shape->fontFamily = font.familyName();
  shape->bold = font.isBold();
  shape->pointSize = font.pointSize();
  textengine::GObjectPtr<GlyphRecorder> recorder(
      static_cast<GlyphRecorder*>(g_object_new(glyphRecorderType(), nullptr)));
  recorder->refused = false;
  const auto extents = lineExtents(layout);
  for (std::size_t i = 0; i < extents.size(); ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(i));
    const LineFacts facts = pangoLineFacts(line, extents[i]);
    PreparedShape::Line& kept = shape->lines.emplace_back(PreparedShape::Line{
        facts.logical, facts.baseline, facts.own, facts.width, facts.startIndex, facts.length, {}});
    recorder->runs = &kept.runs;
    pango_renderer_draw_layout_line(&recorder->parent, line, 0, 0);
    if (recorder->refused) return nullptr;
  }
  return shape;
}

}  // namespace

PreparedShape::~PreparedShape() {
  for (auto& line : lines) {
    for (auto& run : line.runs) cairo_scaled_font_destroy(run.font);
  }
}

namespace {

// Shapes `source` with `options` on this thread and keeps it among the
// texts shaped ahead, unless it is kept already or its glyphs cannot be.
void keepShaped(const Source& source, const TextLayout::Options& options, const UIFont& font,
                std::shared_ptr<const NSAttributedString> attributed) {
  ShapedKey key = shapedKey(source, options);
  if (PreparedShapes::shared().contains(key)) return;
  TextLayout::Impl impl;
  impl.text = source.text;
  shapeWithPango(impl, source, key, options);
  if (auto shape = shapeOf(impl.layout.get(), font)) {
    shape->attributed = std::move(attributed);
    PreparedShapes::shared().store(std::move(key), std::move(shape));
  }
}

}  // namespace

void prepareAttributedTextLayout(std::shared_ptr<const NSAttributedString> text,
                                 const TextLayout::Options& options, const UIFont* font) {
  if (!text || text->length() == 0 || options.alignment == NSTextAlignment::Justified) return;
  const auto fallback = font ? nullptr : UIFont::systemFontOfSize(12);
  const UIFont& plain = font ? *font : *fallback;
  const Source source = attributedSource(*text, &plain);
  // Boxes for pictures are placed by the layout, and marks under or
  // through a run are drawn by pango: neither is carried.
  if (!source.placeholders.empty()) return;
  for (const auto& run : text->runs()) {
    if (run.attributes.underlineStyle || run.attributes.strikethroughStyle) return;
  }
  keepShaped(source, options, plain, std::move(text));
}

void prepareTextLayout(std::string_view text, const UIFont& font,
                       const TextLayout::Options& options) {
  // Justified lines are stretched by pango as it draws them.
  if (options.alignment == NSTextAlignment::Justified || text.empty()) return;
  keepShaped(plainSource(text, font), options, font, nullptr);
}

namespace {

CGFloat roundUp(CGFloat v) {
  return std::ceil(v - 1e-6);
}

CGSize roundedSize(CGSize exact, CGSize constraint) {
  CGSize size{roundUp(exact.width), roundUp(exact.height)};
  if (constraint.width > 0 && exact.width <= constraint.width) {
    size.width = std::min(size.width, constraint.width);
  }
  return size;
}

TextLayout::Options optionsFor(CGSize constraint, NSLineBreakMode mode, int numberOfLines) {
  TextLayout::Options options;
  options.width = constraint.width;
  options.height = constraint.height;
  options.lineBreakMode = mode;
  options.numberOfLines = numberOfLines;
  return options;
}

// What a measurement depends on; views into the caller's text for lookups,
// into the cache's own copy for stored entries.
struct MeasureKey {
  std::string_view text;
  std::string_view family;
  bool bold;
  CGFloat size;
  CGSize constraint;
  NSLineBreakMode mode;
  int numberOfLines;

  friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
};

struct MeasureKeyHash {
  std::size_t operator()(const MeasureKey& k) const {
    std::size_t h = std::hash<std::string_view>()(k.text);
    const auto mix = [&h](std::size_t v) { platform::hashMix(h, v); };
    mix(std::hash<std::string_view>()(k.family));
    mix(std::hash<double>()(k.size));
    mix(std::hash<double>()(k.constraint.width));
    mix(std::hash<double>()(k.constraint.height));
    mix(static_cast<std::size_t>(k.mode) * 31 + static_cast<std::size_t>(k.numberOfLines) * 7 +
        (k.bold ? 1 : 0));
    return h;
  }
};

// Measurements of the same text, font and bounds repeat all the time (a
// table asks each row's height more than once); a bounded cache, least
// recently used first out, shared by every thread. It holds a long chat's
// texts (tens of thousands of measurements): when a list reloads, it walks
// every row in order, and a cache smaller than that walk loses each entry
// just before it is asked again.
class MeasurementCache {
 public:
  static constexpr std::size_t kDefaultEntries = 65'536;
  static constexpr std::size_t kDefaultBytes = 16u << 20;

  static MeasurementCache& shared() {
    static MeasurementCache cache;
    return cache;
  }

  std::optional<CGSize> find(const MeasureKey& key) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return std::nullopt;
    }
    ++hits_;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->size;
  }

  void store(const MeasureKey& key, CGSize size) {
    std::lock_guard lock(mutex_);
    if (index_.count(key)) return;
    order_.push_front({std::string(key.text), std::string(key.family), key, size});
    Entry& entry = order_.front();
    entry.key.text = entry.text;  // the key now views the entry's own copies
    entry.key.family = entry.family;
    index_.emplace(entry.key, order_.begin());
    bytes_ += cost(entry);
    trim();
  }

  TextMeasurementCacheStats stats() {
    std::lock_guard lock(mutex_);
    return {order_.size(), bytes_, hits_, misses_};
  }

  void setLimits(std::size_t entries, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    maxEntries_ = entries > 0 ? entries : kDefaultEntries;
    maxBytes_ = bytes > 0 ? bytes : kDefaultBytes;
    index_.clear();
    order_.clear();
    bytes_ = hits_ = misses_ = 0;
  }

 private:
  struct Entry {
    std::string text;
    std::string family;
    MeasureKey key;
    CGSize size;
  };
  // The texts and about what the list node, the index slot and the key take.
  static std::size_t cost(const Entry& e) { return e.text.size() + e.family.size() + 160; }

  void trim() {
    while (!order_.empty() && (order_.size() > maxEntries_ || bytes_ > maxBytes_)) {
      bytes_ -= cost(order_.back());
      index_.erase(order_.back().key);
      order_.pop_back();
    }
  }

  std::mutex mutex_;
  std::list<Entry> order_;  // nodes never move, so keys may view into them
  std::unordered_map<MeasureKey, std::list<Entry>::iterator, MeasureKeyHash> index_;
  std::size_t maxEntries_ = kDefaultEntries;
  std::size_t maxBytes_ = kDefaultBytes;
  std::size_t bytes_ = 0;
  std::size_t hits_ = 0;
  std::size_t misses_ = 0;
};

}  // namespace

TextLayout::TextLayout(std::string_view text, const UIFont& font, const Options& options)
    : impl_(std::make_unique<Impl>()) {
  layOut(*impl_, plainSource(text, font), options);
}

TextLayout::TextLayout(const NSAttributedString& text, const Options& options, const UIFont* font)
    : impl_(std::make_unique<Impl>()) {
  layOut(*impl_, attributedSource(text, font), options);
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

CGSize TextLayout::size() const {
  return impl_->size;
}
const std::vector<TextLine>& TextLayout::lines() const {
  return impl_->lines;
}
const std::vector<TextPlaceholderBox>& TextLayout::placeholders() const {
  return impl_->placeholders;
}
const std::string& TextLayout::text() const {
  return impl_->text;
}

std::optional<std::size_t> TextLayout::characterIndexAtPoint(CGPoint point) const {
  const auto& lines = impl_->lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CGRect& frame = lines[i].frame;
    const CGFloat top = frame.minY();
    // The gap between two lines belongs to the upper one.
    const CGFloat bottom = i + 1 < lines.size() ? lines[i + 1].frame.minY() : frame.maxY();
    if (point.y < top || point.y >= bottom) continue;
    if (point.x < frame.minX() || point.x >= frame.maxX()) return std::nullopt;
    makePangoLines(*impl_);
    int index = 0;
    int trailing = 0;
    const int x = toUnits(point.x - impl_->lineOrigins[i].x);
    pango_layout_line_x_to_index(impl_->pangoLines[i], x, &index, &trailing);
    return textengine::Utf16Map(impl_->text).utf16Index(static_cast<std::size_t>(index));
  }
  return std::nullopt;
}

bool TextLayout::isPreparedForTesting() const {
  return impl_->prepared != nullptr;
}

std::size_t preparedTextsForTesting() {
  return PreparedShapes::shared().size();
}

void forgetPreparedTextsForTesting() {
  PreparedShapes::shared().clear();
}

std::size_t textLayoutsShapedOnThisThreadForTesting() {
  return ShapedLayouts::forThisThread().shaped();
}

TextMeasurementCacheStats textMeasurementCacheStatsForTesting() {
  return MeasurementCache::shared().stats();
}

void setTextMeasurementCacheLimitsForTesting(std::size_t entries, std::size_t bytes) {
  MeasurementCache::shared().setLimits(entries, bytes);
}

void prepareFontForLayout(const UIFont& font) {
  PangoContext* context = textengine::threadContext();
  const auto description = textengine::fontDescription(font);
  // The texts' own language, and the one their Latin letters and digits
  // are looked up in.
  for (PangoLanguage* language : {pango_context_get_language(context),
                                  pango_script_get_sample_language(PANGO_SCRIPT_LATIN)}) {
    if (PangoFontset* fontset = pango_context_load_fontset(context, description.get(), language)) {
      g_object_unref(fontset);
    }
  }
}

CGSize sizeOfText(std::string_view text, const UIFont& font) {
  return boundingSizeOfText(text, font, CGSizeZero, NSLineBreakMode::ByWordWrapping, 0);
}

CGSize boundingSizeOfText(std::string_view text, const UIFont& font, CGSize constraint,
                          NSLineBreakMode mode, int numberOfLines) {
  if (text.empty()) return CGSizeZero;
  const MeasureKey key{text, font.familyName(), font.isBold(), font.pointSize(), constraint,
                       mode, numberOfLines};
  if (auto cached = MeasurementCache::shared().find(key)) return *cached;
  const TextLayout layout(text, font, optionsFor(constraint, mode, numberOfLines));
  const CGSize size = roundedSize(layout.size(), constraint);
  MeasurementCache::shared().store(key, size);
  return size;
}

CGSize boundingSizeOfAttributedText(const NSAttributedString& text, CGSize constraint,
                                    NSLineBreakMode mode, int numberOfLines, const UIFont* font) {
  if (text.length() == 0) return CGSizeZero;
  const TextLayout layout(text, optionsFor(constraint, mode, numberOfLines), font);
  return roundedSize(layout.size(), constraint);
}

}  // namespace platform
