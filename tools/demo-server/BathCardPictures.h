// BathCardPictures: the demo card-loss reports' ID photos for
// talvenor-demo-pictures: a student card lying on a desk, photographed from
// above (a flat drawing, 480 x 320 pixels).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace demo {

struct BathCardPicture {
  std::string name;  // without ".png"
  int width, height;
  std::function<void(cairo_t*, int, int)> draw;
};

std::vector<BathCardPicture> bathCardPictures();

}  // namespace demo
