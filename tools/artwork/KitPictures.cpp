// The kit's pictures: loading boxes, list refresh, prompts, HUD icons and the
// small widgets (check box, quantity stepper, tabs, timeline, explanations).
#include <cmath>

#include "Artwork.h"

namespace artwork {

// Sets the context's current source, which stays in force for later fills and strokes until
// another call replaces it. Drawing functions that use two colours therefore call it again before
// the second one.
void colour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The radius is pulled in by half the line so the stroke's outer edge just touches the shorter
// side: a 36 box with a 3 line gives radius 16.5 and an outer edge at 18. The 0.9 alpha and the
// line width stay set afterwards, so callers that go on drawing set their own.
void ring(cairo_t* cr, double w, double h, Rgb c, double line) {
  colour(cr, c, 0.9);
  cairo_set_line_width(cr, line);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - line / 2, 0, 2 * kPi);
  cairo_stroke(cr);
}

// The disc is centred and as wide as the shorter side, so a box that isn't square leaves empty
// space at both ends of the longer one.
void dot(cairo_t* cr, double w, double h, Rgb c) {
  colour(cr, c);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * kPi);
  cairo_fill(cr);
}

// Only adds a closed outline to the path; the caller picks the colour and fills or strokes it.
// cairo_arc joins each arc to the previous point with a straight line, which is how the four sides
// appear. Keep r within half the shorter side, or the corner arcs overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, a leftover current point would be joined to the first corner by a
  // stray line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void fieldFrame(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  // The half-unit inset puts the 1-unit border wholly inside the picture; on the edge itself, half
  // of it would be cut off.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
  // Filling with preserve keeps the outline for the stroke below, and the border then lies on top
  // of the white.
  cairo_fill_preserve(cr);
  colour(cr, kLight);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

namespace {

// Fixes colour and line width so that the ring fits the three-argument form the picture table
// takes; the wrappers after it do the same.
void smallRing(cairo_t* cr, double w, double h) {
  ring(cr, w, h, kLight, 2);
}
void smallDot(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
}
void bigRing(cairo_t* cr, double w, double h) {
  ring(cr, w, h, kWhite, 3);
}
void bigDot(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
}

void successIcon(cairo_t* cr, double w, double h) {
  ring(cr, w, h, kWhite, 2.5);
  // Back to full white, since ring leaves its 0.9 alpha as the source.
  colour(cr, kWhite);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.28, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.68);
  cairo_line_to(cr, w * 0.73, h * 0.36);
  cairo_stroke(cr);
}

void failedIcon(cairo_t* cr, double w, double h) {
  ring(cr, w, h, kWhite, 2.5);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.34, h * 0.34);
  cairo_line_to(cr, w * 0.66, h * 0.66);
  // A second sub-path, so one stroke draws both bars of the cross with no line between them.
  cairo_move_to(cr, w * 0.66, h * 0.34);
  cairo_line_to(cr, w * 0.34, h * 0.66);
  cairo_stroke(cr);
}

// A downward arrow; the refresh view turns it half round when armed.
void pullArrow(cairo_t* cr, double w, double h) {
  colour(cr, kGrey);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w / 2, h * 0.15);
  cairo_line_to(cr, w / 2, h * 0.85);
  // The head passes through the shaft's end, (16, 27.2) in a 32 box, so the round join shapes the
  // tip.
  cairo_move_to(cr, w * 0.28, h * 0.62);
  cairo_line_to(cr, w / 2, h * 0.85);
  cairo_line_to(cr, w * 0.72, h * 0.62);
  cairo_stroke(cr);
}

void pullLoading(cairo_t* cr, double w, double h) {
  colour(cr, kOrange);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Angles grow clockwise because y points down: the arc runs from three o'clock round to twelve,
  // leaving the upper right quarter open. Taking 3 off the radius keeps the 2.5 line and its caps
  // inside the box.
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 3, 0, 1.5 * kPi);
  cairo_stroke(cr);
}

