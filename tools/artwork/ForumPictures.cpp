// The forum: the header's clock and more dots, and the list bar's icons
// (edit, comment, like and liked, report, delete). Line icons in the text
// grey, 14 points square, so they sit beside a 14-point title; the liked
// heart is filled in the accent orange.
#include "Artwork.h"

namespace artwork {

namespace {

// Sets the stroke style and draws nothing; the caller builds a path and strokes it. The style
// remains in force on the context afterwards.
void pen(cairo_t* cr, Rgb c, double line) {
  colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void clock(cairo_t* cr, double w, double h) {
  pen(cr, kLight, 1.2);
  // With w = 12 the radius is 5 and the 1.2 line reaches 5.6, just inside the edge at 6. The hands
  // are one path bent at the centre, so a round join covers the point where they meet.
  cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w / 2, h / 2);
  cairo_line_to(cr, w * 0.72, h * 0.62);
  cairo_stroke(cr);
}

// Three dots in a row, lower right of the 40-point box the button leaves.
void moreDots(cairo_t* cr, double w, double h, Rgb c) {
  colour(cr, c);
  for (int i = 0; i < 3; ++i) {
    // With w = 24 the centres fall at 7.2, 12 and 16.8, and the fixed radius of 2 leaves gaps of
    // 0.8 between the dots.
    cairo_arc(cr, w * (0.3 + 0.2 * i), h / 2, 2, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void edit(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.3);
  cairo_move_to(cr, w * 0.2, h * 0.8);
  cairo_line_to(cr, w * 0.25, h * 0.6);
  cairo_line_to(cr, w * 0.7, h * 0.15);
  cairo_line_to(cr, w * 0.85, h * 0.3);
  cairo_line_to(cr, w * 0.4, h * 0.75);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.15, h * 0.92);
  cairo_line_to(cr, w * 0.85, h * 0.92);
  cairo_stroke(cr);
}

void comment(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.3);
  roundedRect(cr, w * 0.1, h * 0.15, w * 0.8, h * 0.55, 2.5);
  cairo_stroke(cr);
  // Both ends of the tail lie on the bubble's lower edge, 0.15 + 0.55 = 0.7 of the height, so it
  // looks attached although it is stroked separately.
  cairo_move_to(cr, w * 0.3, h * 0.7);
  cairo_line_to(cr, w * 0.25, h * 0.9);
  cairo_line_to(cr, w * 0.5, h * 0.7);
  cairo_stroke(cr);
}

// Only adds the outline to the path, so the same shape can be stroked for the plain heart or
// filled for the liked one, and the two line up when swapped. The caller sets the colour and must
// stroke or fill. Closing the path gives the bottom tip a proper join instead of two loose ends.
void heartPath(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w / 2, h * 0.85);
  cairo_curve_to(cr, w * 0.05, h * 0.55, w * 0.1, h * 0.1, w / 2, h * 0.3);
  cairo_curve_to(cr, w * 0.9, h * 0.1, w * 0.95, h * 0.55, w / 2, h * 0.85);
  cairo_close_path(cr);
}

void like(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.3);
  heartPath(cr, w, h);
  cairo_stroke(cr);
}

void liked(cairo_t* cr, double w, double h) {
  heartPath(cr, w, h);
  colour(cr, kOrange);
  cairo_fill(cr);
}

void report(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.3);
  cairo_move_to(cr, w * 0.25, h * 0.92);
  cairo_line_to(cr, w * 0.25, h * 0.1);
  cairo_stroke(cr);
  // The flag starts and ends on the pole, at 0.12 and 0.52 of the height; the middle point pulled
  // in to 0.68 of the width cuts the swallowtail.
  cairo_move_to(cr, w * 0.25, h * 0.12);
  cairo_line_to(cr, w * 0.82, h * 0.12);
  cairo_line_to(cr, w * 0.68, h * 0.32);
  cairo_line_to(cr, w * 0.82, h * 0.52);
  cairo_line_to(cr, w * 0.25, h * 0.52);
  cairo_stroke(cr);
}

