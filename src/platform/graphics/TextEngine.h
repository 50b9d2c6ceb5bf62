// The pango side of fonts and text, private to the graphics folder: the
// pinned font configuration, the per-thread pango context, font descriptions
// and the UTF-8 / UTF-16 index conversions the public text API speaks.
//
// Pango contexts and font maps are not thread-safe, so every thread gets its
// own font map and context (made on first use, freed when the thread ends);
// they all share one fontconfig configuration that knows only the project's
// pinned font files. Nothing here is shared between threads but that
// configuration, which fontconfig locks itself.
#pragma once

#include <pango/pangocairo.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UIFont;

namespace platform::textengine {

// The fontconfig family names the pinned files provide.
inline constexpr const char* kSystemFamily = "Noto Sans CJK SC";
inline constexpr const char* kEmojiFamily = "Noto Color Emoji";

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;

// This thread's context: pinned fonts, 72 dpi (one point is one unit),
// no hinting, unhinted metrics, unrounded glyph positions, grey antialiasing,
// Simplified Chinese as the language.
PangoContext* threadContext();

// The cairo font options every context and every drawing uses.
const cairo_font_options_t* fontOptions();

FontDescriptionPtr fontDescription(const UIFont& font);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD (pango and
// the index maps need valid text).
std::string validUtf8(std::string_view text);

// Pango units <-> points.
inline double toPoints(int units) {
  return static_cast<double>(units) / PANGO_SCALE;
}
inline int toUnits(double points) {
  return static_cast<int>(points * PANGO_SCALE + 0.5);
}

// Maps between UTF-8 byte offsets and UTF-16 indexes of one text. Offsets
// inside a character round down to its start; offsets past the end clamp.
class Utf16Map {
 public:
  explicit Utf16Map(std::string_view utf8);
  std::size_t utf16Length() const { return byteAt_.size() - 1; }
  std::size_t byteOffset(std::size_t utf16Index) const;
  std::size_t utf16Index(std::size_t byteOffset) const;

 private:
  // byteAt_[i]: the byte offset of UTF-16 unit i (the second unit of a
  // surrogate pair maps to its character's start); one extra entry for the end.
  std::vector<std::size_t> byteAt_;
  std::size_t byteLength_ = 0;
};

}  // namespace platform::textengine
