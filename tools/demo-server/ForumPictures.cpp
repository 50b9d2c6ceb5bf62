#include "ForumPictures.h"

#include <cmath>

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

void sky(cairo_t* cr, int w, int h, Rgb top, Rgb bottom) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// An evening sky over the teaching buildings.
void sunset(cairo_t* cr, int w, int h) {
  sky(cr, w, h, {0.98, 0.55, 0.35}, {0.55, 0.30, 0.55});
  circle(cr, w * 0.65, h * 0.55, w * 0.14);
  fill(cr, {1.0, 0.85, 0.45});
  const double tops[] = {0.62, 0.50, 0.58, 0.45, 0.66};
  for (int i = 0; i < 5; ++i) {
    cairo_rectangle(cr, w * (0.02 + i * 0.2), h * tops[i], w * 0.16, h);
    fill(cr, {0.22, 0.16, 0.30});
    for (int row = 0; row < 6; ++row) {
      cairo_rectangle(cr, w * (0.05 + i * 0.2), h * (tops[i] + 0.04 + row * 0.06), w * 0.04,
                      h * 0.025);
      fill(cr, {1.0, 0.85, 0.45}, 0.8);
    }
  }
}

// Shelves of books.
void library(cairo_t* cr, int w, int h) {
  sky(cr, w, h, {0.93, 0.88, 0.80}, {0.85, 0.78, 0.68});
  const Rgb spines[] = {{0.80, 0.30, 0.25},
                        {0.25, 0.45, 0.70},
                        {0.30, 0.60, 0.40},
                        {0.90, 0.70, 0.25},
                        {0.50, 0.35, 0.60}};
  for (int shelf = 0; shelf < 3; ++shelf) {
    const double base = h * (0.32 + shelf * 0.3);
    cairo_rectangle(cr, 0, base, w, h * 0.03);
    fill(cr, {0.45, 0.30, 0.20});
    double x = w * 0.04;
    for (int i = 0; x < w * 0.94; ++i) {
      const double width = w * (0.04 + 0.015 * ((i * 7 + shelf) % 3));
      const double height = h * (0.16 + 0.03 * ((i * 5 + shelf) % 4));
      cairo_rectangle(cr, x, base - height, width, height);
      fill(cr, spines[(i + shelf) % 5]);
      x += width + w * 0.008;
    }
  }
}

// A bowl of noodles on a table.
void food(cairo_t* cr, int w, int h) {
  sky(cr, w, h, {0.98, 0.93, 0.82}, {0.95, 0.85, 0.70});
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h * 0.55);
  cairo_scale(cr, 1.0, 0.45);
  circle(cr, 0, 0, w * 0.36);
  cairo_restore(cr);
  fill(cr, {1, 1, 1});
  cairo_new_path(cr);
  cairo_arc(cr, w / 2.0, h * 0.55, w * 0.36, 0, kPi);
  cairo_close_path(cr);
  fill(cr, {0.85, 0.25, 0.20});
  for (int i = 0; i < 6; ++i) {
    circle(cr, w * (0.30 + i * 0.08), h * (0.52 + (i % 2) * 0.04), w * 0.05);
    fill(cr, i % 2 ? Rgb{0.95, 0.70, 0.30} : Rgb{0.40, 0.70, 0.30});
  }
  cairo_set_line_width(cr, w * 0.015);
  cairo_set_source_rgb(cr, 0.45, 0.30, 0.20);
  cairo_move_to(cr, w * 0.55, h * 0.15);
  cairo_line_to(cr, w * 0.70, h * 0.50);
  cairo_move_to(cr, w * 0.62, h * 0.13);
  cairo_line_to(cr, w * 0.74, h * 0.49);
  cairo_stroke(cr);
}

// A round cat on the lawn.
void cat(cairo_t* cr, int w, int h) {
  sky(cr, w, h, {0.70, 0.88, 0.98}, {0.55, 0.80, 0.45});
  cairo_rectangle(cr, 0, h * 0.65, w, h * 0.35);
  fill(cr, {0.45, 0.72, 0.35});
  circle(cr, w * 0.5, h * 0.62, w * 0.24);
  fill(cr, {0.95, 0.65, 0.30});
  circle(cr, w * 0.5, h * 0.36, w * 0.15);
  fill(cr, {0.95, 0.65, 0.30});
  for (int side : {-1, 1}) {
    cairo_move_to(cr, w * (0.5 + side * 0.13), h * 0.30);
    cairo_line_to(cr, w * (0.5 + side * 0.12), h * 0.17);
    cairo_line_to(cr, w * (0.5 + side * 0.04), h * 0.24);
    cairo_close_path(cr);
    fill(cr, {0.95, 0.65, 0.30});
    circle(cr, w * (0.5 + side * 0.06), h * 0.35, w * 0.02);
    fill(cr, {0.15, 0.15, 0.15});
  }
}

