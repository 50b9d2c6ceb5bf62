// The goods shop: the notice's loudspeaker, the cart icon on its dark
// yellow disc, the per-person limit bubble, the goods picture's
// placeholder, the top bar's back chevron, the search box's grey ground
// and its magnifier, and the round red sold-out stamp (a bag struck
// through inside a double ring), also at scale 3 for the canteen's rows;
// the canteen's fold-down arrow beside "类别" and "排序"; the cart's empty
// picture (a cart with crying eyes in its empty basket) and its line's
// delete bin; the messages card's dimmed ground, the card (a see-through
// head where the title shows, a warm body for the white messages) and its
// star bullet; the order list's filter arrow and dots.
#include "Artwork.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

constexpr Rgb kShopYellow{1.0, 0.8, 0.0};
constexpr Rgb kDeepYellow{0xF1 / 255.0, 0xBF / 255.0, 0x37 / 255.0};
constexpr Rgb kStampRed{0xE4 / 255.0, 0x39 / 255.0, 0x3C / 255.0};
constexpr Rgb kField{0xEF / 255.0, 0xEF / 255.0, 0xF4 / 255.0};

void pen(cairo_t* cr, Rgb c, double line) {
  colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void loudspeaker(cairo_t* cr, double w, double h) {
  colour(cr, kOrange);
  cairo_move_to(cr, w * 0.1, h * 0.38);
  cairo_line_to(cr, w * 0.3, h * 0.38);
  cairo_line_to(cr, w * 0.55, h * 0.15);
  cairo_line_to(cr, w * 0.55, h * 0.85);
  cairo_line_to(cr, w * 0.3, h * 0.62);
  cairo_line_to(cr, w * 0.1, h * 0.62);
  cairo_close_path(cr);
  cairo_fill(cr);
  pen(cr, kOrange, 1.4);
  cairo_arc(cr, w * 0.55, h * 0.5, w * 0.18, -kPi / 4, kPi / 4);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.55, h * 0.5, w * 0.33, -kPi / 4, kPi / 4);
  cairo_stroke(cr);
}

// A cart facing right: basket, handle and two wheels.
void cartGlyph(cairo_t* cr, double x, double y, double s, Rgb c) {
  pen(cr, c, s * 0.08);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + s * 0.18, y);
  cairo_line_to(cr, x + s * 0.32, y + s * 0.55);
  cairo_line_to(cr, x + s * 0.85, y + s * 0.55);
  cairo_line_to(cr, x + s * 0.95, y + s * 0.18);
  cairo_line_to(cr, x + s * 0.24, y + s * 0.18);
  cairo_stroke(cr);
  colour(cr, c);
  cairo_arc(cr, x + s * 0.38, y + s * 0.75, s * 0.08, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, x + s * 0.8, y + s * 0.75, s * 0.08, 0, 2 * kPi);
  cairo_fill(cr);
}

// Drawn into a 75 × 50 box and shown aspect-fit: the disc sits on the
// left, where the badge's circle overlaps its top.
void cartIcon(cairo_t* cr, double, double h) {
  const double r = h / 2 - 2;
  colour(cr, kWhite);
  cairo_arc(cr, r + 4, h / 2 + 1, r + 2, 0, 2 * kPi);
  cairo_fill(cr);
  colour(cr, kDeepYellow);
  cairo_arc(cr, r + 4, h / 2 + 1, r, 0, 2 * kPi);
  cairo_fill(cr);
  cartGlyph(cr, r + 4 - r * 0.6, h / 2 - r * 0.4, r * 1.2, kWhite);
}

void limitBubble(cairo_t* cr, double w, double h) {
  colour(cr, kStampRed, 0.92);
  roundedRect(cr, 1, 1, w - 2, h - 12, 8);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.25, h - 12);
  cairo_line_to(cr, w * 0.22, h - 2);
  cairo_line_to(cr, w * 0.38, h - 12);
  cairo_close_path(cr);
  cairo_fill(cr);
  // A hand held up: stop, no more of this one.
  colour(cr, kWhite);
  const double cx = w / 2, top = 7, bottom = h - 17;
  const double finger = (bottom - top) * 0.55;
  for (int i = 0; i < 4; ++i) {
    roundedRect(cr, cx - 9 + i * 4.6, top + (i == 0 || i == 3 ? 3 : 0), 3.6, finger, 1.8);
    cairo_fill(cr);
  }
  roundedRect(cr, cx - 9, top + finger * 0.7, 17.8, bottom - top - finger * 0.7, 4);
  cairo_fill(cr);
  roundedRect(cr, cx - 15, top + finger * 0.75, 8, 3.6, 1.8);
  cairo_fill(cr);
}

