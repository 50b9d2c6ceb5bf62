// The chat's input bar: the strip's background, the round buttons of the
// strip (voice, keyboard, face, more; lit orange while pressed), the
// press-to-talk button's two backgrounds, the face panel's delete key and
// the ten buttons of the more panel.
#include <cmath>
#include <string>

#include "Artwork.h"

namespace artwork {

namespace {

// Edge of the press-to-talk box only; the tiles take kLight. The unnamed namespace keeps this grey
// apart from the kRim in ChatCellPictures.cpp, which has another value.
constexpr Rgb kRim{0x99 / 255.0, 0x99 / 255.0, 0x99 / 255.0};
constexpr Rgb kStrip{0xf4 / 255.0, 0xf4 / 255.0, 0xf6 / 255.0};

// A pale strip with a hairline on top: stretched below a 10-point top cap.
void toolbarBackground(cairo_t* cr, double w, double) {
  // Paint covers the whole surface whatever its size, so the height parameter stays unnamed.
  colour(cr, kStrip);
  cairo_paint(cr);
  colour(cr, kLight);
  // Half a point is one pixel on the doubled canvas, and starting at 0 keeps the line on the pixel
  // grid.
  cairo_rectangle(cr, 0, 0, w, 0.5);
  cairo_fill(cr);
}

// Every strip icon sits in a 32-point ring centred in its 36-point box.
template <class Icon>
void stripIcon(cairo_t* cr, double w, double h, Rgb c, Icon icon) {
  // The shift must end before the icon is drawn: the ring needs an origin of (2, 2) and 36 - 4 =
  // 32 points, while the icons take fractions of the full 36-point box.
  cairo_save(cr);
  cairo_translate(cr, 2, 2);
  ring(cr, w - 4, h - 4, c, 1.5);
  cairo_restore(cr);
  // Set after the restore, which would undo it. The icons rely on this colour, width and cap and
  // set none themselves.
  colour(cr, c);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  icon(cr, w, h);
}

void microphoneIcon(cairo_t* cr, double w, double h) {
  // The radius is half the width, so the ends are half circles and the box becomes a capsule.
  roundedRect(cr, w * 0.42, h * 0.24, w * 0.16, h * 0.30, w * 0.08);
  cairo_fill(cr);
  cairo_new_path(cr);
  // Cairo's y axis points down, so 0 to kPi runs through the bottom and makes a cradle. In the
  // square box it ends at 0.46 + 0.15 = 0.61, where the stem starts.
  cairo_arc(cr, w * 0.5, h * 0.46, w * 0.15, 0, kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.5, h * 0.61);
  cairo_line_to(cr, w * 0.5, h * 0.74);
  cairo_move_to(cr, w * 0.40, h * 0.74);
  cairo_line_to(cr, w * 0.60, h * 0.74);
  cairo_stroke(cr);
}

void keyboardIcon(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.24, h * 0.32, w * 0.52, h * 0.36, 2);
  cairo_stroke(cr);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Each rectangle is its own subpath, so the eight keys and the space bar gather unjoined and
      // the one fill below paints them all.
      cairo_rectangle(cr, w * (0.30 + 0.115 * col), h * (0.39 + 0.1 * row), w * 0.06, h * 0.05);
    }
  }
  cairo_rectangle(cr, w * 0.36, h * 0.59, w * 0.28, h * 0.04);
  cairo_fill(cr);
}

void faceIcon(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w * 0.41, h * 0.43, w * 0.035, 0, 2 * kPi);
  // Filling here also clears the path; otherwise the next arc would be joined to this eye by a
  // line.
  cairo_fill(cr);
  cairo_arc(cr, w * 0.59, h * 0.43, w * 0.035, 0, 2 * kPi);
  cairo_fill(cr);
  // From 27 to 153 degrees by way of 90, which is downwards in cairo: a smile.
  cairo_arc(cr, w * 0.5, h * 0.52, w * 0.15, 0.15 * kPi, 0.85 * kPi);
  cairo_stroke(cr);
}

void plusIcon(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.5, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.7);
  cairo_move_to(cr, w * 0.3, h * 0.5);
  cairo_line_to(cr, w * 0.7, h * 0.5);
  cairo_stroke(cr);
}

// The press-to-talk button: a rounded box within 10-point caps.
void recordBackground(cairo_t* cr, double w, double h, Rgb fill) {
  colour(cr, fill);
  // The half-point inset keeps the 1-point outline, centred on the path, wholly inside the box.
  // The corners end 6.5 points in, so the 10-point caps hold them and only straight edges stretch.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  // Keeps the path so that the same box can be outlined.
  cairo_fill_preserve(cr);
  colour(cr, kRim);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A backspace key: a tag pointing left with a cross.
void faceDelete(cairo_t* cr, double w, double h) {
  colour(cr, kGrey);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, w * 0.12, h * 0.5);
  cairo_line_to(cr, w * 0.32, h * 0.22);
  cairo_line_to(cr, w * 0.86, h * 0.22);
  cairo_line_to(cr, w * 0.86, h * 0.78);
  cairo_line_to(cr, w * 0.32, h * 0.78);
  cairo_close_path(cr);
  cairo_stroke(cr);
  // The closed tag has no line ends, so the cap matters only from the cross on.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The cross is centred at 0.585 of the width, the middle of the tag's square part (0.32 to
  // 0.86), not of the whole tag.
  cairo_move_to(cr, w * 0.47, h * 0.37);
  cairo_line_to(cr, w * 0.70, h * 0.63);
  cairo_move_to(cr, w * 0.70, h * 0.37);
  cairo_line_to(cr, w * 0.47, h * 0.63);
  cairo_stroke(cr);
}

