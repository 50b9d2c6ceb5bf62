// The course schedule: the week button's arrows, the week chooser's pop-up
// background and the add icon a free timetable slot shows.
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

}  // namespace

std::vector<Picture> schedulePictures() {
  return {
      {"schedule_arrowdown_icon", 12, 12, arrowDown},
      {"schedule_arrowup_icon", 12, 12, arrowUp},
      {"schedule_popup_bg", 40, 40, popup},
      {"add_schedule_icon", 47, 30, addSlot},
  };
}

}  // namespace artwork
