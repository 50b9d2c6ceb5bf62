// Remote pictures: placeholders and marks.
#include <algorithm>

#include "Artwork.h"

namespace artwork {

namespace {

// Laid over a square picture on a white row, it leaves only the round middle
// visible: white corners around a transparent disc, with a hairline edge so
// the circle reads on white pictures too.
void roundMark(cairo_t* cr, double w, double h) {
  const double r = std::min(w, h) / 2;
  colour(cr, kWhite);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_arc_negative(cr, w / 2, h / 2, r, 2 * kPi, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  colour(cr, kLight, 0.6);
  cairo_set_line_width(cr, 0.5);
  cairo_arc(cr, w / 2, h / 2, r - 0.25, 0, 2 * kPi);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> imagePictures() {
  return {
      {"topicImg_TopMark", 40, 40, roundMark},
  };
}

}  // namespace artwork
