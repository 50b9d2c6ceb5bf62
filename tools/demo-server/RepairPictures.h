// RepairPictures: the demo repairs' photos for talvenor-demo-pictures: a
// dripping pipe, a dark ceiling lamp, a broken door lock and a blocked
// drain (flat drawings, 480 x 480 pixels).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace demo {

struct RepairPicture {
  std::string name;  // without ".png"
  int width, height;
  std::function<void(cairo_t*, int, int)> draw;
};

std::vector<RepairPicture> repairPictures();

}  // namespace demo
