// Chat: the twenty level pictures of the press-to-talk box, a white
// microphone beside a column of bars, one more bar lit per level.
#include <cstdio>

#include "Artwork.h"

namespace artwork {

namespace {

void microphone(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  roundedRect(cr, w * 0.22, h * 0.18, w * 0.22, h * 0.42, w * 0.11);
  cairo_fill(cr);
  cairo_set_line_width(cr, w * 0.035);
  cairo_new_path(cr);
  cairo_arc(cr, w * 0.33, h * 0.45, w * 0.18, 0, kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.33, h * 0.45 + w * 0.18);
  cairo_line_to(cr, w * 0.33, h * 0.78);
  cairo_move_to(cr, w * 0.22, h * 0.78);
  cairo_line_to(cr, w * 0.44, h * 0.78);
  cairo_stroke(cr);
}

// Level 1 lights no bar, level 20 all nineteen.
void levelPicture(cairo_t* cr, double w, double h, int level) {
  microphone(cr, w, h);
  constexpr int kBars = 19;
  const double top = h * 0.16, bottom = h * 0.80;
  const double step = (bottom - top) / kBars;
  for (int i = 0; i < kBars; ++i) {
    const double y = bottom - (i + 1) * step;
    const double width = w * (0.08 + 0.012 * i);
    colour(cr, kWhite, i < level - 1 ? 1.0 : 0.25);
    cairo_rectangle(cr, w * 0.58, y + step * 0.2, width, step * 0.6);
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<Picture> chatPictures() {
  std::vector<Picture> pictures;
  for (int level = 1; level <= 20; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", level);
    pictures.push_back({name, 120, 130, [level](cairo_t* cr, double w, double h) {
                          levelPicture(cr, w, h, level);
                        }});
  }
  return pictures;
}

}  // namespace artwork
