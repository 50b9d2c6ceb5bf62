// RendererTestApi: draws one view alone, as a test looks at it, with the
// renderer the app draws its windows with.
//
// Ownership: a short-lived value on a test's stack that refers to a
// renderer the test holds. Thread: main.
#pragma once

#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"

namespace platform {

class RendererTestApi {
 public:
  explicit RendererTestApi(Renderer& renderer) : renderer_(renderer) {}
  // A renderer made for the one picture.
  explicit RendererTestApi(Renderer&& renderer) : renderer_(renderer) {}

  // A view alone, its bounds filling the picture, over `background` (null:
  // transparent). Its own transform, position and hidden flag are not applied.
  std::shared_ptr<UIImage> renderView(UIView& view, const UIColor* background = nullptr) {
    const bool opaque = background && background->alpha() >= 1;
    return renderer_.renderAlone(view, opaque, opaque, background);
  }

 private:
  Renderer& renderer_;
};

}  // namespace platform
