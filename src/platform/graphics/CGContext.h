// CGContext: a drawing context over a bitmap, in the phone's style (the
// CGContext* functions as methods), drawn with cairo.
//
// Two kinds: image contexts, y pointing down with the origin at the top left
// and user units in points (pixels = points × scale), as the phone's views draw; and
// bitmap contexts, y pointing up with the origin at the bottom left and user
// units in pixels, as makeBitmap gives them to ported image code.
// Graphics state (transform, clip, colours, line style, alpha, blend mode) is
// saved and restored as a stack; the current path is not part of it.
//
// Images follow the phone's two conventions: drawImage() is
// CGContextDrawImage (the picture's first row lands at the rect's maxY edge,
// upright in a y-up context, upside down in a y-down one), drawImageInRect()
// is UIImage's drawInRect (upright in y-down space, orientation applied, caps
// of resizable images kept). Text draws upright in y-down space.
//
// Antialiasing and font options are fixed, so the same drawing gives the same
// pixels on every machine.
//
// Owned by one user (std::unique_ptr); used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIViewContentMode.h"

class NSAttributedString;
class UIColor;
class UIFont;
class UIImage;

enum class CGLineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class CGLineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

enum class CGBlendMode : int {
  Normal = 0,
  Multiply = 1,
  Screen = 2,
  Overlay = 3,
  Darken = 4,
  Lighten = 5,
  ColorDodge = 6,
  ColorBurn = 7,
  SoftLight = 8,
  HardLight = 9,
  Difference = 10,
  Exclusion = 11,
  Hue = 12,
  Saturation = 13,
  Color = 14,
  Luminosity = 15,
  Clear = 16,
  Copy = 17,
  SourceIn = 18,
  SourceOut = 19,
  SourceAtop = 20,
  DestinationOver = 21,
  DestinationIn = 22,
  DestinationOut = 23,
  DestinationAtop = 24,
  XOR = 25,
  PlusDarker = 26,
  PlusLighter = 27,
};

class CGContext {
 public:
  // A y-down context of the given pixels; user units are points (1/scale px).
  // An opaque context starts black and its images have no transparency;
  // otherwise it starts transparent.
  static std::unique_ptr<CGContext> makeForImage(int pixelWidth, int pixelHeight, CGFloat scale,
                                                 bool opaque = false);
  // A y-up context, origin at the bottom left, user units are pixels.
  static std::unique_ptr<CGContext> makeBitmap(int pixelWidth, int pixelHeight);

  ~CGContext();
  CGContext(const CGContext&) = delete;
  CGContext& operator=(const CGContext&) = delete;

  int pixelWidth() const;
  int pixelHeight() const;
  CGFloat scale() const;
  bool isYUp() const;

  // The picture so far, with the context's scale. It shares the context's
  // bitmap, so handing a frame over costs no copy; drawing into the context
  // again while the picture lives first moves the drawing to a copy of its
  // own, and the picture keeps what it showed. (Made inside a saved or
  // clipped state, the picture is a copy at once.)
  std::shared_ptr<UIImage> makeImage();
  // Whether a picture made by makeImage() still holds the bitmap, so that
  // drawing again would first copy it.
  bool sharesPixels() const;
  // The same picture made of the context's own bitmap, which it takes
  // over. The context is spent by it: it may only be destroyed afterwards
  // (a second takeImage gives null).
  std::shared_ptr<UIImage> takeImage();

  // ---- graphics state
  void saveGState();
  void restoreGState();
  void translateCTM(CGFloat tx, CGFloat ty);
  void scaleCTM(CGFloat sx, CGFloat sy);
  void concatCTM(const CGAffineTransform& transform);
  // User space to the context's own base space (points, or y-up pixels).
  CGAffineTransform getCTM() const;
  void setFillColor(const UIColor& color);
  void setStrokeColor(const UIColor& color);
  void setLineWidth(CGFloat width);
  void setLineCap(CGLineCap cap);
  void setLineJoin(CGLineJoin join);
  void setAlpha(CGFloat alpha);
  void setBlendMode(CGBlendMode mode);
  void setShouldAntialias(bool antialias);

  // ---- clipping (narrows until the state is restored)
  void clipToRect(const CGRect& rect);
  // The current path becomes the clip (and is consumed).
  void clip();
  // Drawing is kept where `mask`'s alpha is, the mask placed as drawImage()
  // places a picture. The masked drawing lands when the state that was
  // current at this call is restored (or when an image is taken).
  void clipToMask(const CGRect& rect, const UIImage& mask);

