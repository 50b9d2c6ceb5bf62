// UIImage: a picture as premultiplied RGBA pixels with a scale.
//
// The size in points is the pixel size divided by the scale. The orientation
// code (0–7, the phone's UIImageOrientation) is stored with the picture and
// not applied to the pixels; drawing code that cares applies it. A resizable
// image keeps cap insets (in points) that drawing into a larger rect keeps
// unscaled while the middle stretches or tiles.
//
// Immutable once made, shared; any thread (decoders make images on workers).
// Images made from one another share their pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

enum class UIImageOrientation : int {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7,
};

enum class UIImageResizingMode : int { Tile = 0, Stretch = 1 };

class UIImage : public NSObject {
 public:
  // `pixels` are premultiplied RGBA, row after row, 4 bytes a pixel.
  UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, CGFloat scale = 1,
          UIImageOrientation orientation = UIImageOrientation::Up);

  // A picture from resources/, with or without ".png"; the "@2x" file is
  // preferred at scale 2 (the settings' screen scale), the plain one below,
  // and either serves when the other is missing. None when there is no such
  // picture. Pictures are cached by name (and resources folder and scale)
  // for the life of the process.
  static std::shared_ptr<UIImage> imageNamed(const std::string& name);
  // Decodes the pictures `names` into the cache imageNamed reads, as
  // imageNamed would at screen scale `screenScale`, skipping a name cached
  // already or not found: a start decodes the pictures its first screen
  // draws ahead, on a thread of its own. The names come from a file anyone
  // could have written, so a file here is read only when it is a regular
  // one of at most kMostPreloadedBytes, not through a link, and never
  // waited for (a FIFO); imageNamed still finds one refused. Any thread.
  static constexpr std::size_t kMostPreloadedBytes = std::size_t{8} << 20;
  static void preloadNamed(const std::vector<std::string>& names, CGFloat screenScale);
  // Starts decoding each of `names` at the settings' screen scale on the
  // global queue, a job a picture so that the queue's workers share them
  // out, and returns at once: a screen's opening pictures, ahead of it.
  static void preloadNamedAhead(std::span<const char* const> names);
  // Told the name of each imageNamed call made on the main thread, before
  // the picture is looked up (none when null): how a start learns which
  // pictures its first screen draws. Set from the main thread.
  using NamedRequestObserver = void (*)(const std::string& name);
  static void setNamedRequestObserver(NamedRequestObserver observer);
  // PNG, JPEG or GIF bytes (a GIF's first frame); none when the bytes are no
  // picture or the picture is too large (see ImageDecoder). A JPEG's EXIF
  // orientation becomes the image's orientation.
  static std::shared_ptr<UIImage> imageWithData(std::string_view bytes, CGFloat scale = 1);
  // The same pixels with another scale and orientation.
  static std::shared_ptr<UIImage> imageWithImage(const UIImage& image, CGFloat scale,
                                                 UIImageOrientation orientation);

  CGSize size() const;
  CGFloat scale() const { return scale_; }
  UIImageOrientation imageOrientation() const { return orientation_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const std::vector<std::uint8_t>& pixels() const;
  // Makes the drawing copy of the pixels now (once per picture), so that the
  // first draw does no conversion: a worker calls it before handing a
  // picture to the main thread.
  void prepareForDrawing() const;
  // The pixels in the drawing layout, for a screen that takes them as they
  // are: premultiplied native-endian 32-bit words 0xAARRGGBB (the top byte
  // unused when `opaque`), rows of `stride` bytes. A frame's picture has
  // them already; other pictures make their drawing copy once. Valid as long
  // as the picture.
  struct DrawingBytes {
    const std::uint8_t* data;
    int stride;
    bool opaque;
  };
  DrawingBytes drawingBytes() const;
  // The bytes the picture holds: its pixels, and their drawing copy once made.
  std::uint64_t byteCost() const;

  // Resizable images: caps in points that keep their size when drawn larger.
  std::shared_ptr<UIImage> resizableImageWithCapInsets(
      UIEdgeInsets capInsets, UIImageResizingMode mode = UIImageResizingMode::Tile) const;
  // The phone's older form: the caps are `left` and `top`, the middle is the
  // one point after them; 0 stretches the whole width (or height).
  std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth,
                                                            int topCapHeight) const;
  const UIEdgeInsets& capInsets() const { return capInsets_; }
  UIImageResizingMode resizingMode() const { return resizingMode_; }
  bool isResizable() const { return resizable_; }

  // Draw into the current context (UIGraphicsGetCurrentContext), as
  // CGContext::drawImageInRect does; nothing when there is none.
  void drawInRect(const CGRect& rect) const;

  // The pixels, shared by the images made from one another; drawing keeps a
  // copy in the drawing library's layout there, made once on first use.
  struct Storage;

 private:
  struct PrivateTag {
    explicit PrivateTag() = default;
  };

 public:
  // For the class's own factories (the tag cannot be named outside).
  UIImage(PrivateTag, std::shared_ptr<Storage> storage, CGFloat scale,
          UIImageOrientation orientation);

 private:
  friend class CGContext;
  friend class ImageDecoder;

  int pixelWidth_;
  int pixelHeight_;
  std::shared_ptr<Storage> storage_;
  CGFloat scale_;
  UIImageOrientation orientation_;
  UIEdgeInsets capInsets_;
  UIImageResizingMode resizingMode_ = UIImageResizingMode::Stretch;
  bool resizable_ = false;
};

// JPEG bytes at `quality` (0–1; what is transparent comes out white, as
// the picture drawn over white) and PNG bytes (transparency kept); both hold
// the upright picture, its orientation applied to the pixels. Empty when
// encoding fails.
std::string UIImageJPEGRepresentation(const UIImage& image, CGFloat compressionQuality);

namespace platform {

// How the pixels of an image's upright picture (its orientation applied) lie
// in its stored pixels: upright pixel (x, y) is stored pixel
// storedIndex(x, y), counted in pixels from the first.
struct UprightWalk {
  int width = 0;  // of the upright picture, in pixels
  int height = 0;
  std::ptrdiff_t first = 0;
  std::ptrdiff_t stepX = 1;
  std::ptrdiff_t stepY = 0;
  std::ptrdiff_t storedIndex(int x, int y) const { return first + x * stepX + y * stepY; }
};
UprightWalk uprightWalk(const UIImage& image);

// The size of the picture as it stands, in points: a quarter turn swaps
// the stored sides.
CGSize uprightSize(const UIImage& image);

// The upright picture with orientation Up and the same scale: new pixels
// when `image` is turned or mirrored, its own pixels shared when it is not.
std::shared_ptr<UIImage> uprightImage(const UIImage& image);

}  // namespace platform
