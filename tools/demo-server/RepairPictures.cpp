/*
 * Paints four simple scenes with cairo for the list that repairPictures() returns, where a name
 * and a size go with a drawing function. Shapes are added to the context's path and fill() paints
 * and empties it, so later shapes cover earlier ones. Three scenes start with wall(), which covers
 * the whole picture; drain() looks straight down and lays its own floor.
 */
#include "RepairPictures.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

void fill(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_fill(cr);
}

void circle(cairo_t* cr, double x, double y, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
}

// Paints the whole picture first and the floor over its lowest 22%, from 374.4 pixels down at a
// height of 480; calling it later would wipe out the scene.
void wall(cairo_t* cr, int w, int h, Rgb colour, Rgb floor) {
  cairo_rectangle(cr, 0, 0, w, h);
  fill(cr, colour);
  cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
  fill(cr, floor);
}

// A pipe along the wall with drops falling into a puddle.
void pipe(cairo_t* cr, int w, int h) {
  wall(cr, w, h, {0.86, 0.89, 0.90}, {0.62, 0.66, 0.70});
  cairo_rectangle(cr, 0, h * 0.22, w, h * 0.12);
  fill(cr, {0.55, 0.58, 0.62});
  cairo_rectangle(cr, w * 0.44, h * 0.18, w * 0.12, h * 0.20);
  fill(cr, {0.40, 0.43, 0.47});
  for (int i = 0; i < 3; ++i) {
    circle(cr, w * 0.5, h * (0.45 + i * 0.1), w * 0.025);
    fill(cr, {0.25, 0.55, 0.90});
  }
  // The flattened circle enters the path already scaled, so restoring before the fill keeps its
  // shape. At 480 pixels the puddle reaches from 376.8 to 429.6, just inside the floor.
  cairo_save(cr);
  cairo_translate(cr, w * 0.5, h * 0.84);
  cairo_scale(cr, 1.0, 0.25);
  circle(cr, 0, 0, w * 0.22);
  cairo_restore(cr);
  fill(cr, {0.25, 0.55, 0.90}, 0.6);
}

// A ceiling lamp gone dark, with a flicker mark.
void lamp(cairo_t* cr, int w, int h) {
  wall(cr, w, h, {0.30, 0.32, 0.40}, {0.22, 0.23, 0.28});
  cairo_rectangle(cr, w * 0.48, 0, w * 0.04, h * 0.25);
  fill(cr, {0.15, 0.15, 0.18});
  cairo_move_to(cr, w * 0.25, h * 0.45);
  cairo_line_to(cr, w * 0.75, h * 0.45);
  cairo_line_to(cr, w * 0.60, h * 0.25);
  cairo_line_to(cr, w * 0.40, h * 0.25);
  cairo_close_path(cr);
  fill(cr, {0.75, 0.72, 0.60});
  circle(cr, w * 0.5, h * 0.48, w * 0.08);
  fill(cr, {0.45, 0.45, 0.42});
  cairo_move_to(cr, w * 0.70, h * 0.55);
  cairo_line_to(cr, w * 0.78, h * 0.62);
  cairo_line_to(cr, w * 0.72, h * 0.64);
  cairo_line_to(cr, w * 0.82, h * 0.74);
  // The mark is an open line, so it is stroked; fill() would close it and paint the area inside.
  cairo_set_source_rgb(cr, 1.0, 0.84, 0.31);
  cairo_set_line_width(cr, w * 0.015);
  cairo_stroke(cr);
}

// A dormitory door with its lock hanging loose.
void door(cairo_t* cr, int w, int h) {
  wall(cr, w, h, {0.93, 0.90, 0.84}, {0.70, 0.62, 0.52});
  cairo_rectangle(cr, w * 0.22, h * 0.08, w * 0.56, h * 0.72);
  fill(cr, {0.62, 0.42, 0.26});
  cairo_rectangle(cr, w * 0.27, h * 0.14, w * 0.46, h * 0.26);
  fill(cr, {0.68, 0.48, 0.30});
  cairo_save(cr);
  cairo_translate(cr, w * 0.68, h * 0.50);
  // Turns about the lock's middle, since the origin was moved there first; the dot below is placed
  // in unturned coordinates.
  cairo_rotate(cr, 0.5);
  cairo_rectangle(cr, -w * 0.05, -h * 0.08, w * 0.10, h * 0.16);
  cairo_restore(cr);
  fill(cr, {0.80, 0.80, 0.82});
  circle(cr, w * 0.66, h * 0.47, w * 0.02);
  fill(cr, {0.30, 0.30, 0.32});
}

// A floor drain with water standing round it.
void drain(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  fill(cr, {0.80, 0.84, 0.86});
  // Joints at a quarter, half and three quarters, gathered into one path for one fill. Their 2
  // pixels are fixed and do not grow with the picture.
  for (int i = 1; i < 4; ++i) {
    cairo_rectangle(cr, w * 0.25 * i, 0, 2, h);
    cairo_rectangle(cr, 0, h * 0.25 * i, w, 2);
  }
  fill(cr, {0.70, 0.74, 0.76});
  circle(cr, w * 0.5, h * 0.5, w * 0.32);
  fill(cr, {0.45, 0.65, 0.85}, 0.55);
  cairo_rectangle(cr, w * 0.38, h * 0.38, w * 0.24, h * 0.24);
  fill(cr, {0.55, 0.57, 0.60});
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, w * 0.40, h * (0.41 + i * 0.05), w * 0.20, h * 0.02);
  }
  fill(cr, {0.30, 0.32, 0.35});
}

}  // namespace

std::vector<RepairPicture> repairPictures() {
  return {{"repair_pipe", 480, 480, pipe},
          {"repair_lamp", 480, 480, lamp},
          {"repair_door", 480, 480, door},
          {"repair_drain", 480, 480, drain}};
}

}  // namespace demo