// Hills and a path: the weekend hike.
void mountain(cairo_t* cr, int w, int h) {
  sky(cr, w, h, {0.55, 0.78, 0.98}, {0.85, 0.93, 1.0});
  cairo_move_to(cr, 0, h * 0.75);
  cairo_line_to(cr, w * 0.35, h * 0.30);
  cairo_line_to(cr, w * 0.65, h * 0.70);
  cairo_line_to(cr, w * 0.85, h * 0.45);
  cairo_line_to(cr, w, h * 0.65);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  fill(cr, {0.30, 0.55, 0.40});
  cairo_move_to(cr, w * 0.28, h * 0.39);
  cairo_line_to(cr, w * 0.35, h * 0.30);
  cairo_line_to(cr, w * 0.42, h * 0.40);
  cairo_close_path(cr);
  fill(cr, {1, 1, 1});
  circle(cr, w * 0.80, h * 0.18, w * 0.08);
  fill(cr, {1.0, 0.90, 0.40});
}

// A basketball court at night.
void court(cairo_t* cr, int w, int h) {
  sky(cr, w, h, {0.15, 0.20, 0.35}, {0.25, 0.30, 0.45});
  cairo_rectangle(cr, 0, h * 0.6, w, h * 0.4);
  fill(cr, {0.80, 0.45, 0.25});
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, w * 0.01);
  cairo_move_to(cr, 0, h * 0.8);
  cairo_line_to(cr, w, h * 0.8);
  cairo_stroke(cr);
  circle(cr, w * 0.45, h * 0.42, w * 0.12);
  fill(cr, {0.95, 0.50, 0.15});
  cairo_set_source_rgb(cr, 0.2, 0.1, 0.05);
  cairo_set_line_width(cr, w * 0.008);
  circle(cr, w * 0.45, h * 0.42, w * 0.12);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.33, h * 0.42);
  cairo_line_to(cr, w * 0.57, h * 0.42);
  cairo_stroke(cr);
}

std::function<void(cairo_t*, int, int)> avatar(Rgb background, Rgb shirt, Rgb hair) {
  return [=](cairo_t* cr, int w, int h) {
    circle(cr, w / 2.0, h / 2.0, w / 2.0);
    fill(cr, background);
    cairo_save(cr);
    circle(cr, w / 2.0, h / 2.0, w / 2.0);
    cairo_clip(cr);
    circle(cr, w / 2.0, h * 1.02, w * 0.42);
    fill(cr, shirt);
    cairo_restore(cr);
    circle(cr, w / 2.0, h * 0.40, w * 0.20);
    fill(cr, {0.99, 0.86, 0.74});
    cairo_new_path(cr);
    cairo_arc(cr, w / 2.0, h * 0.37, w * 0.21, kPi, 2 * kPi);
    cairo_close_path(cr);
    fill(cr, hair);
  };
}

}  // namespace

std::vector<ForumPicture> forumPictures() {
  return {
      {"forum_photo_1", 600, 600, sunset},
      {"forum_photo_2", 600, 600, library},
      {"forum_photo_3", 600, 600, food},
      {"forum_photo_4", 600, 600, cat},
      {"forum_photo_5", 600, 600, mountain},
      {"forum_photo_6", 600, 600, court},
      {"forum_avatar_1", 160, 160,
       avatar({0.98, 0.90, 0.80}, {0.90, 0.45, 0.30}, {0.20, 0.16, 0.14})},
      {"forum_avatar_2", 160, 160,
       avatar({0.92, 0.85, 0.98}, {0.60, 0.40, 0.85}, {0.45, 0.25, 0.15})},
      {"forum_avatar_3", 160, 160,
       avatar({0.85, 0.95, 0.88}, {0.25, 0.65, 0.45}, {0.10, 0.10, 0.10})},
      {"forum_avatar_4", 160, 160,
       avatar({0.98, 0.95, 0.80}, {0.95, 0.70, 0.20}, {0.30, 0.20, 0.10})},
  };
}

}  // namespace demo
