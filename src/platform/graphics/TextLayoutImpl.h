// The inside of a TextLayout, private to the graphics folder: the drawing
// context reaches the pango layout and its shown lines through it, or the
// glyphs of a text shaped ahead on another thread.
#pragma once

#include <cairo.h>

#include <cstdint>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/TextEngine.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

// A text shaped on some thread, kept as values any thread may read: its
// lines' extents in pango units and its glyphs where pango's cairo renderer
// puts them, each run in a scaled font of cairo's (shared by the whole
// process and locked by cairo). Made by `prepareTextLayout`; never changed
// once made, so layouts on every thread share one.
struct PreparedShape {
  struct Glyph {
    unsigned long index;
    int x;        // from the run's x, pango units
    int yOffset;  // from the run's baseline, pango units
  };
  struct Run {
    cairo_scaled_font_t* font;  // one reference, the shape's own
    int x;                      // from the line's origin, pango units
    int y;
    std::vector<Glyph> glyphs;
    // An attributed text's colour of the run, as pango's cairo renderer
    // sets it: its own colour (opaque), and its own alpha, where it has
    // them (0..65535).
    bool colored = false;
    std::uint16_t red = 0, green = 0, blue = 0;
    bool alphaSet = false;
    std::uint16_t alpha = 0;
  };
  struct Line {
    PangoRectangle logical;  // as the layout's iterator gives it
    int baseline;
    PangoRectangle own;  // the line's own logical extents
    int width;           // its glyphs' advances
    int startIndex;      // bytes
    int length;
    std::vector<Run> runs;
  };

  // The font it was shaped in, to shape it again where pango is needed, and
  // the attributed text it was shaped from (none for plain text).
  std::shared_ptr<const NSAttributedString> attributed;
  std::string fontName;
  std::string fontFamily;
  bool bold = false;
  CGFloat pointSize = 0;
  std::vector<Line> lines;

  PreparedShape() = default;
  PreparedShape(const PreparedShape&) = delete;
  PreparedShape& operator=(const PreparedShape&) = delete;
  ~PreparedShape();
};

struct TextLayout::Impl {
  std::string text;
  TextLayout::Options options;
  textengine::GObjectPtr<PangoLayout> layout;
  // Borrowed from `layout`; one for each shown line. Empty while the layout
  // draws from `prepared` and nothing has needed pango yet.
  std::vector<PangoLayoutLine*> pangoLines;
  // The shown lines are its first ones, where the text was shaped ahead.
  std::shared_ptr<const PreparedShape> prepared;
  std::vector<TextLine> lines;
  // Where each shown line's origin sits (its left edge before pango's own
  // logical offset), in layout coordinates.
  std::vector<CGPoint> lineOrigins;
  std::vector<TextPlaceholderBox> placeholders;
  CGSize size;
  // Clipping mode keeps long lines; drawing cuts them at this width (0: no cut).
  CGFloat clipWidth = 0;
};

// Shapes `text` on this thread as a TextLayout of `options` would and keeps
// it, for any thread, among the texts shaped ahead (at most
// kPreparedTextCapacity, least recently used out). A text whose glyphs the
// values cannot carry exactly (a missing glyph, colour glyphs, justified
// lines) is not kept: layouts shape it as usual. Any thread.
void prepareTextLayout(std::string_view text, const UIFont& font,
                       const TextLayout::Options& options);
// The same for an attributed text (runs without a font in `font`, else the
// system font at 12 points, as its layout would have them), which must not
// change afterwards. One with placeholders, underlines or struck runs is
// not kept. Any thread.
void prepareAttributedTextLayout(std::shared_ptr<const NSAttributedString> text,
                                 const TextLayout::Options& options, const UIFont* font);

}  // namespace platform
