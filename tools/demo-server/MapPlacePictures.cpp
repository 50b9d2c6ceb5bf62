/*
 * Draws nine square icons with cairo: a white sign on a coloured tile with round corners.
 * mapPlacePictures() only lists names, sizes and drawing functions; the drawing happens when a
 * record's draw is called with a context. Every drawing function starts with tile(), which paints
 * the ground and leaves a white source, a line width and round caps and joins behind in the
 * context, and the sign is then drawn with them. Positions are fractions of w and h, so a sign
 * scales with its picture.
 */
#include "MapPlacePictures.h"

#include <cmath>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tint {
  double r, g, b;
};

// Traces the four corners clockwise from the top right; cairo joins one arc to the next with a
// straight line, which gives the sides, and closing the path adds the top edge. The radius follows
// the width alone: 19.8 pixels at 90.
void tile(cairo_t* cr, int w, int h, Tint c) {
  const double r = w * 0.22;
  cairo_new_sub_path(cr);
  cairo_arc(cr, w - r, r, r, -kPi / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, kPi / 2);
  cairo_arc(cr, r, h - r, r, kPi / 2, kPi);
  cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, w * 0.06);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void teaching(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.23, 0.48, 0.84});
  cairo_move_to(cr, w * 0.2, h * 0.4);
  cairo_line_to(cr, w * 0.5, h * 0.2);
  cairo_line_to(cr, w * 0.8, h * 0.4);
  cairo_close_path(cr);
  cairo_stroke(cr);
  for (double x : {0.3, 0.5, 0.7}) {
    cairo_move_to(cr, w * x, h * 0.48);
    cairo_line_to(cr, w * x, h * 0.72);
  }
  cairo_move_to(cr, w * 0.2, h * 0.8);
  cairo_line_to(cr, w * 0.8, h * 0.8);
  cairo_stroke(cr);
}

void library(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.55, 0.36, 0.78});
  cairo_move_to(cr, w * 0.5, h * 0.3);
  cairo_curve_to(cr, w * 0.4, h * 0.24, w * 0.28, h * 0.24, w * 0.2, h * 0.28);
  cairo_line_to(cr, w * 0.2, h * 0.74);
  cairo_curve_to(cr, w * 0.28, h * 0.7, w * 0.4, h * 0.7, w * 0.5, h * 0.76);
  cairo_curve_to(cr, w * 0.6, h * 0.7, w * 0.72, h * 0.7, w * 0.8, h * 0.74);
  cairo_line_to(cr, w * 0.8, h * 0.28);
  cairo_curve_to(cr, w * 0.72, h * 0.24, w * 0.6, h * 0.24, w * 0.5, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.76);
  cairo_stroke(cr);
}

void canteen(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.96, 0.55, 0.13});
  cairo_move_to(cr, w * 0.18, h * 0.48);
  cairo_line_to(cr, w * 0.82, h * 0.48);
  cairo_stroke(cr);
  // With y growing downwards, 0 to pi runs through the bottom, so this half circle hangs below the
  // rim.
  cairo_arc(cr, w * 0.5, h * 0.48, w * 0.3, 0, kPi);
  cairo_stroke(cr);
  for (double x : {0.4, 0.6}) {
    cairo_move_to(cr, w * x, h * 0.2);
    cairo_line_to(cr, w * (x - 0.05), h * 0.38);
  }
  cairo_stroke(cr);
}

void dormitory(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.18, 0.65, 0.62});
  cairo_move_to(cr, w * 0.2, h * 0.28);
  cairo_line_to(cr, w * 0.2, h * 0.76);
  cairo_move_to(cr, w * 0.2, h * 0.6);
  cairo_line_to(cr, w * 0.8, h * 0.6);
  cairo_line_to(cr, w * 0.8, h * 0.76);
  cairo_move_to(cr, w * 0.42, h * 0.46);
  cairo_line_to(cr, w * 0.78, h * 0.46);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.3, h * 0.47, w * 0.06, 0, 2 * kPi);
  cairo_fill(cr);
}

