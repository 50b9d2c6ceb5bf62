// Campus information: the arrows of the idle-classroom date bar (the right
// one also ends the building and bus rows), a room's used and idle marks
// for one lesson period, and the parcel timeline's dot and arrived mark.
//
// The period marks fill a 44 by 32 point column: a rounded tile, red with a
// white bar for a used period, pale green with a white tick for an idle one.
#include "Artwork.h"

namespace artwork {

namespace {

inline constexpr Rgb kArrowGrey{0xaa / 255.0, 0xaa / 255.0, 0xaa / 255.0};
inline constexpr Rgb kUsedRed{0xf1 / 255.0, 0x53 / 255.0, 0x53 / 255.0};
inline constexpr Rgb kIdleGreen{0x25 / 255.0, 0xae / 255.0, 0x5f / 255.0};
inline constexpr Rgb kDotGrey{0xcc / 255.0, 0xcc / 255.0, 0xcc / 255.0};

void chevron(cairo_t* cr, double w, double h, bool right) {
  colour(cr, kArrowGrey);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double near = w * (right ? 0.4 : 0.6), far = w * (right ? 0.6 : 0.4);
  cairo_move_to(cr, near, h * 0.3);
  cairo_line_to(cr, far, h * 0.5);
  cairo_line_to(cr, near, h * 0.7);
  cairo_stroke(cr);
}

void tick(cairo_t* cr, double cx, double cy, double size) {
  cairo_move_to(cr, cx - size, cy);
  cairo_line_to(cr, cx - size * 0.3, cy + size * 0.7);
  cairo_line_to(cr, cx + size, cy - size * 0.7);
  cairo_stroke(cr);
}

void periodTile(cairo_t* cr, double w, double h, bool used) {
  const double tw = 30, th = 22;
  roundedRect(cr, (w - tw) / 2, (h - th) / 2, tw, th, 4);
  colour(cr, used ? kUsedRed : kIdleGreen, used ? 0.9 : 0.55);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (used) {
    cairo_move_to(cr, w / 2 - 7, h / 2);
    cairo_line_to(cr, w / 2 + 7, h / 2);
    cairo_stroke(cr);
  } else {
    tick(cr, w / 2, h / 2, 5);
  }
}

void arrived(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kIdleGreen);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  tick(cr, w / 2, h / 2, 3.5);
}

}  // namespace

std::vector<Picture> campusPictures() {
  return {
      {"left_arrow_icon", 25, 25,
       [](cairo_t* cr, double w, double h) { chevron(cr, w, h, false); }},
      {"right_arrow_icon", 25, 25,
       [](cairo_t* cr, double w, double h) { chevron(cr, w, h, true); }},
      {"room_used_icon", 44, 32,
       [](cairo_t* cr, double w, double h) { periodTile(cr, w, h, true); }},
      {"room_idle_icon", 44, 32,
       [](cairo_t* cr, double w, double h) { periodTile(cr, w, h, false); }},
      {"delivery_track_dot", 8, 8,
       [](cairo_t* cr, double w, double h) { dot(cr, w, h, kDotGrey); }},
      {"delivery_track_arrive", 16, 16, arrived},
  };
}

}  // namespace artwork