  // ---- paths
  void beginPath();
  void moveToPoint(CGFloat x, CGFloat y);
  void addLineToPoint(CGFloat x, CGFloat y);
  void addRect(const CGRect& rect);
  void addRoundedRect(const CGRect& rect, CGFloat cornerRadius);
  void addEllipseInRect(const CGRect& rect);
  // CGContextAddArcToPoint: a line from the current point towards (x1, y1),
  // then an arc of `radius` tangent to the lines current point → (x1, y1)
  // and (x1, y1) → (x2, y2). Without a current point it starts at (x1, y1);
  // when the three points lie on one line (or the radius is 0) it is a
  // line to (x1, y1).
  void addArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
  void closePath();
  void fillPath();
  void strokePath();
  // Under a transform that keeps the axes, with no clip but a rectangle on
  // whole pixels, an opaque colour drawn normally is laid down from the
  // coverage cairo gives the edges' places within their pixels: the same
  // pixels its fill of the path gives.
  void fillRect(const CGRect& rect);
  // addRoundedRect's shape filled with the fill colour, the current path
  // left alone. Views draw the same few rounded backgrounds over and over:
  // under a transform that keeps the axes, with no clip but a rectangle
  // on whole pixels, an opaque colour drawn normally lays down the
  // coverage this thread's rasteriser gave the same shape before (at the
  // same size, radius and place within a pixel), the same pixels a fill
  // of the path gives.
  void fillRoundedRect(const CGRect& rect, CGFloat cornerRadius);
  // Without a radius, it is fillRect.
  // The same, where the pixels within `paintedOver` (device pixels, whole
  // rectangles that may overlap) are painted over whole by opaque fills
  // that follow: laid down here, the fill leaves them as they are (the
  // picture is the same); filled by cairo, it fills them too.
  void fillRoundedRect(const CGRect& rect, CGFloat cornerRadius,
                       std::span<const CGRect> paintedOver);
  void fillEllipseInRect(const CGRect& rect);
  // Makes the rect transparent, whatever the blend mode.
  void clearRect(const CGRect& rect);

  // ---- gradients
  // CGContextDrawLinearGradient: `colors` spread evenly from `start` (the
  // first) to `end` (the last), over the whole clip. `extended` carries the
  // end colours on before the start and after the end; otherwise nothing is
  // drawn beyond them. No colours draw nothing; one is a flat colour.
  void drawLinearGradient(const std::vector<std::shared_ptr<UIColor>>& colors, CGPoint start,
                          CGPoint end, bool extended);

  // ---- images
  void drawImage(const CGRect& rect, const UIImage& image);
  // A picture scaled onto whole device pixels (under a transform that
  // keeps the axes) is drawn from this thread's kept copy at that size,
  // made the first time: the same pixels, without filtering it again.
  void drawImageInRect(const UIImage& image, const CGRect& rect);
  // The image placed in `bounds` by `mode`; not clipped to `bounds`.
  void drawImageInRect(const UIImage& image, const CGRect& bounds, UIViewContentMode mode);

  // ---- text, in y-down space from the rect's top; lines that do not fit the
  // rect's height are left out (at least one is drawn).
  void drawText(std::string_view text, const CGRect& rect, const UIFont& font, const UIColor& color,
                NSTextAlignment alignment = NSTextAlignment::Left,
                NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping, int numberOfLines = 0);
  // Runs without a font or colour use `font` and `color`.
  void drawAttributedText(const NSAttributedString& text, const CGRect& rect, const UIFont& font,
                          const UIColor& color, NSTextAlignment alignment = NSTextAlignment::Left,
                          NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping,
                          int numberOfLines = 0);
  // A layout made on this thread, its top left at `origin`.
  void drawTextLayout(const platform::TextLayout& layout, CGPoint origin, const UIColor& color);

  // The kept rounded-rect coverages of this thread: how many shapes are
  // kept, and how many fills laid one down instead of rasterising. Tests
  // read them; emptying them also forgets the shapes seen.
  struct RoundedRectCoverageStats {
    std::size_t kept;
    std::size_t reused;
  };
  static RoundedRectCoverageStats roundedRectCoverageStatsForTesting();
  static void forgetRoundedRectCoveragesForTesting();
  // How many plain rectangles this thread laid down without cairo's fill.
  static std::size_t rectanglesLaidForTesting();
  // This thread's kept copies of pictures drawn scaled (drawImageInRect
  // onto whole device pixels): how many draws took one; emptying them;
  // drawing without them (to compare).
  static std::size_t scaledImageCopiesReusedForTesting();
  static void forgetScaledImageCopiesForTesting();
  static void keepScaledImageCopiesForTesting(bool keep);

  // Defined inside the graphics folder only.
  struct Impl;

 private:
  explicit CGContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
