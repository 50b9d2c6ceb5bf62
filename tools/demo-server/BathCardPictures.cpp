/*
 * Draws the photo of a student card with cairo and lists it by name, size and drawing function for
 * a caller to render. The drawing paints from back to front: desk, wood grain, shadow, card, then
 * the details on the card, so a step moved earlier ends up covered. Almost every measure is a
 * fraction of the picture or of the card.
 */
#include "BathCardPictures.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Only lays the path; the caller picks the colour and fills. The new sub-path keeps cairo from
// joining an earlier point to the first corner, and r should stay within half the shorter side.
void card(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A student card, slightly turned, on a wooden desk: a header band, a
// portrait, bars for its lines and the school's round stamp.
void studentCard(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source_rgb(cr, 0.76, 0.60, 0.42);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.55, 0.40, 0.25, 0.35);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 8; ++i) {
    cairo_move_to(cr, 0, h * (0.08 + 0.12 * i));
    cairo_curve_to(cr, w * 0.3, h * (0.05 + 0.12 * i), w * 0.7, h * (0.12 + 0.12 * i), w,
                   h * (0.09 + 0.12 * i));
    cairo_stroke(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_rotate(cr, -0.06);
  // With the origin at the picture's centre, the card turns about its own middle. At 480 x 320 it
  // measures 374.4 x 236.8, from (-187.2, -118.4).
  const double cw = w * 0.78, ch = h * 0.74, x = -cw / 2, y = -ch / 2;
  card(cr, x + 6, y + 8, cw, ch, 14);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  card(cr, x, y, cw, ch, 14);
  cairo_set_source_rgb(cr, 0.93, 0.96, 0.99);
  cairo_fill(cr);
  cairo_rectangle(cr, x, y + ch * 0.08, cw, ch * 0.14);
  cairo_set_source_rgb(cr, 0.16, 0.44, 0.72);
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    const double ly = y + ch * (0.34 + 0.14 * i);
    cairo_rectangle(cr, x + cw * 0.06, ly, cw * 0.1, ch * 0.06);
    cairo_set_source_rgb(cr, 0.58, 0.70, 0.84);
    cairo_fill(cr);
    // The last bar stops at 0.41 of the card's width, short of the stamp, whose centre lies at
    // 0.55.
    cairo_rectangle(cr, x + cw * 0.19, ly, cw * (i == 3 ? 0.22 : 0.36), ch * 0.06);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
    cairo_fill(cr);
  }
  const double px = x + cw * 0.68, py = y + ch * 0.3, pw = cw * 0.25, ph = ch * 0.6;
  cairo_rectangle(cr, px, py, pw, ph);
  cairo_set_source_rgb(cr, 0.80, 0.88, 0.95);
  cairo_fill(cr);
  cairo_arc(cr, px + pw / 2, py + ph * 0.38, pw * 0.2, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.95, 0.80, 0.66);
  cairo_fill(cr);
  cairo_move_to(cr, px + pw * 0.1, py + ph);
  cairo_curve_to(cr, px + pw * 0.12, py + ph * 0.62, px + pw * 0.88, py + ph * 0.62, px + pw * 0.9,
                 py + ph);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.20, 0.28, 0.45);
  cairo_fill(cr);
  cairo_arc(cr, x + cw * 0.55, y + ch * 0.76, ch * 0.12, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0.88, 0.20, 0.22, 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

std::vector<BathCardPicture> bathCardPictures() {
  return {{"loss_student_card", 480, 320, studentCard}};
}

}  // namespace demo
