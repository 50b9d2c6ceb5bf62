// The frame: bars, tabs and their icons.
#include <cmath>

#include "Artwork.h"

namespace artwork {

namespace {

constexpr Rgb kBarText{0x38 / 255.0, 0x3c / 255.0, 0x43 / 255.0};
constexpr Rgb kTabIdle{0xbf / 255.0, 0xbf / 255.0, 0xbf / 255.0};
constexpr Rgb kHairline{0xd7 / 255.0, 0xd7 / 255.0, 0xd7 / 255.0};

// Call this after building the path: it sets the style, strokes and leaves the path empty for the
// next shape. It does not touch the dash pattern, so a dash set earlier applies here too.
void stroke(cairo_t* cr, Rgb c, double line) {
  colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Sets its style itself because the shared stroke helper takes no opacity. Both arms belong to one
// path, so at 0.4 opacity the bend is not painted twice and shows no darker spot.
void backArrow(cairo_t* cr, double w, double h, Rgb c, double alpha) {
  cairo_move_to(cr, w * 0.62, h * 0.18);
  cairo_line_to(cr, w * 0.3, h * 0.5);
  cairo_line_to(cr, w * 0.62, h * 0.82);
  colour(cr, c, alpha);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void fill(cairo_t* cr, double w, double h, Rgb c) {
  colour(cr, c);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// An empty tray under a dashed sheet: nothing to show yet.
void emptyData(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.22, h * 0.12, w * 0.56, h * 0.5, 6);
  colour(cr, kWhite);
  cairo_fill_preserve(cr);
  // Four on and three off, but the round caps of the 2-wide line add 1 to both ends of a dash, so
  // it looks like 6 on and 1 off.
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  stroke(cr, kLight, 2);
  // The dash belongs to the context, so it has to be cleared here or the text lines and the tray
  // would come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const double y = h * (0.24 + 0.1 * i);
    cairo_move_to(cr, w * 0.32, y);
    // The three lines sit at 0.24, 0.34 and 0.44 of the height, inside the sheet; the last stops
    // at 0.54 of the width like the end of a paragraph.
    cairo_line_to(cr, w * (i == 2 ? 0.54 : 0.68), y);
    stroke(cr, kLight, 2);
  }
  cairo_move_to(cr, w * 0.08, h * 0.62);
  cairo_line_to(cr, w * 0.2, h * 0.85);
  cairo_line_to(cr, w * 0.8, h * 0.85);
  cairo_line_to(cr, w * 0.92, h * 0.62);
  stroke(cr, kGrey, 2.5);
  // The tray's front edge follows the line where the sheet ends, 0.12 + 0.5 = 0.62 of the height,
  // and dips to 0.7 in the middle.
  cairo_move_to(cr, w * 0.08, h * 0.62);
  cairo_line_to(cr, w * 0.36, h * 0.62);
  cairo_line_to(cr, w * 0.42, h * 0.7);
  cairo_line_to(cr, w * 0.58, h * 0.7);
  cairo_line_to(cr, w * 0.64, h * 0.62);
  cairo_line_to(cr, w * 0.92, h * 0.62);
  stroke(cr, kGrey, 2.5);
}

void home(cairo_t* cr, double w, double h, Rgb c) {
  cairo_move_to(cr, w * 0.12, h * 0.48);
  cairo_line_to(cr, w * 0.5, h * 0.14);
  cairo_line_to(cr, w * 0.88, h * 0.48);
  stroke(cr, c, 2);
  cairo_move_to(cr, w * 0.22, h * 0.42);
  cairo_line_to(cr, w * 0.22, h * 0.86);
  cairo_line_to(cr, w * 0.78, h * 0.86);
  cairo_line_to(cr, w * 0.78, h * 0.42);
  stroke(cr, c, 2);
  cairo_move_to(cr, w * 0.42, h * 0.86);
  cairo_line_to(cr, w * 0.42, h * 0.62);
  cairo_line_to(cr, w * 0.58, h * 0.62);
  cairo_line_to(cr, w * 0.58, h * 0.86);
  stroke(cr, c, 2);
}

void discover(cairo_t* cr, double w, double h, Rgb c) {
  // The smaller side sets the radius, so the ring also fits a box that is not square. The needle's
  // corners mirror each other through the centre, as 0.66, 0.34 does 0.34, 0.66.
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.4, 0, 2 * kPi);
  stroke(cr, c, 2);
  cairo_move_to(cr, w * 0.66, h * 0.34);
  cairo_line_to(cr, w * 0.56, h * 0.56);
  cairo_line_to(cr, w * 0.34, h * 0.66);
  cairo_line_to(cr, w * 0.44, h * 0.44);
  cairo_close_path(cr);
  colour(cr, c);
  cairo_fill(cr);
}

void service(cairo_t* cr, double w, double h, Rgb c) {
  cairo_arc(cr, w / 2, h * 0.52, w * 0.32, kPi, 2 * kPi);
  stroke(cr, c, 2);
  // The ear pads are filled after the band so that they cover its ends, which come down at 0.18
  // and 0.82 of the width. The curve that follows starts at the middle of the right pad's lower
  // edge.
  roundedRect(cr, w * 0.12, h * 0.5, w * 0.16, h * 0.26, 2);
  roundedRect(cr, w * 0.72, h * 0.5, w * 0.16, h * 0.26, 2);
  colour(cr, c);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.8, h * 0.76);
  cairo_curve_to(cr, w * 0.8, h * 0.88, w * 0.66, h * 0.9, w * 0.54, h * 0.9);
  stroke(cr, c, 1.6);
}

void mine(cairo_t* cr, double w, double h, Rgb c) {
  cairo_arc(cr, w / 2, h * 0.34, w * 0.18, 0, 2 * kPi);
  stroke(cr, c, 2);
  cairo_move_to(cr, w * 0.16, h * 0.88);
  // The shoulders rise three quarters of the way to their control points, to 0.67 of the height,
  // which stays clear of the head's lower edge at 0.52.
  cairo_curve_to(cr, w * 0.2, h * 0.6, w * 0.8, h * 0.6, w * 0.84, h * 0.88);
  stroke(cr, c, 2);
}

using Icon = void (*)(cairo_t*, double, double, Rgb);

// The icon function and the colour are captured by value, so the picture can be drawn long after
// this call has returned. The same icon serves both states of a tab, which keeps their outlines
// identical.
Picture tabIcon(const char* name, Icon icon, Rgb c) {
  return {name, 24, 24, [icon, c](cairo_t* cr, double w, double h) { icon(cr, w, h, c); }};
}

}  // namespace