void sports(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.30, 0.69, 0.31});
  cairo_arc(cr, w * 0.5, h * 0.5, w * 0.28, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.22, h * 0.5);
  cairo_line_to(cr, w * 0.78, h * 0.5);
  // Both seams run from the top of the ball to its bottom; the control points at 0.35 and 0.65
  // pull them only to 0.3875 and 0.6125 of the width at mid-height.
  cairo_move_to(cr, w * 0.5, h * 0.22);
  cairo_curve_to(cr, w * 0.35, h * 0.4, w * 0.35, h * 0.6, w * 0.5, h * 0.78);
  cairo_move_to(cr, w * 0.5, h * 0.22);
  cairo_curve_to(cr, w * 0.65, h * 0.4, w * 0.65, h * 0.6, w * 0.5, h * 0.78);
  cairo_stroke(cr);
}

void atm(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.85, 0.26, 0.26});
  cairo_rectangle(cr, w * 0.2, h * 0.3, w * 0.6, h * 0.4);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.2, h * 0.42);
  cairo_line_to(cr, w * 0.8, h * 0.42);
  cairo_move_to(cr, w * 0.3, h * 0.58);
  cairo_line_to(cr, w * 0.45, h * 0.58);
  cairo_stroke(cr);
}

void clinic(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.93, 0.36, 0.52});
  // Replaces the tile's settings, so it must follow tile(). Flat ends stop the arms at 0.24 and
  // 0.76; round ones would add half the line width, 0.07, at both ends.
  cairo_set_line_width(cr, w * 0.14);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, w * 0.5, h * 0.24);
  cairo_line_to(cr, w * 0.5, h * 0.76);
  cairo_move_to(cr, w * 0.24, h * 0.5);
  cairo_line_to(cr, w * 0.76, h * 0.5);
  cairo_stroke(cr);
}

void shop(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.98, 0.70, 0.10});
  cairo_move_to(cr, w * 0.18, h * 0.26);
  cairo_line_to(cr, w * 0.3, h * 0.26);
  cairo_line_to(cr, w * 0.38, h * 0.62);
  cairo_line_to(cr, w * 0.76, h * 0.62);
  cairo_line_to(cr, w * 0.82, h * 0.36);
  cairo_line_to(cr, w * 0.33, h * 0.36);
  cairo_stroke(cr);
  for (double x : {0.42, 0.7}) {
    cairo_arc(cr, w * x, h * 0.74, w * 0.05, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void gate(cairo_t* cr, int w, int h) {
  tile(cr, w, h, {0.45, 0.50, 0.58});
  cairo_move_to(cr, w * 0.22, h * 0.78);
  cairo_line_to(cr, w * 0.22, h * 0.3);
  cairo_move_to(cr, w * 0.78, h * 0.78);
  cairo_line_to(cr, w * 0.78, h * 0.3);
  cairo_move_to(cr, w * 0.14, h * 0.3);
  cairo_line_to(cr, w * 0.86, h * 0.3);
  cairo_move_to(cr, w * 0.22, h * 0.44);
  cairo_line_to(cr, w * 0.78, h * 0.44);
  cairo_stroke(cr);
}

}  // namespace

std::vector<ForumPicture> mapPlacePictures() {
  return {
      {"map_type_teaching", 90, 90, teaching}, {"map_type_library", 90, 90, library},
      {"map_type_canteen", 90, 90, canteen},   {"map_type_dormitory", 90, 90, dormitory},
      {"map_type_sports", 90, 90, sports},     {"map_type_atm", 90, 90, atm},
      {"map_type_clinic", 90, 90, clinic},     {"map_type_shop", 90, 90, shop},
      {"map_type_gate", 90, 90, gate},
  };
}

}  // namespace demo
