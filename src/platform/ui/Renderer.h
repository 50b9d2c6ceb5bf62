// platform::Renderer: draws view trees into pictures. The same tree always
// gives the same pixels.
//
// Before drawing it lays the whole tree out (layoutIfNeeded from the root).
// Each view is drawn over its superview: shadow, background (within the
// layer's corner radius), the content of the known kinds (label text, image
// view picture, text field text or placeholder with its caret, text view
// text, activity indicator), the view's own drawRect, its subviews back to
// front, and last the layer's border. A layer that masks to bounds clips the
// content and subviews to its (rounded) bounds; alpha below one fades the
// view and its subviews as one group; the transform turns the view about its
// centre. Hidden views are left out with their subviews.
//
// Ownership: a plain object, one per user (the desktop window, the UI
// driver, the snapshot helper); it keeps two drawing contexts that frames
// take turns with (a picture shares its context's bitmap, no copy), and
// recently laid-out texts, for the next picture. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

class CGContext;
class UIColor;
class UIImage;
class UIView;
class UIWindow;

namespace platform {

class Renderer {
 public:
  // Pixels per point; 0 or less: the screen's scale (the settings' screenScale).
  explicit Renderer(CGFloat scale = 0);
  ~Renderer();
  Renderer(Renderer&&) noexcept;
  Renderer& operator=(Renderer&&) noexcept;

  CGFloat scale() const { return scale_; }

  // The window's bounds as an opaque picture (black where nothing draws, as
  // on the phone), whether or not the window is shown.
  std::shared_ptr<UIImage> renderWindow(UIWindow& window);
  // Several windows, back to front (the application's windows() order),
  // each at its frame on a screen of `screenSize` points; hidden ones are
  // left out. The keyboard, while up, is drawn over them all.
  std::shared_ptr<UIImage> renderScreen(const std::vector<std::shared_ptr<UIWindow>>& windows,
                                        CGSize screenSize);
  // A view alone, its bounds filling the picture, over `background` (null:
  // transparent). Its own transform, position and hidden flag are not applied.
  std::shared_ptr<UIImage> renderView(UIView& view, const UIColor* background = nullptr);
  // Whether the last picture showed something that moves with the clock
  // (a spinning activity indicator), so a host should draw again soon.
  bool lastDrawingAnimates() const { return animates_; }

 private:
  // Draws single views in tests (tests/support).
  friend class RendererTestApi;
  struct Pass;
  struct TextCache;
  // `view` alone, its bounds filling the picture, over `background` (null:
  // none) on a canvas that is `opaque`, and `covered` when what is drawn
  // paints every pixel. Its own transform, position and hidden flag are
  // not applied.
  std::shared_ptr<UIImage> renderAlone(UIView& view, bool opaque, bool covered,
                                       const UIColor* background);
  // A context for the picture, kept from the last one when it fits, and
  // cleared unless what is drawn first will cover it.
  CGContext* canvas(CGSize points, bool opaque, bool covered);
  std::shared_ptr<UIImage> finish(CGContext& context, const Pass& pass);

  CGFloat scale_;
  bool animates_ = false;
  std::unique_ptr<CGContext> canvas_;
  // The canvas before, whose bitmap the last picture may still hold.
  std::unique_ptr<CGContext> spare_;
  bool canvasOpaque_ = false;
  std::unique_ptr<TextCache> texts_;
};

}  // namespace platform