// A paper plane with a dashed trail, for the "nothing followed" prompt.
void promptPlane(cairo_t* cr, double w, double h) {
  colour(cr, kLight);
  cairo_set_line_width(cr, 1.5);
  const double dashes[] = {4, 4};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_move_to(cr, 4, h - 6);
  cairo_curve_to(cr, w * 0.3, h * 0.5, w * 0.5, h * 0.9, w * 0.62, h * 0.45);
  cairo_stroke(cr);
  // A count of zero turns dashing off again. The fills below ignore dashes, but any later stroke
  // would be broken up.
  cairo_set_dash(cr, nullptr, 0, 0);
  colour(cr, kOrange);
  cairo_move_to(cr, w - 6, 6);
  cairo_line_to(cr, w * 0.6, h * 0.32);
  cairo_line_to(cr, w * 0.76, h * 0.4);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The second wing shares the edge from the nose to (0.76w, 0.4h) with the first; the lower alpha
  // makes it read as a fold.
  colour(cr, kOrange, 0.7);
  cairo_move_to(cr, w - 6, 6);
  cairo_line_to(cr, w * 0.76, h * 0.4);
  cairo_line_to(cr, w * 0.8, h * 0.62);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void alertIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kGrey);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w / 2, h * 0.58);
  cairo_stroke(cr);
  // In a 20 box the bar's round cap ends at 12.6 and this dot starts at 13.7, so a thicker line or
  // larger dot soon closes the gap.
  cairo_arc(cr, w / 2, h * 0.75, 1.3, 0, 2 * kPi);
  cairo_fill(cr);
}

// An empty tray.
void noData(cairo_t* cr, double w, double h) {
  colour(cr, kLight);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.15, h * 0.55);
  cairo_line_to(cr, w * 0.3, h * 0.25);
  cairo_line_to(cr, w * 0.7, h * 0.25);
  cairo_line_to(cr, w * 0.85, h * 0.55);
  cairo_line_to(cr, w * 0.85, h * 0.8);
  cairo_line_to(cr, w * 0.15, h * 0.8);
  cairo_close_path(cr);
  // The tray's front lip: an open line from corner to corner that dips from 0.55h to 0.64h in the
  // middle.
  cairo_move_to(cr, w * 0.15, h * 0.55);
  cairo_line_to(cr, w * 0.38, h * 0.55);
  cairo_line_to(cr, w * 0.42, h * 0.64);
  cairo_line_to(cr, w * 0.58, h * 0.64);
  cairo_line_to(cr, w * 0.62, h * 0.55);
  cairo_line_to(cr, w * 0.85, h * 0.55);
  cairo_stroke(cr);
}

// A sofa, for the empty forum board.
void sofa(cairo_t* cr, double w, double h) {
  colour(cr, kOrange);
  roundedRect(cr, w * 0.2, h * 0.3, w * 0.6, h * 0.3, 6);
  cairo_fill(cr);
  // The seat overlaps the back between 0.45h and 0.6h. Orange over orange stays solid there, while
  // the rest of the seat comes out paler.
  colour(cr, kOrange, 0.75);
  roundedRect(cr, w * 0.1, h * 0.45, w * 0.8, h * 0.25, 6);
  cairo_fill(cr);
  colour(cr, kGrey);
  cairo_rectangle(cr, w * 0.16, h * 0.7, 4, h * 0.1);
  // Subtracting the leg's own width mirrors the left leg: 16 to 20 and 80 to 84 in a 100 box.
  cairo_rectangle(cr, w * 0.84 - 4, h * 0.7, 4, h * 0.1);
  cairo_fill(cr);
}

// The reload button's frame, stretched between 5-point caps.
void footerNoMore(cairo_t* cr, double w, double h) {
  colour(cr, kLight);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 0, h / 2);
  cairo_line_to(cr, w * 0.7, h / 2);
  cairo_stroke(cr);
  // At 20 by 10 the dot spans 12.5 to 17.5, so the line, which stops at 14, ends inside it.
  cairo_arc(cr, w - h / 2, h / 2, h / 4, 0, 2 * kPi);
  cairo_fill(cr);
}

