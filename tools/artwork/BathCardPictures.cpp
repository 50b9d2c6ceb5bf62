// The bath card: the query screen's card with its number framed in red,
// the hub's own advertisement strip (shown until the server's arrives) and
// its four entry icons (a magnifier, a coin, a list and a broken card on
// discs of the app's colours), and the payment page's pictures: the unpaid
// order and the paid check, and the two tip strips under them (a wallet
// with a clock while unpaid, a shower with drops once paid); the card-loss
// list's report button (a yellow pill with a plus and a card, normal and
// pressed) and its three status icons (a sent arrow orange, a cross red, a
// tick green), and the report form's sample ID card, an invented one with
// a portrait, bars for its lines and a round stamp; the older card-loss
// row's "finished" stamp (a green ring round a tick) and the payment page's
// agreement link's thumb (an orange thumb up).
#include <algorithm>

#include "Artwork.h"

namespace artwork {

namespace {

inline constexpr Rgb kYellow{1.0, 0xd5 / 255.0, 0x4f / 255.0};
inline constexpr Rgb kBlue{0x4a / 255.0, 0x9b / 255.0, 0xe0 / 255.0};
inline constexpr Rgb kDeep{0x2f / 255.0, 0x6f / 255.0, 0xb0 / 255.0};
inline constexpr Rgb kGreen{0x4c / 255.0, 0xaf / 255.0, 0x50 / 255.0};
inline constexpr Rgb kRed{0xf2 / 255.0, 0x4b / 255.0, 0x3c / 255.0};
inline constexpr Rgb kPale{0xee / 255.0, 0xf6 / 255.0, 0xfc / 255.0};
inline constexpr Rgb kCream{1.0, 0xf8 / 255.0, 0xe1 / 255.0};
inline constexpr Rgb kPressedYellow{0xf0 / 255.0, 0xc0 / 255.0, 0x30 / 255.0};
inline constexpr Rgb kInk{0x53 / 255.0, 0x53 / 255.0, 0x53 / 255.0};
inline constexpr Rgb kLossRed{0xed / 255.0, 0x4c / 255.0, 0x59 / 255.0};
inline constexpr Rgb kLossGreen{0x6b / 255.0, 0xc2 / 255.0, 0x77 / 255.0};

void stroke(cairo_t* cr, Rgb c, double line) {
  colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// A water drop with its point up, centred at (cx, cy) of radius r.
void drop(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx, cy - r * 2.2);
  cairo_curve_to(cr, cx + r * 0.4, cy - r * 1.2, cx + r, cy - r * 0.6, cx + r, cy);
  cairo_arc(cr, cx, cy, r, 0, kPi);
  cairo_curve_to(cr, cx - r, cy - r * 0.6, cx - r * 0.4, cy - r * 1.2, cx, cy - r * 2.2);
  cairo_fill(cr);
}

// The card: blue with a magnetic stripe, a drop, a chip and the number's
// digits as short bars, framed in red.
void bathCard(cairo_t* cr, double w, double h) {
  const double x = 6, y = 14, cw = w - 12, ch = h - 28;
  roundedRect(cr, x, y, cw, ch, 8);
  colour(cr, kBlue);
  cairo_fill(cr);
  colour(cr, kDeep);
  cairo_rectangle(cr, x, y + ch * 0.16, cw, ch * 0.14);
  cairo_fill(cr);
  colour(cr, kWhite);
  drop(cr, x + cw * 0.2, y + ch * 0.55, ch * 0.09);
  colour(cr, kYellow);
  roundedRect(cr, x + cw * 0.62, y + ch * 0.42, cw * 0.2, ch * 0.18, 3);
  cairo_fill(cr);
  // The number: eight digit bars in a row near the bottom.
  const double numberX = x + cw * 0.12, numberY = y + ch * 0.76, digit = cw * 0.08;
  colour(cr, kWhite);
  for (int i = 0; i < 8; ++i) {
    cairo_rectangle(cr, numberX + i * digit + 1, numberY, digit - 3, ch * 0.1);
    cairo_fill(cr);
  }
  stroke(cr, kRed, 2.5);
  cairo_rectangle(cr, numberX - 5, numberY - 5, 8 * digit + 8, ch * 0.1 + 10);
  cairo_stroke(cr);
}

// The hub's own strip: pale blue with a shower's spray and drops.
void hubAd(cairo_t* cr, double w, double h) {
  colour(cr, kPale);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  colour(cr, kBlue, 0.25);
  cairo_arc(cr, w * 0.85, h * 0.2, h * 0.7, 0, 2 * kPi);
  cairo_fill(cr);
  // The shower head and its pipe.
  stroke(cr, kDeep, 4);
  cairo_move_to(cr, w * 0.12, h * 0.12);
  cairo_line_to(cr, w * 0.24, h * 0.12);
  cairo_line_to(cr, w * 0.24, h * 0.24);
  cairo_stroke(cr);
  colour(cr, kDeep);
  cairo_move_to(cr, w * 0.18, h * 0.36);
  cairo_line_to(cr, w * 0.30, h * 0.36);
  cairo_arc_negative(cr, w * 0.24, h * 0.36, w * 0.06, 0, kPi);
  cairo_close_path(cr);
  cairo_fill(cr);
  colour(cr, kBlue);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      drop(cr, w * (0.19 + 0.035 * column) + row * 3, h * (0.55 + 0.15 * row), 3);
    }
  }
  // Rows of bars standing for the slogan.
  colour(cr, kDeep);
  roundedRect(cr, w * 0.42, h * 0.3, w * 0.34, h * 0.14, 4);
  cairo_fill(cr);
  colour(cr, kBlue, 0.7);
  roundedRect(cr, w * 0.42, h * 0.56, w * 0.24, h * 0.1, 3);
  cairo_fill(cr);
}

