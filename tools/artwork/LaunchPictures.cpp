// The launch sequence and the more page: the splash pictures of the four
// phone screen heights (a white ground, the app's orange mark with a white
// campus hall, three waiting dots), the guide's page pictures in white
// line art over the page's own colour (the service grid, a meal and a
// parcel, a conversation), each with an upward hint, at the two guide
// sizes, and the more page's round row icons.
#include <algorithm>
#include <string>

#include "Artwork.h"

namespace artwork {

namespace {

constexpr Rgb kBlue{0x4a / 255.0, 0x90 / 255.0, 0xe2 / 255.0};
constexpr Rgb kGreen{0x3c / 255.0, 0xb3 / 255.0, 0x71 / 255.0};
constexpr Rgb kPurple{0x9b / 255.0, 0x6b / 255.0, 0xd6 / 255.0};

void line(cairo_t* cr, Rgb c, double width, double alpha = 1) {
  colour(cr, c, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The app's mark: an orange rounded square holding a white hall with a
// pediment, three columns and a step.
void mark(cairo_t* cr, double cx, double cy, double side) {
  const double x = cx - side / 2, y = cy - side / 2;
  roundedRect(cr, x, y, side, side, side * 0.22);
  colour(cr, kOrange);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_move_to(cr, cx, y + side * 0.18);
  cairo_line_to(cr, x + side * 0.80, y + side * 0.38);
  cairo_line_to(cr, x + side * 0.20, y + side * 0.38);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, x + side * (0.27 + 0.19 * i), y + side * 0.43, side * 0.08, side * 0.28);
  }
  cairo_rectangle(cr, x + side * 0.18, y + side * 0.74, side * 0.64, side * 0.07);
  cairo_fill(cr);
}

void splash(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  const double side = w * 0.30;
  mark(cr, w / 2, h * 0.40, side);
  for (int i = -1; i <= 1; ++i) {
    colour(cr, i == 0 ? kOrange : kLight);
    cairo_arc(cr, w / 2 + i * 14, h * 0.40 + side * 0.5 + 36, 3.5, 0, 2 * kPi);
    cairo_fill(cr);
  }
  colour(cr, kOrange, 0.85);
  cairo_rectangle(cr, w * 0.35, h - 40, w * 0.30, 3);
  cairo_fill(cr);
}

// Upward chevrons near the bottom: swipe on.
void upwardHint(cairo_t* cr, double w, double h) {
  for (int i = 0; i < 2; ++i) {
    const double y = h * 0.88 + i * 9;
    cairo_move_to(cr, w / 2 - 12, y + 6);
    cairo_line_to(cr, w / 2, y - 4);
    cairo_line_to(cr, w / 2 + 12, y + 6);
    line(cr, kWhite, 3, i == 0 ? 1 : 0.6);
  }
}

// A phone with the home page's grid of services.
void guideGrid(cairo_t* cr, double w, double h) {
  const double pw = w * 0.44, ph = pw * 1.8;
  const double x = (w - pw) / 2, y = h * 0.42 - ph / 2;
  roundedRect(cr, x, y, pw, ph, 14);
  line(cr, kWhite, 4);
  const double cell = pw * 0.22, gap = (pw - 3 * cell) / 4;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      roundedRect(cr, x + gap + col * (cell + gap), y + ph * 0.30 + row * (cell + gap), cell, cell,
                  cell * 0.3);
      colour(cr, kWhite, row == 0 && col == 1 ? 1 : 0.75);
      cairo_fill(cr);
    }
  }
  // The banner above the grid.
  roundedRect(cr, x + gap, y + ph * 0.10, pw - 2 * gap, ph * 0.14, 6);
  colour(cr, kWhite, 0.5);
  cairo_fill(cr);
  upwardHint(cr, w, h);
}

// A steaming bowl beside a parcel: meals and goods come to you.
void guideOrders(cairo_t* cr, double w, double h) {
  const double cx = w * 0.38, cy = h * 0.44, r = w * 0.16;
  cairo_arc(cr, cx, cy, r, 0, kPi);
  cairo_close_path(cr);
  colour(cr, kWhite);
  cairo_fill(cr);
  for (int i = -1; i <= 1; ++i) {
    const double sx = cx + i * r * 0.45;
    cairo_move_to(cr, sx, cy - 10);
    cairo_curve_to(cr, sx - 10, cy - 25, sx + 10, cy - 35, sx, cy - 50);
    line(cr, kWhite, 3, 0.8);
  }
  const double bx = w * 0.60, by = h * 0.40, bs = w * 0.22;
  roundedRect(cr, bx, by, bs, bs, 6);
  line(cr, kWhite, 4);
  cairo_move_to(cr, bx + bs / 2, by);
  cairo_line_to(cr, bx + bs / 2, by + bs);
  cairo_move_to(cr, bx, by + bs * 0.35);
  cairo_line_to(cr, bx + bs, by + bs * 0.35);
  line(cr, kWhite, 3, 0.8);
  upwardHint(cr, w, h);
}

