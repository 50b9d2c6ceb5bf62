// ForumPictures: the demo forum's pictures for talvenor-demo-pictures: six
// post photos (flat campus scenes, 600 x 600 pixels) and four avatars of
// the demo authors (160 x 160).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace demo {

struct ForumPicture {
  std::string name;  // without ".png"
  int width, height;
  std::function<void(cairo_t*, int, int)> draw;
};

std::vector<ForumPicture> forumPictures();

}  // namespace demo
