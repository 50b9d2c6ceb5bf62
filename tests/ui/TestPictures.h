// Small pictures for the image tests: a flat grey bitmap, and the same as a
// PNG reply of the fake server.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "support/FakeServer.h"

inline std::shared_ptr<UIImage> picture(int w, int h, std::uint8_t grey = 90) {
  return std::make_shared<UIImage>(
      w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, grey));
}

inline FakeServer::Reply png(int w, int h, bool stall = false) {
  FakeServer::Reply r;
  r.body = UIImagePNGRepresentation(*picture(w, h));
  r.contentType = "image/png";
  r.stall = stall;
  return r;
}