void placeholder(cairo_t* cr, double w, double h) {
  colour(cr, kField);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  colour(cr, kLight);
  cairo_move_to(cr, w * 0.2, h * 0.72);
  cairo_line_to(cr, w * 0.42, h * 0.45);
  cairo_line_to(cr, w * 0.56, h * 0.6);
  cairo_line_to(cr, w * 0.66, h * 0.5);
  cairo_line_to(cr, w * 0.82, h * 0.72);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.66, h * 0.32, w * 0.07, 0, 2 * kPi);
  cairo_fill(cr);
}

void backChevron(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 2.2);
  cairo_move_to(cr, w * 0.6, h * 0.22);
  cairo_line_to(cr, w * 0.32, h * 0.5);
  cairo_line_to(cr, w * 0.6, h * 0.78);
  cairo_stroke(cr);
}

void searchGround(cairo_t* cr, double w, double h) {
  colour(cr, kField);
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_fill_preserve(cr);
  pen(cr, {0xDD / 255.0, 0xDD / 255.0, 0xE2 / 255.0}, 1);
  cairo_stroke(cr);
}

void magnifier(cairo_t* cr, double w, double h) {
  const double r = w * 0.3;
  pen(cr, kGrey, 1.6);
  cairo_arc(cr, w * 0.42, h * 0.42, r, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.42 + r * 0.72, h * 0.42 + r * 0.72);
  cairo_line_to(cr, w * 0.85, h * 0.75);
  cairo_stroke(cr);
}

