// The customer-service hub: its background (the yellow of the tab's strip
// fading into cream, a headset and speech bubbles above the agents) and the
// three agents, each a round portrait with a headset on a backdrop of its
// own colour, drawn large for the hub and small as the chat's head picture.
#include <algorithm>

#include "Artwork.h"

namespace artwork {

namespace {

constexpr Rgb kYellow{1.0, 0xd5 / 255.0, 0x4f / 255.0};
constexpr Rgb kCream{1.0, 0xf6 / 255.0, 0xdc / 255.0};
constexpr Rgb kSkin{0xfc / 255.0, 0xdc / 255.0, 0xc4 / 255.0};
constexpr Rgb kHair{0x4a / 255.0, 0x37 / 255.0, 0x2c / 255.0};
constexpr Rgb kDark{0x53 / 255.0, 0x53 / 255.0, 0x53 / 255.0};

void bubble(cairo_t* cr, double x, double y, double w, double h, bool tailLeft, Rgb c) {
  colour(cr, c);
  roundedRect(cr, x, y, w, h, h / 2);
  cairo_fill(cr);
  const double tx = tailLeft ? x + w * 0.22 : x + w * 0.78;
  cairo_move_to(cr, tx - 6, y + h - 1);
  cairo_line_to(cr, tx + (tailLeft ? -10 : 10), y + h + 10);
  cairo_line_to(cr, tx + 6, y + h - 1);
  cairo_close_path(cr);
  cairo_fill(cr);
  colour(cr, kWhite);
  for (int i = -1; i <= 1; ++i) {
    cairo_arc(cr, x + w / 2 + i * h * 0.32, y + h / 2, h * 0.09, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void background(cairo_t* cr, double w, double h) {
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(fade, 0, kYellow.r, kYellow.g, kYellow.b);
  cairo_pattern_add_color_stop_rgb(fade, 0.42, kCream.r, kCream.g, kCream.b);
  cairo_pattern_add_color_stop_rgb(fade, 1, 1, 1, 1);
  cairo_set_source(cr, fade);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // Soft rings where the agents stand.
  colour(cr, kWhite, 0.35);
  cairo_set_line_width(cr, 2);
  for (double r : {0.36, 0.46}) {
    cairo_arc(cr, w / 2, h * 0.52, w * r, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  // A headset above the agents.
  const double cx = w / 2, cy = h * 0.17, r = w * 0.13;
  cairo_set_line_width(cr, 7);
  colour(cr, kWhite);
  cairo_arc(cr, cx, cy, r, kPi, 2 * kPi);
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    roundedRect(cr, cx + side * r - 11, cy - 6, 22, 36, 9);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, cx - r, cy + 26);
  cairo_curve_to(cr, cx - r, cy + r + 6, cx - r * 0.4, cy + r + 10, cx - 4, cy + r + 10);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy + r + 10, 7, 0, 2 * kPi);
  cairo_fill(cr);
  bubble(cr, w * 0.08, h * 0.07, 86, 34, true, kOrange);
  bubble(cr, w * 0.70, h * 0.20, 74, 30, false, Rgb{0x8e / 255.0, 0xc6 / 255.0, 0xe8 / 255.0});
}

// A round portrait in the box: backdrop, hair, face, fringe, eyes, smile and
// an orange headset with its microphone.
void portrait(cairo_t* cr, double w, double h, Rgb backdrop, bool longHair) {
  const double size = std::min(w, h);
  const double cx = w / 2, cy = h / 2, R = size / 2 - 1;
  cairo_save(cr);
  cairo_arc(cr, cx, cy, R, 0, 2 * kPi);
  cairo_clip(cr);
  colour(cr, backdrop);
  cairo_paint(cr);
  // Shoulders.
  colour(cr, kWhite);
  cairo_arc(cr, cx, cy + R * 1.05, R * 0.72, kPi, 2 * kPi);
  cairo_fill(cr);
  // Hair behind the face.
  colour(cr, kHair);
  if (longHair) {
    roundedRect(cr, cx - R * 0.52, cy - R * 0.50, R * 1.04, R * 1.10, R * 0.45);
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy - R * 0.10, R * 0.50, 0, 2 * kPi);
  cairo_fill(cr);
  // Face.
  colour(cr, kSkin);
  cairo_save(cr);
  cairo_translate(cr, cx, cy + R * 0.02);
  cairo_scale(cr, 0.40 * R, 0.46 * R);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
  // Fringe.
  colour(cr, kHair);
  cairo_move_to(cr, cx - R * 0.44, cy - R * 0.08);
  cairo_curve_to(cr, cx - R * 0.40, cy - R * 0.58, cx + R * 0.40, cy - R * 0.58, cx + R * 0.44,
                 cy - R * 0.08);
  cairo_curve_to(cr, cx + R * 0.10, cy - R * 0.28, cx - R * 0.10, cy - R * 0.20, cx - R * 0.44,
                 cy - R * 0.08);
  cairo_fill(cr);
  // Eyes and smile.
  colour(cr, kDark);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * R * 0.16, cy + R * 0.04, R * 0.045, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, std::max(1.0, R * 0.035));
  cairo_arc(cr, cx, cy + R * 0.14, R * 0.13, 0.2 * kPi, 0.8 * kPi);
  cairo_stroke(cr);
  // Headset.
  colour(cr, kOrange);
  cairo_set_line_width(cr, std::max(1.5, R * 0.07));
  cairo_arc(cr, cx, cy - R * 0.04, R * 0.50, 1.05 * kPi, 1.95 * kPi);
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    roundedRect(cr, cx + side * R * 0.50 - R * 0.08, cy - R * 0.10, R * 0.16, R * 0.26, R * 0.06);
    cairo_fill(cr);
  }
  cairo_move_to(cr, cx - R * 0.50, cy + R * 0.14);
  cairo_curve_to(cr, cx - R * 0.48, cy + R * 0.40, cx - R * 0.30, cy + R * 0.42, cx - R * 0.14,
                 cy + R * 0.40);
  cairo_stroke(cr);
  cairo_arc(cr, cx - R * 0.12, cy + R * 0.40, R * 0.05, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
  ring(cr, w, h, kWhite, std::max(1.0, size * 0.025));
}

constexpr Rgb kTeal{0x9a / 255.0, 0xdc / 255.0, 0xd0 / 255.0};
constexpr Rgb kBlue{0xa8 / 255.0, 0xcf / 255.0, 0xf0 / 255.0};
constexpr Rgb kGreen{0xbf / 255.0, 0xe3 / 255.0, 0xa5 / 255.0};

// The hub's avatars fill 0.34375 × 0.2218 of the 375 × 667 screen.
constexpr int kHubW = 129, kHubH = 148;

}  // namespace

std::vector<Picture> servicePictures() {
  return {
      {"service_bg_ios", 375, 591, background},
      {"service_btn_xiaotong", kHubW, kHubH,
       [](cairo_t* cr, double w, double h) { portrait(cr, w, h, kTeal, true); }},
      {"service_btn_xiaolan", kHubW, kHubH,
       [](cairo_t* cr, double w, double h) { portrait(cr, w, h, kBlue, true); }},
      {"service_btn_xiaohe", kHubW, kHubH,
       [](cairo_t* cr, double w, double h) { portrait(cr, w, h, kGreen, false); }},
      // The chat's head pictures, numbered as the service names them: the
      // first agent's is number 3.
      {"qvn_service_icon3Custom", 40, 40,
       [](cairo_t* cr, double w, double h) { portrait(cr, w, h, kTeal, true); }},
      {"qvn_service_icon1Custom", 40, 40,
       [](cairo_t* cr, double w, double h) { portrait(cr, w, h, kBlue, true); }},
      {"qvn_service_icon2Custom", 40, 40,
       [](cairo_t* cr, double w, double h) { portrait(cr, w, h, kGreen, false); }},
  };
}

}  // namespace artwork