// Names ending in _nor and _pre are the idle grey and the orange form of one icon. The empty-data
// drawing is used at two sizes: its positions scale with the box, while its line widths, dashes
// and corner radius stay fixed.
std::vector<Picture> framePictures() {
  return {
      {"nav_back_n", 22, 22,
       [](cairo_t* cr, double w, double h) { backArrow(cr, w, h, kBarText, 1); }},
      {"nav_back_h", 22, 22,
       [](cairo_t* cr, double w, double h) { backArrow(cr, w, h, kBarText, 0.4); }},
      {"img_default", 95, 120, emptyData},
      // The coupon screens' no-data picture, asked for at scale 3 by name.
      {"img_default@3x", 120, 150, emptyData},
      // Stretched from caps 2 and 51: a plain fill, drawn as a hairline.
      {"tab_bg", 5, 52, [](cairo_t* cr, double w, double h) { fill(cr, w, h, kHairline); }},
      {"tab_selected_bg", 5, 52, [](cairo_t* cr, double w, double h) { fill(cr, w, h, kOrange); }},
      tabIcon("actionbar_home_nor", home, kTabIdle),
      tabIcon("actionbar_home_pre", home, kOrange),
      tabIcon("actionbar_discover_nor", discover, kTabIdle),
      tabIcon("actionbar_discover_pre", discover, kOrange),
      tabIcon("actionbar_service_nor", service, kTabIdle),
      tabIcon("actionbar_service_pre", service, kOrange),
      tabIcon("actionbar_mine_nor", mine, kTabIdle),
      tabIcon("actionbar_mine_pre", mine, kOrange),
  };
}

}  // namespace artwork
