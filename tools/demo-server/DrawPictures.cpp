// talvenor-demo-pictures OUTDIR: draws the demo server's pictures (home-page
// banners at 750 x 300 pixels, advertisements at 750 x 200, the demo user's
// avatar) as PNG files in OUTDIR. Flat shapes only, so the files stay small
// and look the same on every machine whatever fonts it has.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "BathCardPictures.h"
#include "CampusPictures.h"
#include "ForumPictures.h"
#include "MapPlacePictures.h"
#include "OrderingPictures.h"
#include "RepairPictures.h"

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

// A campus gate under a bright sky: the welcome banner shown before login.
void drawWelcomeBanner(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.55, 0.45, 0.90}, {0.38, 0.30, 0.78});
  circle(cr, 140, 80, 38);
  fill(cr, {0.99, 0.85, 0.35});
  // The main building: a wide block with a pediment and windows.
  cairo_rectangle(cr, 230, 120, 290, 130);
  fill(cr, {1, 1, 1});
  cairo_move_to(cr, 215, 122);
  cairo_line_to(cr, 375, 60);
  cairo_line_to(cr, 535, 122);
  cairo_close_path(cr);
  fill(cr, {0.98, 0.60, 0.24});
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 5; ++col) {
      roundedRect(cr, 252 + col * 54, 138 + row * 44, 30, 28, 4);
      fill(cr, {0.38, 0.30, 0.78}, 0.55);
    }
  }
  roundedRect(cr, 350, 200, 50, 50, 6);
  fill(cr, {0.98, 0.60, 0.24});
  cairo_rectangle(cr, 0, 250, w, h - 250);
  fill(cr, {0.40, 0.75, 0.45});
  // Two trees beside the building.
  for (double x : {170.0, 590.0}) {
    cairo_rectangle(cr, x - 6, 200, 12, 50);
    fill(cr, {0.55, 0.36, 0.22});
    circle(cr, x, 185, 34);
    fill(cr, {0.30, 0.68, 0.38});
  }
}

// A running track with a finishing flag: the sports meet.
void drawSportsBanner(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.20, 0.72, 0.45}, {0.12, 0.55, 0.35});
  roundedRect(cr, 120, 70, 510, 190, 95);
  fill(cr, {0.90, 0.40, 0.30});
  roundedRect(cr, 160, 105, 430, 120, 60);
  fill(cr, {0.30, 0.78, 0.50});
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_set_line_width(cr, 3);
  roundedRect(cr, 140, 88, 470, 155, 78);
  cairo_stroke(cr);
  // The finishing flag, chequered.
  cairo_rectangle(cr, 372, 20, 6, 100);
  fill(cr, {1, 1, 1});
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      cairo_rectangle(cr, 378 + col * 16, 20 + row * 14, 16, 14);
      fill(cr, (row + col) % 2 ? Rgb{0.15, 0.15, 0.15} : Rgb{1, 1, 1});
    }
  }
  // A medal.
  cairo_move_to(cr, 640, 40);
  cairo_line_to(cr, 670, 110);
  cairo_line_to(cr, 700, 40);
  cairo_close_path(cr);
  fill(cr, {0.27, 0.55, 0.93});
  circle(cr, 670, 130, 30);
  fill(cr, {0.99, 0.80, 0.30});
  circle(cr, 670, 130, 18);
  fill(cr, {0.95, 0.65, 0.15});
}

// A shower head and drops: the bath-card hub's advertisement.
void drawBathAd(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.30, 0.70, 0.95}, {0.18, 0.52, 0.85});
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 12);
  cairo_move_to(cr, 200, 20);
  cairo_line_to(cr, 200, 50);
  cairo_line_to(cr, 260, 50);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 260, 90, 45, kPi, 2 * kPi);
  cairo_close_path(cr);
  fill(cr, {1, 1, 1});
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 3; ++j) {
      circle(cr, 225 + i * 18, 115 + j * 26 + (i % 2) * 10, 5);
      fill(cr, {1, 1, 1}, 0.85);
    }
  }
  roundedRect(cr, 400, 70, 250, 60, 30);
  fill(cr, {1, 1, 1});
  for (int i = 0; i < 3; ++i) {
    circle(cr, 450 + i * 75, 100, 14);
    fill(cr, {0.18, 0.52, 0.85}, 0.7);
  }
}

