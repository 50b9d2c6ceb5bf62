// The inside of a TextLayout, private to the graphics folder: the drawing
// context reaches the pango layout and its shown lines through it.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/TextEngine.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

struct TextLayout::Impl {
  std::string text;
  textengine::GObjectPtr<PangoLayout> layout;
  // Borrowed from `layout`; one for each shown line.
  std::vector<PangoLayoutLine*> pangoLines;
  std::vector<TextLine> lines;
  // Where each shown line's origin sits (its left edge before pango's own
  // logical offset), in layout coordinates.
  std::vector<CGPoint> lineOrigins;
  std::vector<TextPlaceholderBox> placeholders;
  CGSize size;
  // Clipping mode keeps long lines; drawing cuts them at this width (0: no cut).
  CGFloat clipWidth = 0;
};

}  // namespace platform
