// Accounts: the login screen's avatar placeholders, field separator and the
// orange submit button (normal and pressed); the school field's frame (drawn
// as the kit's form fields) and its down arrow; the account security rows'
// round icons (a padlock, a phone). The form's frame, "login_bg", belongs to
// the kit.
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

// A white padlock on an orange disc: the login password's row.
void passwordIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
  colour(cr, kWhite);
  cairo_set_line_width(cr, w * 0.08);
  cairo_arc(cr, w * 0.5, h * 0.42, w * 0.14, kPi, 2 * kPi);
  cairo_line_to(cr, w * 0.64, h * 0.50);
  cairo_move_to(cr, w * 0.36, h * 0.50);
  cairo_line_to(cr, w * 0.36, h * 0.42);
  cairo_stroke(cr);
  roundedRect(cr, w * 0.28, h * 0.48, w * 0.44, h * 0.30, w * 0.05);
  cairo_fill(cr);
  colour(cr, kOrange);
  cairo_arc(cr, w * 0.5, h * 0.60, w * 0.05, 0, 2 * kPi);
  cairo_fill(cr);
}

// A white phone with its keys on a green disc: the payment password's row.
void phoneIcon(cairo_t* cr, double w, double h) {
  constexpr Rgb kGreen{0x4c / 255.0, 0xaf / 255.0, 0x50 / 255.0};
  dot(cr, w, h, kGreen);
  colour(cr, kWhite);
  roundedRect(cr, w * 0.34, h * 0.22, w * 0.32, h * 0.56, w * 0.06);
  cairo_fill(cr);
  colour(cr, kGreen);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      cairo_rectangle(cr, w * (0.39 + 0.08 * column), h * (0.36 + 0.09 * row), w * 0.05, h * 0.05);
    }
  }
  cairo_fill(cr);
  cairo_arc(cr, w * 0.5, h * 0.70, w * 0.035, 0, 2 * kPi);
  cairo_fill(cr);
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
      {"security_password_icon", 30, 30, passwordIcon},
      {"security_phone_icon", 30, 30, phoneIcon},
  };
}

}  // namespace artwork
