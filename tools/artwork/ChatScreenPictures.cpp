// The chat screen's pictures: the three round buttons of its picture pop-up
// (album, camera, location; lit orange while pressed) and the two buttons of
// the platform bar it keeps hidden (delete all, a group's details).
#include <string>
#include <vector>

#include "Artwork.h"

namespace artwork {

namespace {

// A white disc with a light rim (orange while pressed) holding the icon.
template <class Icon>
void popUpButton(cairo_t* cr, double w, double h, bool pressed, Icon icon) {
  dot(cr, w, h, pressed ? kOrange : kWhite);
  cairo_save(cr);
  cairo_translate(cr, 1, 1);
  ring(cr, w - 2, h - 2, pressed ? kOrange : kLight, 1);
  cairo_restore(cr);
  colour(cr, pressed ? kWhite : kGrey);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  icon(cr, w, h);
}

// A framed landscape: a sun and two hills.
void albumIcon(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.27, h * 0.30, w * 0.46, h * 0.40, 3);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.40, h * 0.42, w * 0.045, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.30, h * 0.66);
  cairo_line_to(cr, w * 0.45, h * 0.52);
  cairo_line_to(cr, w * 0.54, h * 0.60);
  cairo_line_to(cr, w * 0.60, h * 0.55);
  cairo_line_to(cr, w * 0.70, h * 0.66);
  cairo_stroke(cr);
}

void cameraIcon(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.25, h * 0.36, w * 0.50, h * 0.34, 4);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.41, h * 0.29, w * 0.18, h * 0.07);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.5, h * 0.53, w * 0.10, 0, 2 * kPi);
  cairo_stroke(cr);
}

// A map pin.
void locationIcon(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.5, h * 0.74);
  cairo_curve_to(cr, w * 0.30, h * 0.52, w * 0.30, h * 0.46, w * 0.30, h * 0.44);
  cairo_arc(cr, w * 0.5, h * 0.44, w * 0.20, kPi, 2 * kPi);
  cairo_curve_to(cr, w * 0.70, h * 0.46, w * 0.70, h * 0.52, w * 0.5, h * 0.74);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_arc(cr, w * 0.5, h * 0.44, w * 0.07, 0, 2 * kPi);
  cairo_fill(cr);
}

// A dustbin in white, for a dark bar.
void deleteIcon(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.28, h * 0.32);
  cairo_line_to(cr, w * 0.72, h * 0.32);
  cairo_move_to(cr, w * 0.43, h * 0.32);
  cairo_line_to(cr, w * 0.45, h * 0.25);
  cairo_line_to(cr, w * 0.55, h * 0.25);
  cairo_line_to(cr, w * 0.57, h * 0.32);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.33, h * 0.36);
  cairo_line_to(cr, w * 0.36, h * 0.76);
  cairo_line_to(cr, w * 0.64, h * 0.76);
  cairo_line_to(cr, w * 0.67, h * 0.36);
  cairo_stroke(cr);
  for (const double x : {0.45, 0.55}) {
    cairo_move_to(cr, w * x, h * 0.44);
    cairo_line_to(cr, w * x, h * 0.68);
  }
  cairo_stroke(cr);
}

// Two heads and shoulders in white.
void groupIcon(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_set_line_width(cr, 2);
  for (const double x : {0.42, 0.58}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, w * x, h * 0.38, h * 0.09, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w * x, h * 0.72, h * 0.17, kPi, 2 * kPi);
    cairo_stroke(cr);
  }
}

}  // namespace

std::vector<Picture> chatScreenPictures() {
  std::vector<Picture> pictures;
  const struct {
    const char* name;
    void (*icon)(cairo_t*, double, double);
  } buttons[] = {
      {"more_photo", albumIcon}, {"more_camera", cameraIcon}, {"more_location", locationIcon}};
  for (const auto& button : buttons) {
    for (const bool pressed : {false, true}) {
      pictures.push_back({std::string(button.name) + (pressed ? "Selected" : ""), 60, 60,
                          [pressed, icon = button.icon](cairo_t* cr, double w, double h) {
                            popUpButton(cr, w, h, pressed, icon);
                          }});
    }
  }
  pictures.push_back({"delete", 44, 44, deleteIcon});
  pictures.push_back({"group_detail", 60, 44, groupIcon});
  return pictures;
}

}  // namespace artwork