void soldOutStamp(cairo_t* cr, double w, double h) {
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, -kPi / 9);
  pen(cr, kStampRed, 3);
  colour(cr, kStampRed, 0.85);
  cairo_arc(cr, 0, 0, w * 0.45, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_arc(cr, 0, 0, w * 0.38, 0, 2 * kPi);
  cairo_stroke(cr);
  // An empty bag, struck through.
  cairo_set_line_width(cr, 2.4);
  roundedRect(cr, -w * 0.16, -h * 0.1, w * 0.32, h * 0.28, 3);
  cairo_stroke(cr);
  cairo_arc(cr, 0, -h * 0.1, w * 0.09, kPi, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, -w * 0.27, h * 0.22);
  cairo_line_to(cr, w * 0.27, -h * 0.22);
  cairo_stroke(cr);
  // The stars of a seal along the inner ring.
  for (int i = 0; i < 6; ++i) {
    const double a = kPi * (0.15 + i * 0.14);
    cairo_arc(cr, std::cos(a) * w * 0.3, std::sin(a) * w * 0.3, 1.4, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A small orange chevron pointing down.
void foldDown(cairo_t* cr, double w, double h) {
  pen(cr, kOrange, 1.6);
  cairo_move_to(cr, w * 0.15, h * 0.25);
  cairo_line_to(cr, w * 0.5, h * 0.75);
  cairo_line_to(cr, w * 0.85, h * 0.25);
  cairo_stroke(cr);
}

// The empty cart: a big cart in the empty view's blue grey, its basket
// holding only two crying eyes, "T T".
void emptyCart(cairo_t* cr, double w, double h) {
  constexpr Rgb kBlueGrey{0xB5 / 255.0, 0xCD / 255.0, 0xD1 / 255.0};
  const double s = std::min(w, h) * 0.95;
  const double x = (w - s) / 2, y = (h - s * 0.85) / 2;
  pen(cr, kBlueGrey, s * 0.045);
  cairo_move_to(cr, x, y + s * 0.05);
  cairo_line_to(cr, x + s * 0.16, y + s * 0.05);
  cairo_line_to(cr, x + s * 0.3, y + s * 0.62);
  cairo_line_to(cr, x + s * 0.86, y + s * 0.62);
  cairo_line_to(cr, x + s * 0.97, y + s * 0.2);
  cairo_line_to(cr, x + s * 0.21, y + s * 0.2);
  cairo_stroke(cr);
  colour(cr, kBlueGrey);
  cairo_arc(cr, x + s * 0.36, y + s * 0.76, s * 0.055, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, x + s * 0.8, y + s * 0.76, s * 0.055, 0, 2 * kPi);
  cairo_fill(cr);
  // "T T": two bars with a tear under each.
  pen(cr, kBlueGrey, s * 0.03);
  for (double cx : {x + s * 0.47, x + s * 0.71}) {
    cairo_move_to(cr, cx - s * 0.06, y + s * 0.3);
    cairo_line_to(cr, cx + s * 0.06, y + s * 0.3);
    cairo_move_to(cr, cx, y + s * 0.3);
    cairo_line_to(cr, cx, y + s * 0.43);
    cairo_stroke(cr);
    cairo_arc(cr, cx + s * 0.045, y + s * 0.5, s * 0.022, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A grey bin with its lid: deletes a cart line.
void deleteBin(cairo_t* cr, double w, double h) {
  pen(cr, kGrey, 1.6);
  cairo_move_to(cr, w * 0.2, h * 0.28);
  cairo_line_to(cr, w * 0.8, h * 0.28);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.4, h * 0.28);
  cairo_line_to(cr, w * 0.42, h * 0.18);
  cairo_line_to(cr, w * 0.58, h * 0.18);
  cairo_line_to(cr, w * 0.6, h * 0.28);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.27, h * 0.34);
  cairo_line_to(cr, w * 0.31, h * 0.84);
  cairo_line_to(cr, w * 0.69, h * 0.84);
  cairo_line_to(cr, w * 0.73, h * 0.34);
  cairo_stroke(cr);
  for (double x : {0.42, 0.5, 0.58}) {
    cairo_move_to(cr, w * x, h * 0.44);
    cairo_line_to(cr, w * x, h * 0.74);
  }
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
}

// Dims the shop under the messages card.
void dimmedGround(cairo_t* cr, double w, double h) {
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// The messages card, drawn for the card's size on the 375 × 667 screen: the
// head (where the title lies beneath the card) is only a yellow rim over the
// dimmed ground, the body a warm orange for white text.
void messagesCard(cairo_t* cr, double w, double h) {
  const double head = 48, r = 12;
  colour(cr, {0xE8 / 255.0, 0x8A / 255.0, 0x1E / 255.0}, 0.96);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, head);
  cairo_line_to(cr, w, head);
  cairo_line_to(cr, w, h - r);
  cairo_arc(cr, w - r, h - r, r, 0, kPi / 2);
  cairo_line_to(cr, r, h);
  cairo_arc(cr, r, h - r, r, kPi / 2, kPi);
  cairo_close_path(cr);
  cairo_fill(cr);
  pen(cr, kShopYellow, 3);
  roundedRect(cr, 1.5, 1.5, w - 3, h - 3, r);
  cairo_stroke(cr);
  cairo_move_to(cr, 1.5, head);
  cairo_line_to(cr, w - 1.5, head);
  cairo_stroke(cr);
  // Two small rings at the head's corners, as on a note card.
  for (double x : {26.0, w - 26}) {
    cairo_arc(cr, x, head / 2, 6, 0, 2 * kPi);
    cairo_stroke(cr);
  }
}

// The bullet of a message: a yellow star with a white rim.
void messageStar(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2 + 0.5, outer = w * 0.46, inner = w * 0.2;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double radius = i % 2 == 0 ? outer : inner;
    const double px = cx + std::cos(a) * radius, py = cy + std::sin(a) * radius;
    if (i == 0) {
      cairo_move_to(cr, px, py);
    } else {
      cairo_line_to(cr, px, py);
    }
  }
  cairo_close_path(cr);
  colour(cr, kShopYellow);
  cairo_fill_preserve(cr);
  pen(cr, kWhite, 1);
  cairo_stroke(cr);
}

// The order list's filter bar: a small grey arrow pointing down beside each
// half, and the three dots under its label that say a list opens there.
void arrowDown(cairo_t* cr, double w, double h) {
  colour(cr, kGrey);
  cairo_move_to(cr, w * 0.1, h * 0.25);
  cairo_line_to(cr, w * 0.9, h * 0.25);
  cairo_line_to(cr, w * 0.5, h * 0.8);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void moreDots(cairo_t* cr, double w, double h) {
  colour(cr, kLight);
  for (int i = -1; i <= 1; ++i) {
    cairo_arc(cr, w / 2 + i * w * 0.22, h * 0.3, w * 0.07, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<Picture> shopPictures() {
  return {
      {"broadcast", 20, 20, loudspeaker},
      {"homePage_cart_press", 75, 50, cartIcon},
      {"v_irez_limitNum", 75, 50, limitBubble},
      {"default_Pravel", 110, 110, placeholder},
      {"v_irezBack", 30, 30, backChevron},
      {"flight_b_butn_grey_normal", 60, 30, searchGround},
      {"bg_search_bar_7_write", 20, 25, magnifier},
      {"zhang_qiangguang_max", 100, 100, soldOutStamp},
      {"zhang_qiangguang_max@3x", 100, 100, soldOutStamp},
      {"fold_down", 12, 8, foldDown},
      {"shopping_cart_empty", 169, 152, emptyCart},
      {"fendrel_menu_clear", 30, 30, deleteBin},
      {"底图", 375, 667, dimmedGround},
      {"3", 345, 294, messagesCard},
      {"2", 20, 20, messageStar},
      {"arrow_down", 12, 10, arrowDown},
      {"more_tabbar_icon", 25, 25, moreDots},
  };
}

}  // namespace artwork