void iconDisc(cairo_t* cr, double w, double h, Rgb c) {
  dot(cr, w, h, c);
}

void queryIcon(cairo_t* cr, double w, double h) {
  iconDisc(cr, w, h, kBlue);
  stroke(cr, kWhite, 3);
  cairo_arc(cr, w * 0.45, h * 0.45, w * 0.16, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.57, h * 0.57);
  cairo_line_to(cr, w * 0.7, h * 0.7);
  cairo_stroke(cr);
}

void rechargeIcon(cairo_t* cr, double w, double h) {
  iconDisc(cr, w, h, kOrange);
  stroke(cr, kWhite, 2.5);
  cairo_arc(cr, w * 0.5, h * 0.5, w * 0.22, 0, 2 * kPi);
  cairo_stroke(cr);
  // The yuan sign.
  cairo_move_to(cr, w * 0.42, h * 0.38);
  cairo_line_to(cr, w * 0.5, h * 0.5);
  cairo_line_to(cr, w * 0.58, h * 0.38);
  cairo_move_to(cr, w * 0.5, h * 0.5);
  cairo_line_to(cr, w * 0.5, h * 0.64);
  cairo_move_to(cr, w * 0.42, h * 0.52);
  cairo_line_to(cr, w * 0.58, h * 0.52);
  cairo_stroke(cr);
}

void billIcon(cairo_t* cr, double w, double h) {
  iconDisc(cr, w, h, kYellow);
  stroke(cr, kWhite, 2.5);
  roundedRect(cr, w * 0.32, h * 0.26, w * 0.36, h * 0.48, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, w * 0.4, h * (0.38 + 0.12 * i));
    cairo_line_to(cr, w * 0.6, h * (0.38 + 0.12 * i));
  }
  cairo_stroke(cr);
}

