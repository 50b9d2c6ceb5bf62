// Payments: the payment-password sheet's box and the dot that stands for
// one typed digit. The box is stretched to a sixth of the row, the dot to
// half a box, so the dot's own disc sits small in a clear square. The
// recharge screen's amount tiles (stretched with 5-point caps, so their
// corners stay round), and the bath-card prompt under a payment result
// (640 × 188 pixels: a card, a drop and a shower's spray). The wallet
// page's purse and wide buttons, the wallet row's three entry icons, and the
// coupon ticket with its red (unused) and grey (used) blocks. The small gift
// before the order page's link to the wallet's offers.
#include "Artwork.h"

namespace artwork {

namespace {

// White with a light grey edge; neighbouring boxes share their edges.
void passwordBox(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  colour(cr, kLight);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
}

void digitDot(cairo_t* cr, double w, double h) {
  constexpr Rgb kBlack{0, 0, 0};
  cairo_translate(cr, w * 0.3, h * 0.3);
  dot(cr, w * 0.4, h * 0.4, kBlack);
}

// An amount tile: white with a light edge, or the accent yellow when chosen.
void amountTile(cairo_t* cr, double w, double h, bool chosen) {
  constexpr Rgb kYellow{1.0, 0xd5 / 255.0, 0x4f / 255.0};
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
  colour(cr, chosen ? kYellow : kWhite);
  cairo_fill_preserve(cr);
  colour(cr, chosen ? kOrange : kLight);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The bath-card prompt: a pale panel with a blue card on the left, a drop on
// it and a spray of short lines falling to the right.
void waterCardPrompt(cairo_t* cr, double w, double h) {
  constexpr Rgb kPale{0xee / 255.0, 0xf6 / 255.0, 0xfc / 255.0};
  constexpr Rgb kBlue{0x4a / 255.0, 0x9b / 255.0, 0xe0 / 255.0};
  constexpr Rgb kDeep{0x2f / 255.0, 0x6f / 255.0, 0xb0 / 255.0};
  roundedRect(cr, 0, 0, w, h, 8);
  colour(cr, kPale);
  cairo_fill(cr);

  const double cardW = h * 1.1, cardH = h * 0.7, cardX = h * 0.25, cardY = (h - cardH) / 2;
  roundedRect(cr, cardX, cardY, cardW, cardH, 6);
  colour(cr, kBlue);
  cairo_fill(cr);
  colour(cr, kWhite, 0.85);
  cairo_rectangle(cr, cardX, cardY + cardH * 0.22, cardW, cardH * 0.12);
  cairo_fill(cr);

  // The drop: a circle with a point on top.
  const double cx = cardX + cardW * 0.5, cy = cardY + cardH * 0.66, r = cardH * 0.18;
  cairo_move_to(cr, cx, cy - r * 2.2);
  cairo_curve_to(cr, cx + r * 0.4, cy - r * 1.2, cx + r, cy - r * 0.6, cx + r, cy);
  cairo_arc(cr, cx, cy, r, 0, kPi);
  cairo_curve_to(cr, cx - r, cy - r * 0.6, cx - r * 0.4, cy - r * 1.2, cx, cy - r * 2.2);
  colour(cr, kWhite);
  cairo_fill(cr);

  // The spray: rows of short strokes, fading to the right.
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double left = cardX + cardW + h * 0.3;
  for (int column = 0; column < 9; ++column) {
    const double x = left + column * (w - left - h * 0.2) / 9;
    for (int row = 0; row < 4; ++row) {
      const double y = h * 0.18 + row * h * 0.2 + (column % 2) * h * 0.08;
      colour(cr, row % 2 ? kBlue : kDeep, 1.0 - column * 0.08);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x - 3, y + h * 0.09);
      cairo_stroke(cr);
    }
  }
}

constexpr Rgb kRed{0xf1 / 255.0, 0x53 / 255.0, 0x53 / 255.0};
constexpr Rgb kYellow{1.0, 0xd5 / 255.0, 0x4f / 255.0};

// The wallet page's wallet: an orange purse with a flap and a clasp, a card
// peeking out of it.
void wallet(cairo_t* cr, double w, double h) {
  constexpr Rgb kCard{0x4a / 255.0, 0x9b / 255.0, 0xe0 / 255.0};
  roundedRect(cr, w * 0.18, h * 0.06, w * 0.5, h * 0.4, 5);
  colour(cr, kCard);
  cairo_fill(cr);
  roundedRect(cr, w * 0.06, h * 0.22, w * 0.88, h * 0.72, 10);
  colour(cr, kOrange);
  cairo_fill(cr);
  roundedRect(cr, w * 0.62, h * 0.44, w * 0.32, h * 0.26, 6);
  colour(cr, kYellow);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.72, h * 0.57, h * 0.055, 0, 2 * kPi);
  colour(cr, kWhite);
  cairo_fill(cr);
}

// The wallet page's wide buttons: filled accent yellow, or white with a rim.
void wideButton(cairo_t* cr, double w, double h, bool filled) {
  roundedRect(cr, 1, 1, w - 2, h - 2, 6);
  colour(cr, filled ? kOrange : kWhite);
  cairo_fill_preserve(cr);
  colour(cr, filled ? kOrange : kLight);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The wallet row's entries: a coin with a plus, a bill with lines, a ticket.
void rechargeIcon(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
  colour(cr, kWhite);
  cairo_set_line_width(cr, w * 0.1);
  cairo_move_to(cr, w * 0.3, h * 0.5);
  cairo_line_to(cr, w * 0.7, h * 0.5);
  cairo_move_to(cr, w * 0.5, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.7);
  cairo_stroke(cr);
}

void billIcon(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.16, h * 0.06, w * 0.68, h * 0.88, 2);
  colour(cr, kRed);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_set_line_width(cr, h * 0.07);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, w * 0.3, h * (0.3 + 0.2 * i));
    cairo_line_to(cr, w * 0.7, h * (0.3 + 0.2 * i));
  }
  cairo_stroke(cr);
}