void popBackground(cairo_t* cr, double w, double h) {
  colour(cr, {0, 0, 0}, 0.75);
  roundedRect(cr, 0, 0, w, h, 8);
  cairo_fill(cr);
}

// Shares its drawing with the loading box's icon, so a change to successIcon shows in both
// pictures.
void popSuccess(cairo_t* cr, double w, double h) {
  successIcon(cr, w, h);
}
void popFailed(cairo_t* cr, double w, double h) {
  failedIcon(cr, w, h);
}

// The progress HUD's icons: a bare white mark on the HUD's dark box.
void hudSuccess(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.18, h * 0.52);
  cairo_line_to(cr, w * 0.40, h * 0.74);
  cairo_line_to(cr, w * 0.82, h * 0.28);
  cairo_stroke(cr);
}
void hudError(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.24, h * 0.24);
  cairo_line_to(cr, w * 0.76, h * 0.76);
  cairo_move_to(cr, w * 0.76, h * 0.24);
  cairo_line_to(cr, w * 0.24, h * 0.76);
  cairo_stroke(cr);
}

// The widgets' accent red, as their titles use it.
inline constexpr Rgb kAccent{0xf1 / 255.0, 0x53 / 255.0, 0x53 / 255.0};
// Used for the stepper's outlines and the timeline's thread.
inline constexpr Rgb kBorder{0xd7 / 255.0, 0xd7 / 255.0, 0xd7 / 255.0};
inline constexpr Rgb kPressed{0xee / 255.0, 0xee / 255.0, 0xee / 255.0};

// The bullet before each explanation line after the first; the picture is
// wider than the dot, since the text starts right after the picture.
void rechargeIntro(cairo_t* cr, double /*w*/, double h) {
  // Passing h for both sides keeps the dot at the left: in a 12 by 6 picture it fills the first 6
  // units, where passing w would centre it.
  dot(cr, h, h, kOrange);
}

// The timeline's thread, stretched to each row's height.
void trackLine(cairo_t* cr, double w, double h) {
  colour(cr, kBorder);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// The check box: an empty ring, and a filled disc with a tick.
void checkOff(cairo_t* cr, double w, double h) {
  ring(cr, w, h, kLight, 1.5);
}
void checkOn(cairo_t* cr, double w, double h) {
  // The disc reaches the same outer edge as the empty ring, radius 9 in an 18 box, so the box
  // keeps its size when ticked.
  dot(cr, w, h, kAccent);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.27, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.68);
  cairo_line_to(cr, w * 0.74, h * 0.36);
  cairo_stroke(cr);
}

// The stepper's glyphs.
void minusGlyph(cairo_t* cr, double w, double h) {
  colour(cr, kGrey);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, w * 0.15, h / 2);
  cairo_line_to(cr, w * 0.85, h / 2);
  cairo_stroke(cr);
}
void plusGlyph(cairo_t* cr, double w, double h) {
  // Also supplies the grey and the line width for the upright bar: stroking clears the path but
  // not those settings.
  minusGlyph(cr, w, h);
  cairo_move_to(cr, w / 2, h * 0.15);
  cairo_line_to(cr, w / 2, h * 0.85);
  cairo_stroke(cr);
}