// A wrench over a small house: the repair list's advertisement.
void drawRepairAd(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.98, 0.72, 0.30}, {0.93, 0.55, 0.20});
  cairo_move_to(cr, 180, 100);
  cairo_line_to(cr, 270, 35);
  cairo_line_to(cr, 360, 100);
  cairo_close_path(cr);
  fill(cr, {1, 1, 1});
  cairo_rectangle(cr, 200, 100, 140, 80);
  fill(cr, {1, 1, 1});
  roundedRect(cr, 255, 130, 30, 50, 4);
  fill(cr, {0.93, 0.55, 0.20});
  cairo_save(cr);
  cairo_translate(cr, 520, 100);
  cairo_rotate(cr, -kPi / 4);
  roundedRect(cr, -12, -10, 24, 120, 10);
  fill(cr, {0.35, 0.38, 0.45});
  circle(cr, 0, -30, 34);
  fill(cr, {0.35, 0.38, 0.45});
  cairo_rectangle(cr, -12, -70, 24, 40);
  fill(cr, {0.98, 0.72, 0.30});
  cairo_restore(cr);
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

// A campus view: sky, sun, the library with its windows, a lawn and a path.
// The customer-service peer of the chat sends it (full size and thumbnail).
void drawCampusPhoto(cairo_t* cr, int w, int h) {
  background(cr, w, h, {0.55, 0.78, 0.98}, {0.86, 0.94, 1.0});
  circle(cr, w * 0.82, h * 0.2, h * 0.09);
  fill(cr, {1.0, 0.85, 0.35});
  cairo_rectangle(cr, 0, h * 0.68, w, h * 0.32);
  fill(cr, {0.45, 0.72, 0.36});
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.44, h);
  cairo_line_to(cr, w * 0.49, h * 0.68);
  cairo_line_to(cr, w * 0.53, h * 0.68);
  cairo_line_to(cr, w * 0.62, h);
  cairo_close_path(cr);
  fill(cr, {0.88, 0.84, 0.76});
  roundedRect(cr, w * 0.22, h * 0.3, w * 0.56, h * 0.4, h * 0.02);
  fill(cr, {0.93, 0.90, 0.84});
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.18, h * 0.31);
  cairo_line_to(cr, w * 0.5, h * 0.16);
  cairo_line_to(cr, w * 0.82, h * 0.31);
  cairo_close_path(cr);
  fill(cr, {0.72, 0.27, 0.22});
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 6; ++col) {
      cairo_rectangle(cr, w * (0.26 + col * 0.085), h * (0.36 + row * 0.13), w * 0.05, h * 0.08);
      fill(cr, {0.36, 0.56, 0.78});
    }
  }
  cairo_rectangle(cr, w * 0.465, h * 0.58, w * 0.07, h * 0.12);
  fill(cr, {0.45, 0.30, 0.20});
  for (double x : {0.1, 0.9}) {
    cairo_rectangle(cr, w * (x - 0.01), h * 0.58, w * 0.02, h * 0.14);
    fill(cr, {0.45, 0.30, 0.20});
    circle(cr, w * x, h * 0.55, h * 0.08);
    fill(cr, {0.24, 0.55, 0.27});
  }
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
            draw(dir + "/banner_welcome.png", 750, 300, drawWelcomeBanner) &&
            draw(dir + "/banner_sports.png", 750, 300, drawSportsBanner) &&
            draw(dir + "/ad_bath.png", 750, 200, drawBathAd) &&
            draw(dir + "/ad_repair.png", 750, 200, drawRepairAd) &&
            draw(dir + "/avatar.png", 160, 160, drawAvatar) &&
            draw(dir + "/chat_campus.png", 640, 480, drawCampusPhoto) &&
            draw(dir + "/chat_campus_thumb.png", 160, 120, drawCampusPhoto);
  for (const auto& picture : demo::forumPictures()) {
    ok = ok && draw(dir + "/" + picture.name + ".png", picture.width, picture.height, picture.draw);
  }
  for (const auto& picture : demo::mapPlacePictures()) {
    ok = ok && draw(dir + "/" + picture.name + ".png", picture.width, picture.height, picture.draw);
  }
  for (const auto& picture : demo::campusPictures()) {
    ok = ok && draw(dir + "/" + picture.name + ".png", picture.width, picture.height, picture.draw);
  }
  for (const auto& picture : demo::orderingPictures()) {
    ok = ok && draw(dir + "/" + picture.name + ".png", 240, 240, picture.draw);
  }
  for (const auto& picture : demo::repairPictures()) {
    ok = ok && draw(dir + "/" + picture.name + ".png", picture.width, picture.height, picture.draw);
  }
  for (const auto& picture : demo::bathCardPictures()) {
    ok = ok && draw(dir + "/" + picture.name + ".png", picture.width, picture.height, picture.draw);
  }
  return ok ? 0 : 1;
}