void trash(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.3);
  cairo_move_to(cr, w * 0.12, h * 0.22);
  cairo_line_to(cr, w * 0.88, h * 0.22);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.38, h * 0.22);
  cairo_line_to(cr, w * 0.4, h * 0.08);
  cairo_line_to(cr, w * 0.6, h * 0.08);
  cairo_line_to(cr, w * 0.62, h * 0.22);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.22, h * 0.22);
  cairo_line_to(cr, w * 0.28, h * 0.92);
  cairo_line_to(cr, w * 0.72, h * 0.92);
  cairo_line_to(cr, w * 0.78, h * 0.22);
  cairo_stroke(cr);
}

// The comment pad: a pale bar with a hairline on top (caps 30), the white
// field (caps 10), the send button's light and pressed faces (caps 5) and
// the keyboard button.
void padBar(cairo_t* cr, double w, double h) {
  colour(cr, Rgb{0xf5 / 255.0, 0xf5 / 255.0, 0xf5 / 255.0});
  // Paint fills the whole clip area without needing a size. Only the hairline uses the width, and
  // the height is cast to void below to keep the compiler quiet about an unused parameter.
  cairo_paint(cr);
  colour(cr, Rgb{0xd7 / 255.0, 0xd7 / 255.0, 0xd7 / 255.0});
  cairo_rectangle(cr, 0, 0, w, 0.5);
  cairo_fill(cr);
  (void)h;
}

void padField(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  // The half-point inset keeps the one-point border inside the picture: with w = 21 the path runs
  // from 0.5 to 20.5 and its stroke from 0 to 21. The corners end 5.5 in, within the caps of 10,
  // so stretching does not distort them.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
  cairo_fill_preserve(cr);
  colour(cr, Rgb{0xd0 / 255.0, 0xd0 / 255.0, 0xd0 / 255.0});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The shade is one grey level from 0 to 1 used for all three channels, and the border stays the
// same in both states. Corners end 4.5 in, inside the caps of 5, which leaves the middle point of
// the 11 to stretch.
void sendFace(cairo_t* cr, double w, double h, double shade) {
  colour(cr, Rgb{shade, shade, shade});
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_fill_preserve(cr);
  colour(cr, Rgb{0xc0 / 255.0, 0xc0 / 255.0, 0xc0 / 255.0});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void keyboard(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.4);
  roundedRect(cr, w * 0.14, h * 0.26, w * 0.72, h * 0.48, 3);
  cairo_stroke(cr);
  colour(cr, kGrey);
  // Two rows of five keys and the space bar are gathered in one path and filled once. With w = 35
  // the keys start at 7.7 and step by about 4.1, so the last ends near 26.1, inside the frame's
  // right edge at 30.1.
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 5; ++i) {
      cairo_rectangle(cr, w * (0.22 + 0.117 * i), h * (0.34 + 0.11 * row), 2, 2);
    }
  }
  cairo_rectangle(cr, w * 0.32, h * 0.58, w * 0.36, 2);
  cairo_fill(cr);
}

}  // namespace

std::vector<Picture> forumPictures() {
  return {
      {"clock_icon", 12, 12, clock},
      {"topic_more_n", 24, 12, [](cairo_t* cr, double w, double h) { moreDots(cr, w, h, kLight); }},
      {"topic_more_s", 24, 12, [](cairo_t* cr, double w, double h) { moreDots(cr, w, h, kGrey); }},
      {"post_edit_icon", 14, 14, edit},
      {"comment_icon", 14, 14, comment},
      {"bbs_btn_like_nor", 14, 14, like},
      {"bbs_btn_like_pre", 14, 14, liked},
      {"post_report_icon", 14, 14, report},
      {"post_delete_icon", 14, 14, trash},
      {"comment_inputPad_bg", 61, 61, padBar},
      {"comment_input_bg", 21, 21, padField},
      {"im_send_btn", 11, 11,
       [](cairo_t* cr, double w, double h) { sendFace(cr, w, h, 0xfb / 255.0); }},
      {"im_send_btn_pressed", 11, 11,
       [](cairo_t* cr, double w, double h) { sendFace(cr, w, h, 0xe2 / 255.0); }},
      {"comment_input_keyboard_btn", 35, 35, keyboard},
  };
}

}  // namespace artwork
