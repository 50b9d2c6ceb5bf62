// Chat rows: the two speech bubbles (own: light green with its arrow on the
// right; received: white with a light rim and its arrow on the left, both
// stretched beyond their caps), the default head, the resend mark, the
// failed-picture placeholder, the video play button, the map preview, the
// voice icon's four frames and still picture for each side, and the back
// chevron of the location view's bar.
#include <string>

#include "Artwork.h"

namespace artwork {

namespace {

constexpr Rgb kOwnBubble{0xa6 / 255.0, 0xe8 / 255.0, 0x60 / 255.0};
constexpr Rgb kOwnRim{0x8c / 255.0, 0xc7 / 255.0, 0x4c / 255.0};
constexpr Rgb kRim{0xd0 / 255.0, 0xd0 / 255.0, 0xd0 / 255.0};
constexpr Rgb kRed{0xe6 / 255.0, 0x3c / 255.0, 0x32 / 255.0};
constexpr Rgb kDark{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0};

// A rounded body from x0 to x1 with a small arrow at (tipX, arrowY).
void bubble(cairo_t* cr, double x0, double x1, double h, double tipX, double arrowY, Rgb fill,
            Rgb rim) {
  const double r = 6;
  cairo_new_path(cr);
  roundedRect(cr, x0 + 0.5, 0.5, x1 - x0 - 1, h - 1, r);
  const double base = tipX < x0 ? x0 + 0.5 : x1 - 0.5;
  cairo_move_to(cr, base, arrowY - 5);
  cairo_line_to(cr, tipX, arrowY);
  cairo_line_to(cr, base, arrowY + 5);
  cairo_close_path(cr);
  colour(cr, fill);
  cairo_fill_preserve(cr);
  colour(cr, rim);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Cover the rim where the arrow meets the body.
  colour(cr, fill);
  cairo_rectangle(cr, tipX < x0 ? x0 : x1 - 1.5, arrowY - 4.2, 1.5, 8.4);
  cairo_fill(cr);
}

// A speaker with `arcs` sound arcs (0 to 3), facing right, or left when
// `mirrored`.
void speaker(cairo_t* cr, double w, double h, int arcs, bool mirrored, Rgb c) {
  cairo_save(cr);
  if (mirrored) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  colour(cr, c);
  cairo_move_to(cr, w * 0.16, h * 0.40);
  cairo_line_to(cr, w * 0.28, h * 0.40);
  cairo_line_to(cr, w * 0.42, h * 0.26);
  cairo_line_to(cr, w * 0.42, h * 0.74);
  cairo_line_to(cr, w * 0.28, h * 0.60);
  cairo_line_to(cr, w * 0.16, h * 0.60);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, w * 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < arcs; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.42, h * 0.5, w * (0.14 + 0.14 * i), -kPi / 4, kPi / 4);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void head(cairo_t* cr, double w, double h) {
  colour(cr, {0.86, 0.86, 0.86});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_arc(cr, w / 2, h * 0.38, w * 0.18, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, w / 2, h * 1.02, w * 0.36, kPi, 2 * kPi);
  cairo_fill(cr);
}

void sendFail(cairo_t* cr, double w, double h) {
  dot(cr, w, h, kRed);
  colour(cr, kWhite);
  cairo_set_line_width(cr, w * 0.12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w / 2, h * 0.58);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2, h * 0.76, w * 0.07, 0, 2 * kPi);
  cairo_fill(cr);
}

void downloadFail(cairo_t* cr, double w, double h) {
  colour(cr, {0.92, 0.92, 0.92});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // A picture frame with a mountain and a sun, torn by a diagonal crack.
  colour(cr, kLight);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, w * 0.25, h * 0.3, w * 0.5, h * 0.4);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.27, h * 0.68);
  cairo_line_to(cr, w * 0.42, h * 0.48);
  cairo_line_to(cr, w * 0.52, h * 0.6);
  cairo_line_to(cr, w * 0.6, h * 0.52);
  cairo_line_to(cr, w * 0.73, h * 0.68);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.62, h * 0.4, w * 0.04, 0, 2 * kPi);
  cairo_fill(cr);
  colour(cr, {0.92, 0.92, 0.92});
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, w * 0.55, h * 0.26);
  cairo_line_to(cr, w * 0.48, h * 0.45);
  cairo_line_to(cr, w * 0.55, h * 0.55);
  cairo_line_to(cr, w * 0.47, h * 0.74);
  cairo_stroke(cr);
}