void ticketIcon(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, h * 0.2, w, h * 0.6);
  colour(cr, kYellow);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_arc(cr, 0, h * 0.5, h * 0.12, 0, 2 * kPi);
  cairo_arc(cr, w, h * 0.5, h * 0.12, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1);
  const double dash[] = {1.5, 1.5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, w * 0.35, h * 0.24);
  cairo_line_to(cr, w * 0.35, h * 0.76);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// A coupon: a white ticket with round notches top and bottom where the
// coloured block ends; the block is drawn over its left part.
void couponTicket(cairo_t* cr, double w, double h) {
  roundedRect(cr, 0, 0, w, h, 4);
  colour(cr, kWhite);
  cairo_fill(cr);
  colour(cr, {0xf6 / 255.0, 0xf6 / 255.0, 0xf6 / 255.0});
  cairo_arc(cr, w * 0.28387, 0, 5, 0, 2 * kPi);
  cairo_arc(cr, w * 0.28387, h, 5, 0, 2 * kPi);
  cairo_fill(cr);
}

void couponBlock(cairo_t* cr, double w, double h, Rgb c) {
  roundedRect(cr, 0, 0, w, h, 4);
  colour(cr, c);
  cairo_fill(cr);
  // A row of small half circles along the right edge, as a torn ticket.
  colour(cr, kWhite, 0.6);
  for (double y = 6; y < h - 3; y += 9) {
    cairo_arc(cr, w, y, 2.2, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A gift: an orange box under its lid, a white ribbon down the middle and a
// bow on top.
void rechargeThumb(cairo_t* cr, double w, double h) {
  colour(cr, kOrange);
  cairo_rectangle(cr, w * 0.14, h * 0.46, w * 0.72, h * 0.48);
  cairo_fill(cr);
  cairo_rectangle(cr, w * 0.06, h * 0.3, w * 0.88, h * 0.18);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_rectangle(cr, w * 0.44, h * 0.3, w * 0.12, h * 0.64);
  cairo_fill(cr);
  colour(cr, kOrange);
  cairo_set_line_width(cr, w * 0.09);
  cairo_arc(cr, w * 0.36, h * 0.2, w * 0.12, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.64, h * 0.2, w * 0.12, 0, 2 * kPi);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> paymentPictures() {
  return {
      {"mine_Paymentpassword", 50, 50, passwordBox},
      {"黑点", 28, 28, digitDot},
      {"recharge_money_btn", 11, 11,
       [](cairo_t* cr, double w, double h) { amountTile(cr, w, h, false); }},
      {"recharge_money_btn_selected", 11, 11,
       [](cairo_t* cr, double w, double h) { amountTile(cr, w, h, true); }},
      {"waterCardPropt", 320, 94, waterCardPrompt},
      {"mine_wattel_icon", 112, 95, wallet},
      {"mine_wattel_rechargeBackground_icon", 240, 50,
       [](cairo_t* cr, double w, double h) { wideButton(cr, w, h, true); }},
      {"mine_wattel_billBackground_icon", 240, 50,
       [](cairo_t* cr, double w, double h) { wideButton(cr, w, h, false); }},
      {"mine_icon_recharge@3x", 18, 18, rechargeIcon},
      {"mine_icon_bill", 18, 18, billIcon},
      {"mine_icon_quan", 18, 18, ticketIcon},
      {"thumb_recharge", 16, 16, rechargeThumb},
      {"shopping_preference_bg", 310, 90, couponTicket},
      {"shopping_preference_red", 88, 90,
       [](cairo_t* cr, double w, double h) { couponBlock(cr, w, h, kRed); }},
      {"shopping_preference_gray", 88, 90,
       [](cairo_t* cr, double w, double h) { couponBlock(cr, w, h, kLight); }},
  };
}

}  // namespace artwork
