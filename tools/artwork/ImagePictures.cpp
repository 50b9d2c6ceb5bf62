// Remote pictures: placeholders, marks and the picture strip's buttons.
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

// The full-screen viewer's stand-in while a picture loads: a framed
// landscape in light grey, readable on black.
void imageLoading(cairo_t* cr, double w, double h) {
  colour(cr, kLight, 0.8);
  cairo_set_line_width(cr, 2);
  roundedRect(cr, 1, 1, w - 2, h - 2, 6);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.68, h * 0.32, w * 0.09, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.12, h * 0.82);
  cairo_line_to(cr, w * 0.38, h * 0.45);
  cairo_line_to(cr, w * 0.56, h * 0.68);
  cairo_line_to(cr, w * 0.68, h * 0.56);
  cairo_line_to(cr, w * 0.88, h * 0.82);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The picture strip's add button: a light tile with a grey plus.
void photoAdd(cairo_t* cr, double w, double h) {
  colour(cr, {0xf7 / 255.0, 0xf7 / 255.0, 0xf7 / 255.0});
  cairo_paint(cr);
  colour(cr, kLight);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double arm = std::min(w, h) * 0.2;
  cairo_move_to(cr, w / 2 - arm, h / 2);
  cairo_line_to(cr, w / 2 + arm, h / 2);
  cairo_move_to(cr, w / 2, h / 2 - arm);
  cairo_line_to(cr, w / 2, h / 2 + arm);
  cairo_stroke(cr);
}

// A picture's delete mark: a dark round badge with a white cross.
void deleteIcon(cairo_t* cr, double w, double h) {
  colour(cr, {0.2, 0.2, 0.2}, 0.75);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 0.5, 0, 2 * kPi);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double a = std::min(w, h) * 0.22;
  cairo_move_to(cr, w / 2 - a, h / 2 - a);
  cairo_line_to(cr, w / 2 + a, h / 2 + a);
  cairo_move_to(cr, w / 2 + a, h / 2 - a);
  cairo_line_to(cr, w / 2 - a, h / 2 + a);
  cairo_stroke(cr);
}

// A touched row's highlight, stretched over the row.
void cellHighlight(cairo_t* cr, double, double) {
  colour(cr, {0xe5 / 255.0, 0xe5 / 255.0, 0xe5 / 255.0});
  cairo_paint(cr);
}

}  // namespace

std::vector<Picture> imagePictures() {
  return {
      {"topicImg_TopMark", 40, 40, roundMark},      {"imgLoading", 80, 64, imageLoading},
      {"btn_photo_add", 60, 60, photoAdd},          {"common_delete_icon", 19, 19, deleteIcon},
      {"bg_cell_highlight", 10, 10, cellHighlight},
  };
}

}  // namespace artwork
