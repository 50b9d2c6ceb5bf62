// The home page: grid buttons, badges, banner placeholder and page dots,
// and the discovery page's add button.
//
// A grid button is a coloured disc with a white glyph; the discs take the
// palette's orange and the home page's yellow strip in turn, so neighbours
// stay apart without leaving the app's colours.
#include <cmath>

#include "Artwork.h"

namespace artwork {

namespace {

// The home page's yellow strip, and the badge red.
inline constexpr Rgb kYellow{1.0, 0xd5 / 255.0, 0x4f / 255.0};
inline constexpr Rgb kRed{0xf2 / 255.0, 0x4b / 255.0, 0x3c / 255.0};

void whiteStroke(cairo_t* cr, double line) {
  colour(cr, kWhite);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void disc(cairo_t* cr, double w, double h, Rgb c) {
  dot(cr, w, h, c);
}

void bath(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kOrange);
  whiteStroke(cr, 3);
  // The pipe and the shower head.
  cairo_move_to(cr, w * 0.3, h * 0.26);
  cairo_line_to(cr, w * 0.56, h * 0.26);
  cairo_line_to(cr, w * 0.56, h * 0.36);
  cairo_stroke(cr);
  colour(cr, kWhite);
  cairo_move_to(cr, w * 0.42, h * 0.46);
  cairo_line_to(cr, w * 0.70, h * 0.46);
  cairo_arc_negative(cr, w * 0.56, h * 0.46, w * 0.14, 0, kPi);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Drops.
  for (int i = 0; i < 3; ++i) {
    const double x = w * (0.46 + 0.1 * i);
    cairo_arc(cr, x, h * (0.6 + 0.07 * (i % 2)), 2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, x, h * (0.73 - 0.03 * (i % 2)), 1.6, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void repair(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kYellow);
  whiteStroke(cr, 6);
  // A wrench: the handle, then the jaw as a ring with a notch.
  cairo_move_to(cr, w * 0.32, h * 0.7);
  cairo_line_to(cr, w * 0.55, h * 0.47);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 5);
  cairo_arc(cr, w * 0.62, h * 0.38, w * 0.11, 0, 1.5 * kPi);
  cairo_stroke(cr);
}

void kanba(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kOrange);
  colour(cr, kWhite);
  // A speech bubble with three dots cut out.
  roundedRect(cr, w * 0.24, h * 0.28, w * 0.52, h * 0.34, 6);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.34, h * 0.6);
  cairo_line_to(cr, w * 0.32, h * 0.74);
  cairo_line_to(cr, w * 0.46, h * 0.6);
  cairo_close_path(cr);
  cairo_fill(cr);
  colour(cr, kOrange);
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, w * (0.38 + 0.12 * i), h * 0.45, 2.4, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void bus(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kYellow);
  colour(cr, kWhite);
  roundedRect(cr, w * 0.3, h * 0.24, w * 0.4, h * 0.46, 5);
  cairo_fill(cr);
  // Windscreen, lamps and wheels.
  colour(cr, kYellow);
  cairo_rectangle(cr, w * 0.35, h * 0.32, w * 0.3, h * 0.16);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.38, h * 0.6, 2.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.62, h * 0.6, 2.2, 0, 2 * kPi);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_rectangle(cr, w * 0.33, h * 0.7, w * 0.08, h * 0.07);
  cairo_rectangle(cr, w * 0.59, h * 0.7, w * 0.08, h * 0.07);
  cairo_fill(cr);
}

void map(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kOrange);
  colour(cr, kWhite);
  // A pin: a circle drawn down to a point.
  const double cx = w / 2, cy = h * 0.42, r = w * 0.17;
  cairo_arc(cr, cx, cy, r, 0.8 * kPi, 2.2 * kPi);
  cairo_line_to(cr, cx, h * 0.77);
  cairo_close_path(cr);
  cairo_fill(cr);
  colour(cr, kOrange);
  cairo_arc(cr, cx, cy, r * 0.42, 0, 2 * kPi);
  cairo_fill(cr);
}

void notice(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kYellow);
  colour(cr, kWhite);
  // A bell.
  cairo_move_to(cr, w * 0.28, h * 0.66);
  cairo_curve_to(cr, w * 0.36, h * 0.58, w * 0.32, h * 0.28, w * 0.5, h * 0.26);
  cairo_curve_to(cr, w * 0.68, h * 0.28, w * 0.64, h * 0.58, w * 0.72, h * 0.66);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.5, h * 0.72, 3.5, 0, 2 * kPi);
  cairo_fill(cr);
}

void work(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kOrange);
  colour(cr, kWhite);
  // A briefcase with its handle.
  roundedRect(cr, w * 0.25, h * 0.36, w * 0.5, h * 0.34, 4);
  cairo_fill(cr);
  whiteStroke(cr, 3);
  roundedRect(cr, w * 0.4, h * 0.26, w * 0.2, h * 0.12, 2);
  cairo_stroke(cr);
  colour(cr, kOrange);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, w * 0.25, h * 0.5);
  cairo_line_to(cr, w * 0.75, h * 0.5);
  cairo_stroke(cr);
}

