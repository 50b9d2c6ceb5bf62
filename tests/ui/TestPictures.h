// Small pictures for the image tests: a flat grey bitmap, the same as a PNG
// reply of the fake server, and a wait for every earlier transfer to end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "support/FakeServer.h"
#include "ui/UIImageViewTLWebCache.h"

inline std::shared_ptr<UIImage> picture(int w, int h, std::uint8_t grey = 90) {
  return std::make_shared<UIImage>(
      w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, grey));
}

inline FakeServer::Reply png(int w, int h, bool stall = false) {
  FakeServer::Reply r;
  r.body = platform::fastPNGBytes(*picture(w, h));
  r.contentType = "image/png";
  r.stall = stall;
  return r;
}

// Loads a probe picture and waits for it: a picture asked for now arrives
// only after every earlier transfer has ended and been decoded. False when
// the probe never came (the wait is a watchdog, not a measure).
inline bool awaitEarlierTransfers(FakeServer& server, const std::string& probeName = "probe.png") {
  server.reply(probeName, png(5, 5));
  auto probe = UIView::make<UIImageView>(CGRect{{0, 0}, {10, 10}});
  setImageWithURL(*probe, server.url("/" + probeName), nullptr, TLWebImageDownloadAlways);
  return platform::RunLoop::main().runUntil([&] { return probe->image() != nullptr; }, 10);
}
