// talvenor-demo-pictures OUTDIR: draws the demo server's pictures (home-page
// banners at 750 x 300 pixels, the demo user's avatar) as PNG files in
// OUTDIR. Flat shapes only, so the files stay small and look the same on
// every machine whatever fonts it has.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

void fill(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_fill(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
  cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
}

void background(cairo_t* cr, int width, int height, Rgb top, Rgb bottom) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  // Soft round shapes in the corners, the same on every banner.
  circle(cr, width * 0.92, height * 0.1, height * 0.45);
  fill(cr, {1, 1, 1}, 0.10);
  circle(cr, width * 0.05, height * 0.95, height * 0.35);
  fill(cr, {1, 1, 1}, 0.08);
}

// Campus card and coins: the recharge offer.
void drawCardBanner(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.11, 0.69, 0.63}, {0.05, 0.52, 0.50});
  roundedRect(cr, 300, 70, 260, 165, 18);
  fill(cr, {1, 1, 1});
  cairo_rectangle(cr, 300, 105, 260, 30);
  fill(cr, {0.05, 0.52, 0.50}, 0.85);
  roundedRect(cr, 325, 160, 46, 36, 6);
  fill(cr, {0.98, 0.78, 0.25});
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, 395, 165 + i * 14, 130 - i * 30, 7);
    fill(cr, {0.75, 0.80, 0.80});
  }
  for (int i = 0; i < 3; ++i) {
    circle(cr, 610 + i * 26, 225 - i * 40, 30);
    fill(cr, {0.98, 0.78, 0.25});
    circle(cr, 610 + i * 26, 225 - i * 40, 20);
    fill(cr, {0.95, 0.65, 0.15});
  }
  // A phone: the card is topped up from the app.
  roundedRect(cr, 130, 75, 90, 150, 14);
  fill(cr, {1, 1, 1}, 0.92);
  roundedRect(cr, 140, 92, 70, 110, 4);
  fill(cr, {0.05, 0.52, 0.50}, 0.8);
  circle(cr, 175, 214, 5);
  fill(cr, {0.05, 0.52, 0.50}, 0.8);
}

// A steaming bowl: the canteen's new dishes.
void drawCanteenBanner(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.98, 0.60, 0.24}, {0.93, 0.42, 0.18});
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0.55, 0.30, 0.15);
  cairo_set_line_width(cr, 8);
  cairo_move_to(cr, 530, 40);
  cairo_line_to(cr, 430, 140);
  cairo_move_to(cr, 555, 55);
  cairo_line_to(cr, 450, 145);
  cairo_stroke(cr);
  // The food shows above the rim; the bowl, drawn next, hides its lower half.
  circle(cr, 320, 150, 30);
  fill(cr, {0.99, 0.85, 0.40});
  circle(cr, 380, 148, 36);
  fill(cr, {0.55, 0.78, 0.33});
  circle(cr, 438, 152, 26);
  fill(cr, {0.90, 0.30, 0.25});
  cairo_new_path(cr);
  cairo_arc(cr, 375, 150, 125, 0, kPi);
  cairo_close_path(cr);
  fill(cr, {1, 1, 1});
  cairo_rectangle(cr, 250, 170, 250, 10);
  fill(cr, {0.98, 0.60, 0.24}, 0.5);
  roundedRect(cr, 330, 270, 90, 14, 7);
  fill(cr, {1, 1, 1});
  cairo_set_line_width(cr, 8);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  for (int i = 0; i < 3; ++i) {
    double x = 325 + i * 50;
    cairo_move_to(cr, x, 100);
    cairo_curve_to(cr, x - 16, 80, x + 16, 60, x, 35);
    cairo_stroke(cr);
  }
}

// Stacked books under a sun: the library's reading month.
void drawLibraryBanner(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.27, 0.55, 0.93}, {0.18, 0.40, 0.80});
  circle(cr, 600, 90, 45);
  fill(cr, {0.99, 0.85, 0.35});
  const Rgb books[] = {{0.98, 0.55, 0.35}, {1, 1, 1}, {0.40, 0.80, 0.60}, {0.99, 0.78, 0.30}};
  for (int i = 0; i < 4; ++i) {
    double bw = 260 - i * 25;
    roundedRect(cr, 375 - bw / 2 + (i % 2) * 12, 250 - (i + 1) * 42, bw, 38, 6);
    fill(cr, books[i]);
    cairo_rectangle(cr, 375 - bw / 2 + (i % 2) * 12 + 14, 250 - (i + 1) * 42 + 8, 6, 22);
    fill(cr, {0.2, 0.3, 0.5}, 0.35);
  }
  cairo_rectangle(cr, 0, 250, w, h - 250);
  fill(cr, {0.12, 0.30, 0.65});
}

// A round face on a light disc: the demo user's avatar.
void drawAvatar(cairo_t* cr, int w, int h) {
  circle(cr, w / 2.0, h / 2.0, w / 2.0);
  fill(cr, {0.85, 0.92, 0.98});
  cairo_save(cr);
  circle(cr, w / 2.0, h / 2.0, w / 2.0);
  cairo_clip(cr);
  circle(cr, w / 2.0, h * 1.02, w * 0.42);
  fill(cr, {0.27, 0.55, 0.93});
  cairo_restore(cr);
  circle(cr, w / 2.0, h * 0.40, w * 0.20);
  fill(cr, {0.99, 0.86, 0.74});
  cairo_new_path(cr);
  cairo_arc(cr, w / 2.0, h * 0.37, w * 0.21, kPi, 2 * kPi);
  cairo_close_path(cr);
  fill(cr, {0.20, 0.16, 0.14});
}

bool draw(const std::string& path, int width, int height,
          const std::function<void(cairo_t*, int, int)>& painter) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  painter(cr, width, height);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvenor-demo-pictures OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = draw(dir + "/banner_card.png", 750, 300, drawCardBanner) &&
            draw(dir + "/banner_canteen.png", 750, 300, drawCanteenBanner) &&
            draw(dir + "/banner_library.png", 750, 300, drawLibraryBanner) &&
            draw(dir + "/avatar.png", 160, 160, drawAvatar);
  return ok ? 0 : 1;
}
