// OrderingPictures: the demo shop's pictures for talvenor-demo-pictures:
// the goods of the goods shop ("goods_…") and the canteen's dishes
// ("dish_…"), flat drawings of 240 x 240 pixels on a light ground.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace demo {

struct OrderingPicture {
  std::string name;  // without ".png"
  std::function<void(cairo_t*, int, int)> draw;
};

std::vector<OrderingPicture> orderingPictures();

}  // namespace demo