void lossIcon(cairo_t* cr, double w, double h) {
  iconDisc(cr, w, h, kRed);
  stroke(cr, kWhite, 2.5);
  // A card broken in two.
  cairo_move_to(cr, w * 0.5, h * 0.34);
  cairo_line_to(cr, w * 0.26, h * 0.34);
  cairo_line_to(cr, w * 0.26, h * 0.64);
  cairo_line_to(cr, w * 0.46, h * 0.64);
  cairo_line_to(cr, w * 0.52, h * 0.5);
  cairo_line_to(cr, w * 0.46, h * 0.34);
  cairo_move_to(cr, w * 0.58, h * 0.34);
  cairo_line_to(cr, w * 0.74, h * 0.34);
  cairo_line_to(cr, w * 0.74, h * 0.64);
  cairo_line_to(cr, w * 0.56, h * 0.64);
  cairo_line_to(cr, w * 0.6, h * 0.5);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// The unpaid order: a sheet with lines and a folded corner on yellow.
void unpaidOrder(cairo_t* cr, double w, double h) {
  iconDisc(cr, w, h, kYellow);
  colour(cr, kWhite);
  cairo_move_to(cr, w * 0.3, h * 0.22);
  cairo_line_to(cr, w * 0.6, h * 0.22);
  cairo_line_to(cr, w * 0.7, h * 0.32);
  cairo_line_to(cr, w * 0.7, h * 0.78);
  cairo_line_to(cr, w * 0.3, h * 0.78);
  cairo_close_path(cr);
  cairo_fill(cr);
  stroke(cr, kOrange, 2);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, w * 0.38, h * (0.42 + 0.12 * i));
    cairo_line_to(cr, w * 0.62, h * (0.42 + 0.12 * i));
  }
  cairo_stroke(cr);
}

// Paid: a white check on green.
void paidCheck(cairo_t* cr, double w, double h) {
  iconDisc(cr, w, h, kGreen);
  stroke(cr, kWhite, 5);
  cairo_move_to(cr, w * 0.28, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.68);
  cairo_line_to(cr, w * 0.72, h * 0.36);
  cairo_stroke(cr);
}

// The unpaid tip: a cream strip with a wallet and a small clock.
void unpaidTip(cairo_t* cr, double w, double h) {
  roundedRect(cr, 0, 0, w, h, 6);
  colour(cr, kCream);
  cairo_fill(cr);
  colour(cr, kOrange);
  roundedRect(cr, h * 0.3, h * 0.25, h * 0.7, h * 0.5, 4);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_arc(cr, h * 0.85, h * 0.5, h * 0.07, 0, 2 * kPi);
  cairo_fill(cr);
  stroke(cr, kOrange, 2);
  cairo_arc(cr, h * 1.5, h * 0.5, h * 0.22, 0, 2 * kPi);
  cairo_move_to(cr, h * 1.5, h * 0.36);
  cairo_line_to(cr, h * 1.5, h * 0.5);
  cairo_line_to(cr, h * 1.6, h * 0.58);
  cairo_stroke(cr);
  colour(cr, kOrange, 0.35);
  for (int i = 0; i < 2; ++i) {
    roundedRect(cr, h * 2.1, h * (0.3 + 0.24 * i), w - h * 2.5 - i * w * 0.2, h * 0.14, 3);
    cairo_fill(cr);
  }
}

// The paid tip: a pale strip with a shower's drops falling on a card.
void paidTip(cairo_t* cr, double w, double h) {
  roundedRect(cr, 0, 0, w, h, 6);
  colour(cr, kPale);
  cairo_fill(cr);
  colour(cr, kBlue);
  roundedRect(cr, h * 0.3, h * 0.3, h * 0.8, h * 0.5, 4);
  cairo_fill(cr);
  colour(cr, kWhite);
  drop(cr, h * 0.7, h * 0.6, h * 0.07);
  colour(cr, kDeep);
  for (int i = 0; i < 4; ++i) drop(cr, h * (1.35 + 0.2 * i), h * (0.45 + 0.12 * (i % 2)), 2.5);
  colour(cr, kBlue, 0.35);
  for (int i = 0; i < 2; ++i) {
    roundedRect(cr, h * 2.3, h * (0.3 + 0.24 * i), w - h * 2.7 - i * w * 0.2, h * 0.14, 3);
    cairo_fill(cr);
  }
}

