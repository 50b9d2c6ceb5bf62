// The course schedule: the week button's arrows, the week chooser's pop-up
// background, the add icon a free timetable slot shows, the course row's
// line icons and the course search's icons.
//
// The add icon is stretched over a whole half of a slot (one eighth of the
// screen by 30 points), so it is drawn at that size: a pale orange tile
// with a white plus in its middle.
#include "Artwork.h"

namespace artwork {

namespace {

inline constexpr Rgb kScheduleOrange{0xf5 / 255.0, 0xb2 / 255.0, 0x31 / 255.0};
inline constexpr Rgb kPopupEdge{0xce / 255.0, 0xce / 255.0, 0xce / 255.0};

void arrow(cairo_t* cr, double w, double h, bool down) {
  colour(cr, kScheduleOrange);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double top = h * 0.3, bottom = h * 0.7;
  cairo_move_to(cr, w * 0.2, down ? top : bottom);
  cairo_line_to(cr, w * 0.5, down ? bottom : top);
  cairo_line_to(cr, w * 0.8, down ? top : bottom);
  cairo_stroke(cr);
}

void arrowDown(cairo_t* cr, double w, double h) {
  arrow(cr, w, h, true);
}

void arrowUp(cairo_t* cr, double w, double h) {
  arrow(cr, w, h, false);
}

// White with a grey edge and rounded corners; stretched from its middle.
void popup(cairo_t* cr, double w, double h) {
  roundedRect(cr, 1, 1, w - 2, h - 2, 6);
  colour(cr, kWhite);
  cairo_fill_preserve(cr);
  colour(cr, kPopupEdge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void addSlot(cairo_t* cr, double w, double h) {
  colour(cr, kScheduleOrange, 0.35);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double arm = h * 0.25;
  cairo_move_to(cr, w / 2 - arm, h / 2);
  cairo_line_to(cr, w / 2 + arm, h / 2);
  cairo_move_to(cr, w / 2, h / 2 - arm);
  cairo_line_to(cr, w / 2, h / 2 + arm);
  cairo_stroke(cr);
}

// The course row's line icons: grey outlines 15 by 16.
void lineStyle(cairo_t* cr, Rgb c) {
  colour(cr, c);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void teacher(cairo_t* cr, double w, double h) {
  lineStyle(cr, kGrey);
  cairo_arc(cr, w / 2, h * 0.3, w * 0.2, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.12, h * 0.92);
  cairo_curve_to(cr, w * 0.12, h * 0.55, w * 0.88, h * 0.55, w * 0.88, h * 0.92);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

void room(cairo_t* cr, double w, double h) {
  lineStyle(cr, kGrey);
  cairo_move_to(cr, w * 0.1, h * 0.42);
  cairo_line_to(cr, w * 0.5, h * 0.1);
  cairo_line_to(cr, w * 0.9, h * 0.42);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.2, h * 0.42, w * 0.6, h * 0.48);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.42, h * 0.62, w * 0.16, h * 0.28);
  cairo_stroke(cr);
}

void section(cairo_t* cr, double w, double h) {
  lineStyle(cr, kGrey);
  cairo_arc(cr, w / 2, h / 2, w * 0.4, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w / 2, h / 2);
  cairo_line_to(cr, w * 0.7, h * 0.62);
  cairo_stroke(cr);
}

void week(cairo_t* cr, double w, double h) {
  lineStyle(cr, kGrey);
  cairo_rectangle(cr, w * 0.1, h * 0.18, w * 0.8, h * 0.72);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.1, h * 0.4);
  cairo_line_to(cr, w * 0.9, h * 0.4);
  cairo_move_to(cr, w * 0.32, h * 0.08);
  cairo_line_to(cr, w * 0.32, h * 0.26);
  cairo_move_to(cr, w * 0.68, h * 0.08);
  cairo_line_to(cr, w * 0.68, h * 0.26);
  cairo_stroke(cr);
}

// The search chip's delete cross, drawn small: the button shows it in the
// 10-point middle of its 30 points.
void deleteCross(cairo_t* cr, double w, double h) {
  lineStyle(cr, kGrey);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, w * 0.15, h * 0.15);
  cairo_line_to(cr, w * 0.85, h * 0.85);
  cairo_move_to(cr, w * 0.85, h * 0.15);
  cairo_line_to(cr, w * 0.15, h * 0.85);
  cairo_stroke(cr);
}

void magnifier(cairo_t* cr, double w, double h) {
  lineStyle(cr, kLight);
  cairo_set_line_width(cr, 1.8);
  cairo_arc(cr, w * 0.42, h * 0.42, w * 0.28, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.63, h * 0.63);
  cairo_line_to(cr, w * 0.88, h * 0.88);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> schedulePictures() {
  return {
      {"schedule_arrowdown_icon", 12, 12, arrowDown}, {"schedule_arrowup_icon", 12, 12, arrowUp},
      {"schedule_popup_bg", 40, 40, popup},           {"add_schedule_icon", 47, 30, addSlot},
      {"schedule_teacher_icon", 15, 16, teacher},     {"schedule_room_icon", 15, 16, room},
      {"schedule_section_icon", 15, 16, section},     {"schedule_week_icon", 15, 16, week},
      {"schedule_delete_icon", 10, 10, deleteCross},  {"search_icon", 19, 19, magnifier},
  };
}

}  // namespace artwork