void elife(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kYellow);
  colour(cr, kWhite);
  // A shopping bag.
  cairo_move_to(cr, w * 0.3, h * 0.38);
  cairo_line_to(cr, w * 0.7, h * 0.38);
  cairo_line_to(cr, w * 0.74, h * 0.74);
  cairo_line_to(cr, w * 0.26, h * 0.74);
  cairo_close_path(cr);
  cairo_fill(cr);
  whiteStroke(cr, 3);
  cairo_arc_negative(cr, w * 0.5, h * 0.38, w * 0.1, 0, kPi);
  cairo_stroke(cr);
}

void schedule(cairo_t* cr, double w, double h) {
  disc(cr, w, h, kOrange);
  colour(cr, kWhite);
  // A calendar page with a grid of days.
  roundedRect(cr, w * 0.27, h * 0.28, w * 0.46, h * 0.44, 4);
  cairo_fill(cr);
  colour(cr, kOrange);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      cairo_rectangle(cr, w * (0.33 + 0.12 * col), h * (0.44 + 0.12 * row), w * 0.08, h * 0.07);
    }
  }
  cairo_fill(cr);
  whiteStroke(cr, 3);
  cairo_move_to(cr, w * 0.38, h * 0.22);
  cairo_line_to(cr, w * 0.38, h * 0.32);
  cairo_move_to(cr, w * 0.62, h * 0.22);
  cairo_line_to(cr, w * 0.62, h * 0.32);
  cairo_stroke(cr);
}

// "添加更多": an outlined disc with a plus, quieter than the services.
void more(cairo_t* cr, double w, double h) {
  ring(cr, w, h, kLight, 2);
  colour(cr, kLight);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w / 2, h * 0.32);
  cairo_line_to(cr, w / 2, h * 0.68);
  cairo_move_to(cr, w * 0.32, h / 2);
  cairo_line_to(cr, w * 0.68, h / 2);
  cairo_stroke(cr);
}

// The "new" tag on an entry: a red pill with a white star.
void popNew(cairo_t* cr, double w, double h) {
  colour(cr, kRed);
  roundedRect(cr, 0, 0, w, h, h / 2);
  cairo_fill(cr);
  colour(cr, kWhite);
  const double cx = w / 2, cy = h / 2, outer = h * 0.36, inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double r = i % 2 == 0 ? outer : inner;
    if (i == 0) {
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    } else {
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The new-message dot: red with a white rim, so it reads on any icon.
void newMessage(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kWhite);
  colour(cr, kRed);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 2, 0, 2 * kPi);
  cairo_fill(cr);
}

void pageDot(cairo_t* cr, double w, double h) {
  colour(cr, kWhite, 0.6);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * kPi);
  cairo_fill(cr);
}
void pageDotOn(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
}

// The banner before its picture arrives: the light grey of empty space and
// a faint landscape in the middle.
void bannerPlaceholder(cairo_t* cr, double w, double h) {
  colour(cr, {0xf3 / 255.0, 0xf5 / 255.0, 0xf7 / 255.0});
  cairo_paint(cr);
  const double cx = w / 2, cy = h / 2;
  colour(cr, kLight);
  cairo_set_line_width(cr, 2);
  roundedRect(cr, cx - 30, cy - 22, 60, 44, 5);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 24, cy + 16);
  cairo_line_to(cr, cx - 8, cy - 2);
  cairo_line_to(cr, cx + 4, cy + 10);
  cairo_line_to(cr, cx + 12, cy + 2);
  cairo_line_to(cr, cx + 24, cy + 16);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, cx + 14, cy - 10, 4, 0, 2 * kPi);
  cairo_fill(cr);
}

// The discovery page's "添加": a rounded orange button, darker while pressed.
void addButton(cairo_t* cr, double w, double h, double shade) {
  colour(cr, {kOrange.r * shade, kOrange.g * shade, kOrange.b * shade});
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5);
  cairo_fill(cr);
}

}  // namespace

std::vector<Picture> homePictures() {
  return {
      {"home_btn_bath", 66, 66, bath},
      {"home_btn_repair", 66, 66, repair},
      {"home_btn_kanba", 66, 66, kanba},
      {"home_btn_bus", 66, 66, bus},
      {"home_btn_map", 66, 66, map},
      {"home_btn_notice", 66, 66, notice},
      {"home_btn_work", 66, 66, work},
      {"home_btn_elife", 66, 66, elife},
      {"home_btn_schedule", 66, 66, schedule},
      {"home_btn_more", 66, 66, more},
      {"home_pop_new", 26, 14, popNew},
      {"new_msg_icon", 16, 16, newMessage},
      {"ico_page_dot", 6, 6, pageDot},
      {"ico_page_dot_on", 6, 6, pageDotOn},
      {"homepage_adview_placeholder", 375, 170, bannerPlaceholder},
      {"found_add_btn", 60, 30, [](cairo_t* cr, double w, double h) { addButton(cr, w, h, 1.0); }},
      {"found_add_tapped_btn", 60, 30,
       [](cairo_t* cr, double w, double h) { addButton(cr, w, h, 0.8); }},
  };
}

}  // namespace artwork
