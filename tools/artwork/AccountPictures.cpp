// Accounts: the login screen's avatar placeholders, field separator and the
// orange submit button (normal and pressed); the school field's frame (drawn
// as the kit's form fields) and its down arrow. The form's frame, "login_bg",
// belongs to the kit.
#include <algorithm>

#include "Artwork.h"

namespace artwork {

namespace {

// A head and shoulders inside a round frame.
void person(cairo_t* cr, double w, double h, Rgb back, Rgb figure) {
  const double size = std::min(w, h);
  dot(cr, w, h, back);
  cairo_save(cr);
  cairo_arc(cr, w / 2, h / 2, size / 2, 0, 2 * kPi);
  cairo_clip(cr);
  colour(cr, figure);
  cairo_arc(cr, w / 2, h * 0.40, size * 0.18, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, w / 2, h * 0.98, size * 0.36, kPi, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
}

void headPlaceholder(cairo_t* cr, double w, double h) {
  person(cr, w, h, kLight, kWhite);
}

// Shown while a remembered user's own picture loads.
void loggedInPlaceholder(cairo_t* cr, double w, double h) {
  person(cr, w, h, kOrange, kWhite);
}

void separatorLine(cairo_t* cr, double w, double h) {
  colour(cr, kLight);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

void submitButton(cairo_t* cr, double w, double h, double shade) {
  colour(cr, {kOrange.r * shade, kOrange.g * shade, kOrange.b * shade});
  roundedRect(cr, 0, 0, w, h, 4);
  cairo_fill(cr);
}

// A grey chevron pointing down, centred in its square.
void downArrow(cairo_t* cr, double w, double h) {
  colour(cr, kGrey);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.30, h * 0.40);
  cairo_line_to(cr, w * 0.50, h * 0.60);
  cairo_line_to(cr, w * 0.70, h * 0.40);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> accountPictures() {
  return {
      {"user_head_placehold", 70, 70, headPlaceholder},
      {"mine_loggined_placeholder", 70, 70, loggedInPlaceholder},
      {"login_line", 5, 1, separatorLine},
      {"pay_btn", 11, 11, [](cairo_t* cr, double w, double h) { submitButton(cr, w, h, 1.0); }},
      {"pay_btn_tapped", 11, 11,
       [](cairo_t* cr, double w, double h) { submitButton(cr, w, h, 0.8); }},
      {"schoolview_bg", 11, 11, fieldFrame},
      {"down_arrow_icon", 25, 25, downArrow},
  };
}

}  // namespace artwork
