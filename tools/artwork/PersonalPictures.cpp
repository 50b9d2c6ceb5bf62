// The personal page: the headers' yellow background with soft rings, the
// logged-out default avatar, the member mark (drawn at scale 3, as the page
// asks for "icon_vip@3x"), the profile's "uploaded" placeholder and the
// rows' white backgrounds, rounded at the top of a group, square in the
// middle and rounded at the bottom, all within 10-point caps.
#include <algorithm>

#include "Artwork.h"

namespace artwork {

namespace {

constexpr Rgb kYellow{1.0, 0xd5 / 255.0, 0x4f / 255.0};
constexpr Rgb kPale{1.0, 0xe8 / 255.0, 0x9c / 255.0};
constexpr Rgb kLine{0xd7 / 255.0, 0xd7 / 255.0, 0xd7 / 255.0};

void headerBackground(cairo_t* cr, double w, double h) {
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(fade, 0, kYellow.r, kYellow.g, kYellow.b);
  cairo_pattern_add_color_stop_rgb(fade, 1, kPale.r, kPale.g, kPale.b);
  cairo_set_source(cr, fade);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
  // Soft rings behind the avatar and in the corners.
  colour(cr, kWhite, 0.25);
  cairo_set_line_width(cr, 2);
  for (double r : {0.22, 0.30, 0.38}) {
    cairo_arc(cr, w / 2, h * 0.30, w * r * 0.5, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  colour(cr, kWhite, 0.18);
  cairo_arc(cr, w * 0.08, h * 0.85, w * 0.14, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.94, h * 0.12, w * 0.10, 0, 2 * kPi);
  cairo_fill(cr);
}

void defaultAvatar(cairo_t* cr, double w, double h) {
  const double size = std::min(w, h);
  dot(cr, w, h, kWhite);
  cairo_save(cr);
  cairo_arc(cr, w / 2, h / 2, size / 2 - 1, 0, 2 * kPi);
  cairo_clip(cr);
  colour(cr, kLight);
  cairo_arc(cr, w / 2, h * 0.40, size * 0.18, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, w / 2, h * 0.98, size * 0.36, kPi, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
  ring(cr, w, h, kOrange, 1.5);
}

// An orange badge with a white crown.
void vipMark(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
  colour(cr, kWhite);
  cairo_move_to(cr, w * 0.22, h * 0.68);
  cairo_line_to(cr, w * 0.25, h * 0.32);
  cairo_line_to(cr, w * 0.40, h * 0.50);
  cairo_line_to(cr, w * 0.50, h * 0.26);
  cairo_line_to(cr, w * 0.60, h * 0.50);
  cairo_line_to(cr, w * 0.75, h * 0.32);
  cairo_line_to(cr, w * 0.78, h * 0.68);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void pictureAdd(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kLight);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, w / 2, h * 0.30);
  cairo_line_to(cr, w / 2, h * 0.70);
  cairo_move_to(cr, w * 0.30, h / 2);
  cairo_line_to(cr, w * 0.70, h / 2);
  cairo_stroke(cr);
}

// A white row with a light rim; `top` and `bottom` round those corners.
void rowBackground(cairo_t* cr, double w, double h, bool top, bool bottom) {
  const double r = 6;
  cairo_new_path(cr);
  cairo_move_to(cr, 0.5, top ? r : 0);
  if (top) {
    cairo_arc(cr, r + 0.5, r + 0.5, r, kPi, 1.5 * kPi);
    cairo_arc(cr, w - r - 0.5, r + 0.5, r, 1.5 * kPi, 2 * kPi);
  } else {
    cairo_line_to(cr, 0.5, 0);
    cairo_line_to(cr, w - 0.5, 0);
  }
  if (bottom) {
    cairo_arc(cr, w - r - 0.5, h - r - 0.5, r, 0, 0.5 * kPi);
    cairo_arc(cr, r + 0.5, h - r - 0.5, r, 0.5 * kPi, kPi);
  } else {
    cairo_line_to(cr, w - 0.5, h);
    cairo_line_to(cr, 0.5, h);
  }
  cairo_close_path(cr);
  colour(cr, kWhite);
  cairo_fill_preserve(cr);
  colour(cr, kLine);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> personalPictures() {
  return {
      {"mine_bg_ios", 375, 225, headerBackground},
      {"img_avartar_default", 80, 80, defaultAvatar},
      {"icon_vip@3x", 15, 15, vipMark},
      {"picture_add", 70, 70, pictureAdd},
      {"mine_cell_top_bg", 21, 21,
       [](cairo_t* cr, double w, double h) { rowBackground(cr, w, h, true, false); }},
      {"mine_cell_middle_bg", 21, 21,
       [](cairo_t* cr, double w, double h) { rowBackground(cr, w, h, false, false); }},
      {"mine_cell_bottom_bg", 21, 21,
       [](cairo_t* cr, double w, double h) { rowBackground(cr, w, h, false, true); }},
  };
}

}  // namespace artwork