// The stepper's three frames: rounded on the outer side only, so the three
// read as one box; the middle one is drawn at the width the stepper gives it.
void stepperFrame(cairo_t* cr, double w, double h, Rgb fill, double leftRadius,
                  double rightRadius) {
  // Inset by half the border's width, as in fieldFrame.
  const double x = 0.5, y = 0.5, fw = w - 1, fh = h - 1;
  cairo_new_sub_path(cr);
  // The right corners take rightRadius and the left ones leftRadius. A radius of 0.01 gives a
  // practically square corner from the same four arcs.
  cairo_arc(cr, x + fw - rightRadius, y + rightRadius, rightRadius, -kPi / 2, 0);
  cairo_arc(cr, x + fw - rightRadius, y + fh - rightRadius, rightRadius, 0, kPi / 2);
  cairo_arc(cr, x + leftRadius, y + fh - leftRadius, leftRadius, kPi / 2, kPi);
  cairo_arc(cr, x + leftRadius, y + leftRadius, leftRadius, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  colour(cr, fill);
  cairo_fill_preserve(cr);
  colour(cr, kBorder);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}
// Rounded on the left only. The tapped version differs just in its fill, so the outline stays put
// when pressed.
void decButton(cairo_t* cr, double w, double h) {
  stepperFrame(cr, w, h, kWhite, 3, 0.01);
}
void decButtonTapped(cairo_t* cr, double w, double h) {
  stepperFrame(cr, w, h, kPressed, 3, 0.01);
}
// The mirror image of decButton, rounded on the right.
void addButton(cairo_t* cr, double w, double h) {
  stepperFrame(cr, w, h, kWhite, 0.01, 3);
}
void addButtonTapped(cairo_t* cr, double w, double h) {
  stepperFrame(cr, w, h, kPressed, 0.01, 3);
}
// Square at both ends, since it sits between the two buttons.
void countField(cairo_t* cr, double w, double h) {
  stepperFrame(cr, w, h, kWhite, 0.01, 0.01);
}
void countFieldTapped(cairo_t* cr, double w, double h) {
  stepperFrame(cr, w, h, kPressed, 0.01, 0.01);
}

// The selected tab: a short bar along its bottom edge.
void selectedTab(cairo_t* cr, double w, double h) {
  colour(cr, kAccent);
  // In a 120 by 44 tab the bar spans 36 to 84 across and 41 to 43 down, one unit above the bottom
  // edge. Radius 1 is half its height, which rounds the ends fully.
  roundedRect(cr, w * 0.3, h - 3, w * 0.4, 2, 1);
  cairo_fill(cr);
}

}  // namespace

// Pairs each picture's name and size with the function that draws it; nothing is drawn here. The
// sizes matter to the drawings, as many mix fractions of w and h with fixed line widths and
// offsets, so check the result after changing one.
std::vector<Picture> kitPictures() {
  return {
      {"loading_cicle_icon", 16, 16, smallRing},
      {"loading_point_icon", 4, 4, smallDot},
      {"bigLoading_circle_icon", 36, 36, bigRing},
      {"bigLoading_point_icon", 6, 6, bigDot},
      {"tlLoaded_success_icon", 40, 40, successIcon},
      {"tlLoaded_failed_icon", 40, 40, failedIcon},
      {"pull_refresh", 32, 32, pullArrow},
      {"pull_loading", 32, 32, pullLoading},
      {"prompt_plane_icon", 116, 71, promptPlane},
      {"tip_alert_icon", 20, 20, alertIcon},
      {"tip_nodata", 100, 100, noData},
      {"shafa_icon", 100, 100, sofa},
      {"login_bg", 11, 11, fieldFrame},
      {"footerview_nomore_icon", 20, 10, footerNoMore},
      {"tip_pop_bk", 115, 115, popBackground},
      {"tip_pop_success", 40, 40, popSuccess},
      {"tip_pop_failed", 40, 40, popFailed},
      {"ProgressHUD.bundle/success", 37, 37, hudSuccess},
      {"ProgressHUD.bundle/error", 37, 37, hudError},
      {"recharge_intro_icon", 12, 6, rechargeIntro},
      {"order_track_line", 1, 8, trackLine},
      {"shopping_payment_fail", 18, 18, checkOff},
      {"shopping_payment_mode", 18, 18, checkOn},
      {"del_icon", 12, 12, minusGlyph},
      {"add_icon", 12, 12, plusGlyph},
      {"dec_btn", 35, 29, decButton},
      {"dec_btn_tapped", 35, 29, decButtonTapped},
      {"add_btn", 35, 29, addButton},
      {"add_btn_tapped", 35, 29, addButtonTapped},
      {"add_dec_btn", 40, 29, countField},
      {"add_dec_btn_tapped", 40, 29, countFieldTapped},
      {"segement_tab_h", 120, 44, selectedTab},
  };
}

}  // namespace artwork