// Two speech bubbles and a tick: help is a message away.
void guideChat(cairo_t* cr, double w, double h) {
  const double bw = w * 0.50, bh = bw * 0.42;
  roundedRect(cr, w * 0.14, h * 0.30, bw, bh, bh * 0.3);
  colour(cr, kWhite);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.22, h * 0.30 + bh - 2);
  cairo_line_to(cr, w * 0.20, h * 0.30 + bh + 18);
  cairo_line_to(cr, w * 0.32, h * 0.30 + bh - 2);
  cairo_fill(cr);
  roundedRect(cr, w * 0.36, h * 0.30 + bh + 30, bw, bh, bh * 0.3);
  line(cr, kWhite, 4);
  cairo_move_to(cr, w * 0.36 + bw * 0.32, h * 0.30 + bh * 1.5 + 30);
  cairo_line_to(cr, w * 0.36 + bw * 0.46, h * 0.30 + bh * 1.68 + 30);
  cairo_line_to(cr, w * 0.36 + bw * 0.70, h * 0.30 + bh * 1.30 + 30);
  line(cr, kWhite, 5);
  for (int i = 0; i < 3; ++i) {
    colour(cr, kOrange, 0.9);
    cairo_arc(cr, w * 0.14 + bw * (0.32 + 0.18 * i), h * 0.30 + bh / 2, 5, 0, 2 * kPi);
    cairo_fill(cr);
  }
  upwardHint(cr, w, h);
}

void feedbackIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
  roundedRect(cr, w * 0.24, h * 0.27, w * 0.52, h * 0.36, 3);
  colour(cr, kWhite);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.34, h * 0.60);
  cairo_line_to(cr, w * 0.32, h * 0.76);
  cairo_line_to(cr, w * 0.48, h * 0.62);
  cairo_fill(cr);
  colour(cr, kOrange);
  cairo_rectangle(cr, w * 0.32, h * 0.36, w * 0.36, 1.5);
  cairo_rectangle(cr, w * 0.32, h * 0.47, w * 0.24, 1.5);
  cairo_fill(cr);
}

void helpIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kBlue);
  cairo_arc(cr, w / 2, h * 0.40, w * 0.13, kPi, kPi * 2.4);
  cairo_line_to(cr, w / 2, h * 0.58);
  line(cr, kWhite, 2.6);
  colour(cr, kWhite);
  cairo_arc(cr, w / 2, h * 0.72, 1.8, 0, 2 * kPi);
  cairo_fill(cr);
}

void updateIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kGreen);
  cairo_arc(cr, w / 2, h / 2, w * 0.24, kPi * 0.1, kPi * 1.75);
  line(cr, kWhite, 2.4);
  colour(cr, kWhite);
  const double ax = w / 2 + w * 0.24 * 0.707, ay = h / 2 - h * 0.24 * 0.707;
  cairo_move_to(cr, ax + 4, ay - 4);
  cairo_line_to(cr, ax + 3, ay + 4);
  cairo_line_to(cr, ax - 5, ay - 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void aboutIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kPurple);
  colour(cr, kWhite);
  cairo_arc(cr, w / 2, h * 0.30, 2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_rectangle(cr, w / 2 - 1.5, h * 0.42, 3, h * 0.32);
  cairo_fill(cr);
}

}  // namespace

std::vector<Picture> launchPictures() {
  std::vector<Picture> pictures = {
      {"Default", 320, 480, splash},
      {"Default-568h", 320, 568, splash},
      {"Default-667h", 375, 667, splash},
      {"Default-736h", 414, 736, splash},
      {"more_feedback_icon", 30, 30, feedbackIcon},
      {"more_payhelp_icon", 30, 30, helpIcon},
      {"more_update_icon", 30, 30, updateIcon},
      {"more_about_icon", 30, 30, aboutIcon},
  };
  using Draw = void (*)(cairo_t*, double, double);
  const Draw pages[] = {guideGrid, guideOrders, guideChat};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    pictures.push_back({"qidong-00" + n, 375, 667, pages[i]});
    pictures.push_back({"qidong2-00" + n, 320, 568, pages[i]});
  }
  return pictures;
}

}  // namespace artwork