void videoPlay(cairo_t* cr, double w, double h) {
  colour(cr, {0, 0, 0}, 0.45);
  cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * kPi);
  cairo_fill(cr);
  ring(cr, w, h, kWhite, 2);
  colour(cr, kWhite);
  cairo_move_to(cr, w * 0.40, h * 0.30);
  cairo_line_to(cr, w * 0.72, h * 0.50);
  cairo_line_to(cr, w * 0.40, h * 0.70);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void locationPreview(cairo_t* cr, double w, double h) {
  colour(cr, {0.93, 0.92, 0.87});
  roundedRect(cr, 0, 0, w, h, 4);
  cairo_fill(cr);
  // Blocks, two roads and a river.
  colour(cr, {0.78, 0.88, 0.72});
  cairo_rectangle(cr, w * 0.08, h * 0.1, w * 0.3, h * 0.22);
  cairo_fill(cr);
  colour(cr, {0.66, 0.80, 0.93});
  cairo_set_line_width(cr, 5);
  cairo_move_to(cr, w * 0.6, 0);
  cairo_curve_to(cr, w * 0.5, h * 0.3, w * 0.9, h * 0.45, w * 0.8, h);
  cairo_stroke(cr);
  colour(cr, kWhite);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, 0, h * 0.45);
  cairo_line_to(cr, w, h * 0.38);
  cairo_move_to(cr, w * 0.3, 0);
  cairo_line_to(cr, w * 0.42, h);
  cairo_stroke(cr);
  // The pin.
  colour(cr, kRed);
  const double x = w * 0.5, y = h * 0.18, r = w * 0.08;
  cairo_move_to(cr, x, y + r * 3.2);
  cairo_arc(cr, x, y + r, r, kPi * 0.8, kPi * 0.2);
  cairo_close_path(cr);
  cairo_fill(cr);
  colour(cr, kWhite);
  cairo_arc(cr, x, y + r, r * 0.4, 0, 2 * kPi);
  cairo_fill(cr);
  // A dark strip under the white address.
  colour(cr, {0, 0, 0}, 0.5);
  cairo_rectangle(cr, 0, h - 32, w, 32);
  cairo_fill(cr);
}

void backChevron(cairo_t* cr, double w, double h) {
  colour(cr, kDark);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.62, h * 0.2);
  cairo_line_to(cr, w * 0.3, h * 0.5);
  cairo_line_to(cr, w * 0.62, h * 0.8);
  cairo_stroke(cr);
}

}  // namespace

std::vector<Picture> chatCellPictures() {
  std::vector<Picture> pictures = {
      {"chat_sender_bg", 45, 50,
       [](cairo_t* cr, double w, double h) {
         bubble(cr, 0, w - 5, h, w, 17, kOwnBubble, kOwnRim);
       }},
      {"chat_receiver_bg", 50, 50,
       [](cairo_t* cr, double w, double h) { bubble(cr, 5, w, h, 0, 17, kWhite, kRim); }},
      {"chatListCellHead", 40, 40, head},
      {"messageSendFail", 20, 20, sendFail},
      {"imageDownloadFail", 120, 120, downloadFail},
      {"chat_video_play", 50, 50, videoPlay},
      {"chat_location_preview", 95, 95, locationPreview},
      {"back", 22, 22, backChevron},
      {"chat_sender_audio_playing_full", 25, 25,
       [](cairo_t* cr, double w, double h) { speaker(cr, w, h, 3, true, kDark); }},
      {"chat_receiver_audio_playing_full", 25, 25,
       [](cairo_t* cr, double w, double h) { speaker(cr, w, h, 3, false, kGrey); }},
  };
  for (int i = 0; i < 4; ++i) {
    pictures.push_back(
        {"chat_sender_audio_playing_00" + std::to_string(i), 25, 25,
         [i](cairo_t* cr, double w, double h) { speaker(cr, w, h, i, true, kDark); }});
    pictures.push_back(
        {"chat_receiver_audio_playing00" + std::to_string(i), 25, 25,
         [i](cairo_t* cr, double w, double h) { speaker(cr, w, h, i, false, kGrey); }});
  }
  return pictures;
}

}  // namespace artwork