// The report button: a plus and a small card on a yellow pill.
void lossButton(cairo_t* cr, double w, double h, Rgb fill) {
  roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
  colour(cr, fill);
  cairo_fill(cr);
  stroke(cr, kInk, 2);
  const double cy = h / 2, arm = h * 0.2, px = w * 0.32;
  cairo_move_to(cr, px - arm, cy);
  cairo_line_to(cr, px + arm, cy);
  cairo_move_to(cr, px, cy - arm);
  cairo_line_to(cr, px, cy + arm);
  cairo_stroke(cr);
  roundedRect(cr, w * 0.46, h * 0.28, w * 0.28, h * 0.44, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.46, h * 0.42);
  cairo_line_to(cr, w * 0.74, h * 0.42);
  cairo_stroke(cr);
}

void lossButtonNormal(cairo_t* cr, double w, double h) {
  lossButton(cr, w, h, kYellow);
}

void lossButtonPressed(cairo_t* cr, double w, double h) {
  lossButton(cr, w, h, kPressedYellow);
}

// Submitted: an arrow rising from a tray.
void lossSubmitted(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kOrange);
  stroke(cr, kWhite, 1.8);
  cairo_move_to(cr, w * 0.5, h * 0.66);
  cairo_line_to(cr, w * 0.5, h * 0.26);
  cairo_move_to(cr, w * 0.35, h * 0.4);
  cairo_line_to(cr, w * 0.5, h * 0.26);
  cairo_line_to(cr, w * 0.65, h * 0.4);
  cairo_move_to(cr, w * 0.28, h * 0.6);
  cairo_line_to(cr, w * 0.28, h * 0.74);
  cairo_line_to(cr, w * 0.72, h * 0.74);
  cairo_line_to(cr, w * 0.72, h * 0.6);
  cairo_stroke(cr);
}

// Refused: a cross.
void lossFailed(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kLossRed);
  stroke(cr, kWhite, 2.2);
  cairo_move_to(cr, w * 0.33, h * 0.33);
  cairo_line_to(cr, w * 0.67, h * 0.67);
  cairo_move_to(cr, w * 0.67, h * 0.33);
  cairo_line_to(cr, w * 0.33, h * 0.67);
  cairo_stroke(cr);
}

// Done: a tick.
void lossDone(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kLossGreen);
  stroke(cr, kWhite, 2.2);
  cairo_move_to(cr, w * 0.28, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.68);
  cairo_line_to(cr, w * 0.73, h * 0.34);
  cairo_stroke(cr);
}