// The more panel's buttons: a white tile (grey while pressed) with a grey icon.
template <class Icon>
void moreTile(cairo_t* cr, double w, double h, bool pressed, Icon icon) {
  // A pressed tile has the same colour as its rim, so the rim then vanishes into it.
  colour(cr, pressed ? kLight : kWhite);
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
  cairo_fill_preserve(cr);
  colour(cr, kLight);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The rim's stroke needed its own colour and width, so the icon's pen is set only now. Icons may
  // change it, as handsetIcon does, because nothing is drawn after them here.
  colour(cr, kGrey);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  icon(cr, w, h);
}

void photoIcon(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w * 0.24, h * 0.28, w * 0.52, h * 0.44);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.28, h * 0.66);
  cairo_line_to(cr, w * 0.42, h * 0.48);
  cairo_line_to(cr, w * 0.52, h * 0.58);
  cairo_line_to(cr, w * 0.60, h * 0.50);
  cairo_line_to(cr, w * 0.72, h * 0.66);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.62, h * 0.38, w * 0.04, 0, 2 * kPi);
  cairo_fill(cr);
}

void locationIcon(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.5, h * 0.76);
  cairo_arc_negative(cr, w * 0.5, h * 0.42, w * 0.16, 0.8 * kPi, 0.2 * kPi);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.5, h * 0.42, w * 0.05, 0, 2 * kPi);
  cairo_fill(cr);
}

void cameraIcon(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.22, h * 0.34, w * 0.56, h * 0.38, 3);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.40, h * 0.27, w * 0.2, h * 0.07);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.5, h * 0.53, w * 0.11, 0, 2 * kPi);
  cairo_stroke(cr);
}

void handsetIcon(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.30, h * 0.30);
  cairo_curve_to(cr, w * 0.30, h * 0.55, w * 0.45, h * 0.70, w * 0.70, h * 0.70);
  cairo_stroke(cr);
  // With round caps these short, thick strokes become the two knobs at the ends of the thin curve.
  cairo_set_line_width(cr, 5);
  cairo_move_to(cr, w * 0.28, h * 0.28);
  cairo_line_to(cr, w * 0.36, h * 0.36);
  cairo_move_to(cr, w * 0.64, h * 0.64);
  cairo_line_to(cr, w * 0.72, h * 0.72);
  cairo_stroke(cr);
}

void videoIcon(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.20, h * 0.34, w * 0.40, h * 0.32, 3);
  cairo_stroke(cr);
  // On a 50-point tile the body's edge is at 30 and its 2-point line reaches 31, exactly where
  // this wedge begins.
  cairo_move_to(cr, w * 0.62, h * 0.46);
  cairo_line_to(cr, w * 0.80, h * 0.36);
  cairo_line_to(cr, w * 0.80, h * 0.64);
  cairo_line_to(cr, w * 0.62, h * 0.54);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The lambda outlives this call inside the Picture, so it must hold the colour and icon by value.
template <class Icon>
void addStrip(std::vector<Picture>& out, const std::string& name, Rgb c, Icon icon) {
  out.push_back(
      {name, 36, 36, [c, icon](cairo_t* cr, double w, double h) { stripIcon(cr, w, h, c, icon); }});
}

template <class Icon>
void addTiles(std::vector<Picture>& out, const std::string& name, Icon icon) {
  for (const bool pressed : {false, true}) {
    // "photo" gives chatBar_colorMore_photo, then chatBar_colorMore_photoSelected. The brackets
    // are needed because + binds tighter than ?:.
    out.push_back(
        {"chatBar_colorMore_" + name + (pressed ? "Selected" : ""), 50, 50,
         [pressed, icon](cairo_t* cr, double w, double h) { moreTile(cr, w, h, pressed, icon); }});
  }
}

}  // namespace

// Builds the list without drawing: each entry pairs a name and a size in points with a function to
// be called later. Pictures with extra parameters, such as a colour or pressed state, are wrapped
// in lambdas to fit the draw signature.
std::vector<Picture> chatBarPictures() {
  std::vector<Picture> pictures;
  // Ten points of width are enough, as the strip looks the same all along its length.
  pictures.push_back({"messageToolbarBg", 10, 22, toolbarBackground});
  addStrip(pictures, "chatBar_record", kGrey, microphoneIcon);
  addStrip(pictures, "chatBar_keyboard", kGrey, keyboardIcon);
  addStrip(pictures, "chatBar_face", kGrey, faceIcon);
  addStrip(pictures, "chatBar_faceSelected", kOrange, faceIcon);
  addStrip(pictures, "chatBar_more", kGrey, plusIcon);
  addStrip(pictures, "chatBar_moreSelected", kOrange, plusIcon);
  pictures.push_back({"chatBar_recordBg", 22, 22,
                      [](cairo_t* cr, double w, double h) { recordBackground(cr, w, h, kWhite); }});
  pictures.push_back({"chatBar_recordSelectedBg", 22, 22,
                      [](cairo_t* cr, double w, double h) { recordBackground(cr, w, h, kLight); }});
  pictures.push_back({"faceDelete", 30, 24, faceDelete});
  addTiles(pictures, "photo", photoIcon);
  addTiles(pictures, "location", locationIcon);
  addTiles(pictures, "camera", cameraIcon);
  addTiles(pictures, "audioCall", handsetIcon);
  addTiles(pictures, "videoCall", videoIcon);
  return pictures;
}

}  // namespace artwork
