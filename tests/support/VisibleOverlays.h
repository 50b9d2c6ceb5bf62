// The alerts or action sheets on screen, front last: the overlays of one
// kind among those the alert overlay keeps.
//
// Header only; the main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/AlertOverlayView.h"

template <class Overlay>
std::vector<std::shared_ptr<Overlay>> visibleOverlaysOfType() {
  std::vector<std::shared_ptr<Overlay>> found;
  for (const auto& overlay : platform::AlertOverlayView::visibleOverlaysForTesting()) {
    if (auto typed = std::dynamic_pointer_cast<Overlay>(overlay)) found.push_back(typed);
  }
  return found;
}