// The sample ID card: a pale blue card with a header band, bars for the
// name, number and address lines, a portrait in its frame and a red stamp.
void sampleIdCard(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_paint(cr);
  const double x = 4, y = 4, cw = w - 8, ch = h - 8;
  roundedRect(cr, x, y, cw, ch, 10);
  colour(cr, kPale);
  cairo_fill_preserve(cr);
  stroke(cr, kBlue, 1.5);
  cairo_stroke(cr);
  colour(cr, kBlue);
  cairo_rectangle(cr, x + 1, y + ch * 0.1, cw - 2, ch * 0.12);
  cairo_fill(cr);
  // The lines: a caption bar and a value bar per line.
  for (int i = 0; i < 4; ++i) {
    const double ly = y + ch * (0.34 + 0.14 * i);
    colour(cr, kDeep, 0.45);
    roundedRect(cr, x + cw * 0.06, ly, cw * 0.1, ch * 0.06, 2);
    cairo_fill(cr);
    colour(cr, kInk, 0.7);
    roundedRect(cr, x + cw * 0.19, ly, cw * (i == 3 ? 0.24 : 0.38), ch * 0.06, 2);
    cairo_fill(cr);
  }
  // The portrait.
  const double px = x + cw * 0.68, py = y + ch * 0.3, pw = cw * 0.25, ph = ch * 0.6;
  colour(cr, kWhite);
  cairo_rectangle(cr, px, py, pw, ph);
  cairo_fill(cr);
  stroke(cr, kDeep, 1);
  cairo_rectangle(cr, px, py, pw, ph);
  cairo_stroke(cr);
  colour(cr, kDeep, 0.8);
  cairo_arc(cr, px + pw / 2, py + ph * 0.38, pw * 0.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_move_to(cr, px + pw * 0.12, py + ph);
  cairo_curve_to(cr, px + pw * 0.14, py + ph * 0.6, px + pw * 0.86, py + ph * 0.6, px + pw * 0.88,
                 py + ph);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The stamp over the lines' end.
  stroke(cr, kLossRed, 1.5);
  cairo_arc(cr, x + cw * 0.55, y + ch * 0.74, ch * 0.12, 0, 2 * kPi);
  cairo_stroke(cr);
  colour(cr, kLossRed);
  cairo_arc(cr, x + cw * 0.55, y + ch * 0.74, ch * 0.03, 0, 2 * kPi);
  cairo_fill(cr);
}

// The finished stamp: a double green ring round a tick, a little faded
// as a stamp on paper.
void finishedStamp(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  stroke(cr, kLossGreen, 2);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_stroke(cr);
  stroke(cr, kLossGreen, 1);
  cairo_arc(cr, cx, cy, r - 4, 0, 2 * kPi);
  cairo_stroke(cr);
  stroke(cr, kLossGreen, 3.5);
  cairo_move_to(cr, cx - r * 0.42, cy + r * 0.02);
  cairo_line_to(cr, cx - r * 0.1, cy + r * 0.34);
  cairo_line_to(cr, cx + r * 0.46, cy - r * 0.3);
  cairo_stroke(cr);
}

// A thumb up in orange: the fist as a rounded block, the cuff beside it and
// the thumb rising from its top.
void thumbUp(cairo_t* cr, double w, double h) {
  colour(cr, kOrange);
  cairo_rectangle(cr, w * 0.08, h * 0.45, w * 0.18, h * 0.47);
  cairo_fill(cr);
  roundedRect(cr, w * 0.32, h * 0.42, w * 0.58, h * 0.5, w * 0.1);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.34, h * 0.46);
  cairo_line_to(cr, w * 0.5, h * 0.1);
  cairo_curve_to(cr, w * 0.62, h * 0.06, w * 0.7, h * 0.2, w * 0.64, h * 0.46);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

std::vector<Picture> bathCardPictures() {
  return {
      {"bath_img_card", 160, 130, bathCard},
      {"bath_img_ad", 375, 100, hubAd},
      {"bath_icon_query", 48, 48, queryIcon},
      {"bath_icon_recharge", 48, 48, rechargeIcon},
      {"bath_icon_bill", 48, 48, billIcon},
      {"bath_icon_loss", 48, 48, lossIcon},
      {"bath_pay_order", 60, 60, unpaidOrder},
      {"bath_pay_paid", 60, 60, paidCheck},
      {"bath_pay_tip", 345, 48, unpaidTip},
      {"bath_pay_tip_paid", 345, 48, paidTip},
      {"bath_btn_loss_nor", 80, 28, lossButtonNormal},
      {"bath_btn_loss_pre", 80, 28, lossButtonPressed},
      {"bath_icon_loss_submit", 24, 24, lossSubmitted},
      {"bath_icon_loss_fail", 24, 24, lossFailed},
      {"bath_icon_loss_ok", 24, 24, lossDone},
      {"example_image", 300, 190, sampleIdCard},
      {"finished_icon", 50, 50, finishedStamp},
      {"thumb_recharge", 18, 18, thumbUp},
  };
}

}  // namespace artwork
