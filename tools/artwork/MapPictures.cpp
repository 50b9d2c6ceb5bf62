// The campus map: the bar's district button (a folded map with a marker,
// in the text grey), the two floating buttons (a round white button with a
// grid of places, and one with a magnifier), the search field's rounded
// white ground with its magnifier in the left 35 points, and the place
// type's default icon (an orange marker on a light disc).
#include "Artwork.h"

namespace artwork {

namespace {

void pen(cairo_t* cr, Rgb c, double line) {
  colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// A map marker: a round head tapering to a point at (x, y + h).
void marker(cairo_t* cr, double x, double y, double w, double h) {
  const double r = w / 2;
  cairo_move_to(cr, x, y + h);
  cairo_arc(cr, x, y + r, r, kPi * 0.8, kPi * 0.2);
  cairo_close_path(cr);
}

void magnifier(cairo_t* cr, double cx, double cy, double r, Rgb c, double line) {
  pen(cr, c, line);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, cx + r * 0.72, cy + r * 0.72);
  cairo_line_to(cr, cx + r * 1.6, cy + r * 1.6);
  cairo_stroke(cr);
}

// The icon sits in the 40-point button's box left after its insets
// (top 10, left 5, bottom 10, right 10): 25 × 20 points.
void districtIcon(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.4);
  const double top = h * 0.25, bottom = h * 0.75, left = w * 0.125, right = w * 0.75;
  const double third = (right - left) / 3;
  cairo_move_to(cr, left, top + 2);
  cairo_line_to(cr, left + third, top);
  cairo_line_to(cr, left + 2 * third, top + 2);
  cairo_line_to(cr, right, top);
  cairo_line_to(cr, right, bottom - 2);
  cairo_line_to(cr, left + 2 * third, bottom);
  cairo_line_to(cr, left + third, bottom - 2);
  cairo_line_to(cr, left, bottom);
  cairo_close_path(cr);
  cairo_stroke(cr);
  colour(cr, kOrange);
  marker(cr, left + third * 1.5, top - 1, 7, 11);
  cairo_fill(cr);
}

void floatingGround(cairo_t* cr, double w, double h) {
  colour(cr, {0, 0, 0}, 0.12);
  cairo_arc(cr, w / 2, h / 2 + 1, w / 2 - 1, 0, 2 * kPi);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * kPi);
  cairo_fill(cr);
  pen(cr, kLight, 1);
  cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * kPi);
  cairo_stroke(cr);
}

void checkPlaceButton(cairo_t* cr, double w, double h) {
  floatingGround(cr, w, h);
  colour(cr, kOrange);
  const double side = w * 0.17, gap = w * 0.06;
  const double x0 = (w - 2 * side - gap) / 2, y0 = (h - 2 * side - gap) / 2;
  for (int i = 0; i < 4; ++i) {
    roundedRect(cr, x0 + (i % 2) * (side + gap), y0 + (i / 2) * (side + gap), side, side, 1.5);
    cairo_fill(cr);
  }
}

void searchButton(cairo_t* cr, double w, double h) {
  floatingGround(cr, w, h);
  magnifier(cr, w * 0.45, h * 0.45, w * 0.17, kOrange, 2);
}

// Stretched beyond its left 35 points, so the rim's right end stays round
// only at the width it is drawn; the field is always wider.
void searchField(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2 - 1);
  cairo_fill_preserve(cr);
  pen(cr, kLight, 1);
  cairo_stroke(cr);
  magnifier(cr, 16, h / 2 - 1.5, 5, kLight, 1.5);
}

void defaultTypeIcon(cairo_t* cr, double w, double h) {
  colour(cr, {0xf3 / 255.0, 0xf5 / 255.0, 0xf7 / 255.0});
  cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * kPi);
  cairo_fill(cr);
  colour(cr, kOrange);
  marker(cr, w / 2, h * 0.2, w * 0.4, h * 0.6);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_arc(cr, w / 2, h * 0.2 + w * 0.2, w * 0.08, 0, 2 * kPi);
  cairo_fill(cr);
}

}  // namespace

std::vector<Picture> mapPictures() {
  return {
      {"map_district_icon", 25, 20, districtIcon},
      {"map_checkplace_btn", 35, 35, checkPlaceButton},
      {"map_search_icon", 35, 35, searchButton},
      {"map_search_bg", 60, 31, searchField},
      {"map_default_icon", 35, 35, defaultTypeIcon},
  };
}

}  // namespace artwork
