// Dormitory repairs: the list's add button (normal and pressed), the three
// status icons (submitted orange, handling green, finished grey), the
// timeline's points and finish mark, the link's tip, the rating stars and
// the form's down arrow. The timeline's point is shared with the order
// tracks, whose line is the kit's.
#include "Artwork.h"

#include <cmath>

namespace artwork {

namespace {

inline constexpr Rgb kRepairYellow{0xff / 255.0, 0xd5 / 255.0, 0x4f / 255.0};
inline constexpr Rgb kPressedYellow{0xf0 / 255.0, 0xc0 / 255.0, 0x30 / 255.0};
inline constexpr Rgb kDark{0x53 / 255.0, 0x53 / 255.0, 0x53 / 255.0};
inline constexpr Rgb kGreen{0x25 / 255.0, 0xae / 255.0, 0x5f / 255.0};
inline constexpr Rgb kLinkGreen{0x6b / 255.0, 0xc2 / 255.0, 0x77 / 255.0};
inline constexpr Rgb kStatusGrey{0xaa / 255.0, 0xaa / 255.0, 0xaa / 255.0};
inline constexpr Rgb kTrackGrey{0xcc / 255.0, 0xcc / 255.0, 0xcc / 255.0};

// A rounded yellow pill with a plus and "报修" drawn as a wrench.
void addButton(cairo_t* cr, double w, double h, Rgb fill) {
  roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
  colour(cr, fill);
  cairo_fill(cr);
  colour(cr, kDark);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double cx = w / 2, cy = h / 2, arm = h * 0.25;
  cairo_move_to(cr, cx - arm, cy);
  cairo_line_to(cr, cx + arm, cy);
  cairo_move_to(cr, cx, cy - arm);
  cairo_line_to(cr, cx, cy + arm);
  cairo_stroke(cr);
}

void addNormal(cairo_t* cr, double w, double h) {
  addButton(cr, w, h, kRepairYellow);
}

void addPressed(cairo_t* cr, double w, double h) {
  addButton(cr, w, h, kPressedYellow);
}

// A clipboard (submitted), a wrench (handling) and a tick (finished), each
// on a round tile of its colour.
void statusTile(cairo_t* cr, double w, double h, Rgb c) {
  dot(cr, w, h, c);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void submitted(cairo_t* cr, double w, double h) {
  statusTile(cr, w, h, kOrange);
  cairo_rectangle(cr, w * 0.32, h * 0.27, w * 0.36, h * 0.46);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.40, h * 0.42);
  cairo_line_to(cr, w * 0.60, h * 0.42);
  cairo_move_to(cr, w * 0.40, h * 0.56);
  cairo_line_to(cr, w * 0.60, h * 0.56);
  cairo_stroke(cr);
}

void handling(cairo_t* cr, double w, double h) {
  statusTile(cr, w, h, kLinkGreen);
  cairo_move_to(cr, w * 0.32, h * 0.68);
  cairo_line_to(cr, w * 0.58, h * 0.42);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, w * 0.62, h * 0.38, w * 0.11, kPi * 0.25, kPi * 1.75);
  cairo_stroke(cr);
}

void finished(cairo_t* cr, double w, double h) {
  statusTile(cr, w, h, kStatusGrey);
  cairo_move_to(cr, w * 0.30, h * 0.52);
  cairo_line_to(cr, w * 0.45, h * 0.66);
  cairo_line_to(cr, w * 0.70, h * 0.36);
  cairo_stroke(cr);
}

// The timeline: a grey point, a green one for the newest step and a green
// ringed tick for a finished repair.
void pointGrey(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, w * 0.3, 0, 2 * kPi);
  colour(cr, kTrackGrey);
  cairo_fill(cr);
}

void pointGreen(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, w * 0.45, 0, 2 * kPi);
  colour(cr, kGreen, 0.3);
  cairo_fill(cr);
  cairo_arc(cr, w / 2, h / 2, w * 0.28, 0, 2 * kPi);
  colour(cr, kGreen);
  cairo_fill(cr);
}

void finishMark(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kGreen);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.28, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.68);
  cairo_line_to(cr, w * 0.72, h * 0.34);
  cairo_stroke(cr);
}

// A small green speech bubble in front of the link.
void tip(cairo_t* cr, double w, double h) {
  roundedRect(cr, 0.5, 0.5, w - 1, h * 0.75, 2);
  colour(cr, kLinkGreen);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.25, h * 0.7);
  cairo_line_to(cr, w * 0.25, h);
  cairo_line_to(cr, w * 0.5, h * 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void star(cairo_t* cr, double w, double h, Rgb c) {
  const double cx = w / 2, cy = h / 2 + h * 0.04, outer = w * 0.48, inner = w * 0.2;
  for (int i = 0; i < 10; ++i) {
    const double angle = -kPi / 2 + i * kPi / 5;
    const double r = i % 2 == 0 ? outer : inner;
    if (i == 0) {
      cairo_move_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    } else {
      cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
  }
  cairo_close_path(cr);
  colour(cr, c);
  cairo_fill(cr);
}

void starGray(cairo_t* cr, double w, double h) {
  star(cr, w, h, kTrackGrey);
}

void starFilled(cairo_t* cr, double w, double h) {
  star(cr, w, h, kRepairYellow);
}

void arrowDown(cairo_t* cr, double w, double h) {
  colour(cr, kStatusGrey);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.1, h * 0.15);
  cairo_line_to(cr, w * 0.5, h * 0.85);
  cairo_line_to(cr, w * 0.9, h * 0.15);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> repairPictures() {
  return {
      {"baoxiu_btn_add_nor", 80, 28, addNormal},
      {"baoxiu_btn_add_pre", 80, 28, addPressed},
      {"baoxiu_icon_state1", 20, 20, submitted},
      {"baoxiu_icon_state2", 20, 20, handling},
      {"baoxiu_icon_state3", 20, 20, finished},
      {"order_track_point", 16, 16, pointGrey},
      {"progress_icon_point_green", 16, 16, pointGreen},
      {"progress_icon_finish", 16, 16, finishMark},
      {"baoxiu_icon_tip", 10, 10, tip},
      {"baoxiu_icon_star_gray", 21, 21, starGray},
      {"baoxiu_icon_star_filled", 21, 21, starFilled},
      {"icon_arrow_down", 15, 8, arrowDown},
  };
}

}  // namespace artwork
