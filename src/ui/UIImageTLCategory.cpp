/*
 * Redraws, resizes, crops, turns and stacks pictures. Most operations work out a target size, make
 * a canvas, set a transform, draw the picture and return the canvas as a new image, or none when
 * the canvas cannot be made. The crops built on cut skip the canvas and copy stored pixels row by
 * row. Orientation codes are handled by a few shared helpers: isRotatedCode tells when the sides
 * swap, uprightTransform gives the matching turn and mirror, and snapped cleans its rounding.
 * Sizes come either in stored pixels or in upright points, so check which one a method reads
 * before combining it with another.
 */
#include "ui/UIImageTLCategory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWebView.h"

namespace {

int codeOf(const UIImage& image) {
  return static_cast<int>(image.imageOrientation());
}

// Codes 4 to 7 carry an added mirror, which leaves the sides as they are, so 6 and 7 swap width
// and height just as 2 and 3 do.
bool isRotatedCode(int code) {
  return code == 2 || code == 3 || code == 6 || code == 7;
}

// Rounds to the nearest whole pixel, halves away from zero: 99.5 becomes 100 and 99.4 becomes 99.
int pixels(CGFloat v) {
  return static_cast<int>(std::lround(v));
}

// Hands back the same object, not a copy. The image must already be owned by a shared_ptr,
// otherwise shared_from_this throws std::bad_weak_ptr. The const is cast away only to match the
// return type.
std::shared_ptr<UIImage> self(const UIImage& image) {
  return std::const_pointer_cast<UIImage>(
      std::static_pointer_cast<const UIImage>(image.shared_from_this()));
}

// The upright mapping for a y-up canvas of (w, h): mirror first, then turn.
CGAffineTransform uprightTransform(int code, CGFloat w, CGFloat h) {
  CGAffineTransform t;
  // Each turn is paired with the shift that brings the picture back onto the canvas. For code 2 a
  // stored point (x, y) lands on (w - y, x), and for code 3 on (y, h - x).
  switch (code) {
    case 1:
    case 5:
      t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(w, h), std::numbers::pi);
      break;
    case 2:
    case 6:
      t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(w, 0), std::numbers::pi / 2);
      break;
    case 3:
    case 7:
      t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(0, h), -std::numbers::pi / 2);
      break;
    default:
      break;
  }
  if (code == 4 || code == 5)
    t = CGAffineTransformScale(CGAffineTransformTranslate(t, w, 0), -1, 1);
  // The mirror runs across the stored picture's width, which for a quarter-turned code is the
  // canvas height, hence h here and w above.
  if (code == 6 || code == 7)
    t = CGAffineTransformScale(CGAffineTransformTranslate(t, h, 0), -1, 1);
  return t;
}

// Quarter turns give exact zeros so that pixels land on pixels.
CGAffineTransform snapped(CGAffineTransform t) {
  for (CGFloat* v : {&t.a, &t.b, &t.c, &t.d, &t.tx, &t.ty}) {
    // Sines and cosines of a rounded pi come out as tiny numbers where 0 is meant. The tolerance
    // catches only those; a real fraction such as 10.5 stays.
    const CGFloat r = std::round(*v);
    if (std::abs(*v - r) < 1e-9) *v = r;
  }
  return t;
}

// The stored bitmap drawn upright into a y-up canvas of `canvas` pixels,
// transparent or black behind it.
std::shared_ptr<UIImage> drawUpright(const UIImage& image, CGSize canvas, bool opaque) {
  const int code = codeOf(image);
  auto context = CGContext::makeBitmap(pixels(canvas.width), pixels(canvas.height));
  if (!context) return nullptr;
  // Taken from the canvas and not from the argument, so the transform and the rectangle use the
  // rounded sides and fill it edge to edge.
  const CGFloat w = context->pixelWidth(), h = context->pixelHeight();
  if (opaque) {
    context->setFillColor(*UIColor::blackColor());
    context->fillRect({{0, 0}, {w, h}});
  }
  context->concatCTM(snapped(uprightTransform(code, w, h)));
  // The rectangle is given before the turn. A stored 400 x 300 picture with code 2 goes on a 300 x
  // 400 canvas: it is drawn as 400 x 300 and the transform turns it to cover the canvas.
  const CGRect rect = isRotatedCode(code) ? CGRect{{0, 0}, {h, w}} : CGRect{{0, 0}, {w, h}};
  context->drawImage(rect, image);
  return context->makeImage();
}

}  // namespace

CGSize uprightSize(const UIImage& image) {
  CGSize s = image.size();
  if (isRotatedCode(codeOf(image))) std::swap(s.width, s.height);
  return s;
}

std::shared_ptr<UIImage> scaledCopyOfSize(CGSize maxSize, const UIImage& image) {
  const int code = codeOf(image);
  // Checked first because uprightTransform treats an unknown code as needing no turn and would not
  // report it.
  if (code < 0 || code > 7) throw std::logic_error("Invalid image orientation");
  const CGFloat W = image.pixelWidth(), H = image.pixelHeight();
  if (W <= 0 || H <= 0) return nullptr;
  CGSize target{W, H};
  if (W > maxSize.width || H > maxSize.height) {
    // The longer side takes the box's length and the other follows the ratio: 4000 x 3000 in a
    // 1000 x 1000 box gives q 1.33 and a target of 1000 x 750. A picture inside the box keeps its
    // stored size.
    const CGFloat q = W / H;
    target = q > 1 ? CGSize{maxSize.width, maxSize.width / q}
                   : CGSize{maxSize.height * q, maxSize.height};
  }
  CGSize canvas = target;
  // The target was measured on the stored sides, so the upright canvas needs them exchanged: 1000
  // x 750 becomes 750 x 1000 for code 2.
  if (isRotatedCode(code)) std::swap(canvas.width, canvas.height);
  return drawUpright(image, canvas, false);
}

std::shared_ptr<UIImage> photographImage(CGFloat length, const std::shared_ptr<UIImage>& image) {
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
  const CGFloat W = image->pixelWidth(), H = image->pixelHeight();
  // Gives the box the picture's own proportions, so scaledCopyOfSize meets both sides at once.
  // With length 600, a 4000 x 3000 picture gets a box of 800 x 600, and a smaller picture is left
  // unenlarged.
  const CGSize box = W <= H ? CGSize{length, length * H / W} : CGSize{length * W / H, length};
  return scaledCopyOfSize(box, *image);
}

std::shared_ptr<UIImage> mergeImages(const std::vector<std::shared_ptr<UIImage>>& images,
                                     const std::shared_ptr<UIImage>& logo) {
  if (images.empty()) return nullptr;
  // Summed wide so that many tall pictures cannot wrap; the canvas refuses
  // what it cannot hold.
  std::int64_t width = 0, height = 0;
  // The canvas is as wide as the widest picture and as tall as all together: 300 x 200 and 200 x
  // 100 make 300 x 300. Missing entries are skipped here and in the drawing loop alike, which
  // keeps the height and the offsets in step.
  for (const auto& image : images) {
    if (!image) continue;
    width = std::max<std::int64_t>(width, image->pixelWidth());
    height += image->pixelHeight();
  }
  // Guards the narrowing to int below. Only the height needs an upper limit, as the width is the
  // largest of several int values.
  if (width <= 0 || height <= 0 || height > INT32_MAX) return nullptr;
  auto context = CGContext::makeBitmap(static_cast<int>(width), static_cast<int>(height));
  if (!context) return nullptr;
  context->setFillColor(*UIColor::whiteColor());
  context->fillRect({{0, 0}, {static_cast<CGFloat>(width), static_cast<CGFloat>(height)}});
  CGFloat y = 0;
  for (const auto& image : images) {
    if (!image) continue;
    const CGFloat w = image->pixelWidth(), h = image->pixelHeight();
    context->drawImage({{0, y}, {w, h}}, *image);
    y += h;
  }
  // Drawn last so that it lies over the pictures. It played no part in the canvas size, so
  // whatever exceeds the canvas is cut off.
  if (logo) {
    context->drawImage(
        {{0, 0},
         {static_cast<CGFloat>(logo->pixelWidth()), static_cast<CGFloat>(logo->pixelHeight())}},
        *logo);
  }
  return context->makeImage();
}

std::shared_ptr<UIImage> mergeImagesData(const std::vector<std::string>& data,
                                         const std::shared_ptr<UIImage>& logo) {
  std::vector<std::shared_ptr<UIImage>> images;
  for (const auto& bytes : data) {
    auto decoded = UIImage::imageWithData(bytes);
    if (!decoded) continue;
    // The re-encoded bytes are decoded again, so the merged picture carries the JPEG loss. Either
    // decoding may fail, and that entry is then dropped.
    auto again = UIImage::imageWithData(UIImageJPEGRepresentation(*decoded, 0.6));
    if (again) images.push_back(std::move(again));
  }
  return mergeImages(images, logo);
}

std::shared_ptr<UIImage> scaleToSize(const UIImage& image, CGSize size) {
  return rescaleImageToSize(image, size);
}

std::shared_ptr<UIImage> stretched(const std::string& name, int leftCap, int topCap) {
  const auto image = UIImage::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidth(leftCap, topCap) : nullptr;
}

// Stretches without keeping proportions; callers that want them work out `size` first. Only the
// canvas is rounded: at width 100.4 it has 100 pixels while the picture is drawn 100.4 wide.
std::shared_ptr<UIImage> rescaleImageToSize(const UIImage& image, CGSize size) {
  auto context = CGContext::makeForImage(pixels(size.width), pixels(size.height), 1);
  if (!context) return nullptr;
  context->drawImageInRect(image, {{0, 0}, size});
  return context->makeImage();
}

std::shared_ptr<UIImage> cropImageToRect(const UIImage& image, const CGRect& rect) {
  auto context = CGContext::makeBitmap(pixels(rect.width()), pixels(rect.height()));
  if (!context) return nullptr;
  const CGSize s = uprightSize(image);
  // Example: for a 100 x 80 picture and a rectangle at (10, 20) of 50 x 30, the origin is (-10, 30
  // + 20 - 80) = (-10, -30). The picture's top edge then lies at 50, which is 20 above the
  // canvas's top.
  const CGFloat canvasHeight = context->pixelHeight();
  // Top-left (-x, -y) in y-down terms, turned into the canvas's y-up space.
  context->drawImage({{-rect.minX(), canvasHeight + rect.minY() - s.height}, s}, image);
  return context->makeImage();
}

// A portrait picture takes the box's width, any other the box's height, and the second side
// follows the proportions: 200 x 100 for a 50 x 50 box gives 100 x 50. It divides by a side, so
// the picture must not be empty.
CGSize calculateNewSizeForCroppingBox(const UIImage& image, CGSize box) {
  const CGSize s = uprightSize(image);
  if (s.width < s.height) return {box.width, box.width * s.height / s.width};
  return {box.height * s.width / s.height, box.height};
}

std::shared_ptr<UIImage> cropCenterAndScaleImageToSize(const UIImage& image, CGSize size) {
  // Scales first, then cuts the middle: 200 x 100 to 50 x 50 becomes 100 x 50, cut from x = 25.
  // The rescaled picture has scale 1, so its points and pixels agree.
  const CGSize scaled = calculateNewSizeForCroppingBox(image, size);
  auto rescaled = rescaleImageToSize(image, scaled);
  if (!rescaled) return nullptr;
  return cropImageToRect(
      *rescaled, {{(scaled.width - size.width) * 0.5, (scaled.height - size.height) * 0.5}, size});
}

CGRect convertCropRect(const UIImage& image, const CGRect& rect) {
  const CGSize s = uprightSize(image);
  const CGFloat x = rect.minX(), y = rect.minY(), w = rect.width(), h = rect.height();
  // The low two bits select the turn, so codes 4 to 7 share the cases of 0 to 3. For code 2 and an
  // upright size of 300 x 400, the rectangle (10, 20, 50, 60) becomes (400 - 60 - 20, 10, 60, 50)
  // = (320, 10, 60, 50). The result is in points, while croppedImage reads stored pixels; the two
  // match at scale 1.
  switch (codeOf(image) & 3) {
    case 1:
      return {{s.width - w - x, s.height - h - y}, {w, h}};
    case 2:
      return {{s.height - h - y, x}, {h, w}};
    case 3:
      return {{y, s.width - w - x}, {h, w}};
    default:
      return rect;
  }
}

namespace {

std::shared_ptr<UIImage> cut(const UIImage& image, const CGRect& rect, UIImageOrientation code) {
  // Grows the rectangle outward to whole pixels, then clips it to the bitmap: x from 10.4 to 15.6
  // takes columns 10 to 15, six in all.
  const int x0 = std::max(0, static_cast<int>(std::floor(rect.minX())));
  const int y0 = std::max(0, static_cast<int>(std::floor(rect.minY())));
  const int x1 = std::min(image.pixelWidth(), static_cast<int>(std::ceil(rect.maxX())));
  const int y1 = std::min(image.pixelHeight(), static_cast<int>(std::ceil(rect.maxY())));
  if (x1 <= x0 || y1 <= y0) return nullptr;
  const auto& source = image.pixels();
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * 4);
  for (int y = y0; y < y1; ++y) {
    // Four bytes a pixel and no padding between rows. The cast comes before the multiplication so
    // that the offset of a large picture is not computed in int.
    const auto row =
        source.begin() + (static_cast<std::ptrdiff_t>(y) * image.pixelWidth() + x0) * 4;
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(x1 - x0) * 4);
  }
  return std::make_shared<UIImage>(x1 - x0, y1 - y0, std::move(out), 1, code);
}

}  // namespace

std::shared_ptr<UIImage> croppedImage(const UIImage& image, const CGRect& rect) {
  return cut(image, rect, image.imageOrientation());
}

std::shared_ptr<UIImage> imageCroppedToRect(const UIImage& image, const CGRect& rect) {
  return cut(image, rect, UIImageOrientation::Up);
}

std::shared_ptr<UIImage> resizedImage(const UIImage& image, CGSize size,
                                      UIImageOrientation orientation) {
  const CGSize s = uprightSize(image);
  if (s.width <= 0 || s.height <= 0) return nullptr;
  auto context = CGContext::makeBitmap(pixels(size.width), pixels(size.height));
  if (!context) return nullptr;
  const CGFloat W = size.width, H = size.height;
  context->setFillColor(*UIColor::blackColor());
  context->fillRect({{0, 0}, size});
  // The smaller ratio keeps the whole picture visible, and it may enlarge: 200 x 100 on 100 x 100
  // gives f 0.5, a fitted size of 100 x 50 and a black band of 25 above and below.
  const CGFloat f = std::min(W / s.width, H / s.height);
  const CGSize fitted{s.width * f, s.height * f};
  CGAffineTransform t;
  // The turn comes from the caller's argument; the image's own code counts only in uprightSize.
  switch (static_cast<int>(orientation) & 3) {
    case 1:
      t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(W, H), std::numbers::pi);
      break;
    case 2:
      t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(W, 0), std::numbers::pi / 2);
      break;
    case 3:
      t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(0, H), -std::numbers::pi / 2);
      break;
    default:
      break;
  }
  context->concatCTM(snapped(t));
  context->drawImage({{(W - fitted.width) * 0.5, (H - fitted.height) * 0.5}, fitted}, image);
  return context->makeImage();
}

std::shared_ptr<UIImage> resizedImage(const UIImage& image, CGSize size,
                                      CGInterpolationQuality quality) {
  // The transform and the flag both follow from the image's code and must stay paired: the
  // quarter-turn transforms expect a rectangle with its sides exchanged.
  return resizedImage(image, size, transformForOrientation(image, size),
                      isRotatedCode(codeOf(image)), quality);
}

std::shared_ptr<UIImage> resizedImageWithContentMode(const UIImage& image, UIViewContentMode mode,
                                                     CGSize bounds,
                                                     CGInterpolationQuality quality) {
  const CGSize s = uprightSize(image);
  // For 200 x 100 in bounds of 100 x 100 the ratios are 0.5 and 1. Fitting gives 100 x 50; filling
  // gives 200 x 100, which overhangs the bounds because nothing is cropped here.
  const CGFloat hr = bounds.width / s.width, vr = bounds.height / s.height;
  CGFloat ratio = 0;
  if (mode == UIViewContentMode::ScaleAspectFit) {
    ratio = std::min(hr, vr);
  } else if (mode == UIViewContentMode::ScaleAspectFill) {
    ratio = std::max(hr, vr);
  } else {
    throw std::invalid_argument("Unsupported content mode: " +
                                std::to_string(static_cast<int>(mode)));
  }
  return resizedImage(image, CGSize{s.width * ratio, s.height * ratio}, quality);
}

std::shared_ptr<UIImage> resizedImage(const UIImage& image, CGSize size,
                                      const CGAffineTransform& transform, bool drawTransposed,
                                      CGInterpolationQuality /*quality*/) {
  // Rounds up so that a fractional size is fully covered: 100.2 becomes 101. The small subtraction
  // keeps a rounding error such as 100.00000000001 from adding a pixel.
  const int w = static_cast<int>(std::ceil(size.width - 1e-9));
  const int h = static_cast<int>(std::ceil(size.height - 1e-9));
  auto context = CGContext::makeBitmap(w, h);
  if (!context) return nullptr;
  const CGFloat cw = w, ch = h;
  // No alpha in this canvas: what shows through comes out black and opaque.
  context->setFillColor(*UIColor::blackColor());
  context->fillRect({{0, 0}, {cw, ch}});
  context->concatCTM(snapped(transform));
  context->drawImage(drawTransposed ? CGRect{{0, 0}, {ch, cw}} : CGRect{{0, 0}, {cw, ch}}, image);
  return context->makeImage();
}

// `size` is the upright canvas's size, with the sides already exchanged for a rotated code, not
// the stored one.
CGAffineTransform transformForOrientation(const UIImage& image, CGSize size) {
  return uprightTransform(codeOf(image), size.width, size.height);
}

std::shared_ptr<UIImage> fixOrientation(const UIImage& image) {
  if (codeOf(image) == 0) return self(image);
  // The canvas is sized in points, so a 400 x 200 bitmap at scale 2 with code 1 comes back as 200
  // x 100 pixels.
  return drawUpright(image, uprightSize(image), false);
}

std::shared_ptr<UIImage> rotatedByDegrees(const UIImage& image, CGFloat degrees) {
  const CGFloat radians = degrees / 180 * std::numbers::pi;
  const CGSize s = uprightSize(image);
  // The box around the turned picture sets the canvas: 200 x 100 turned by 90 degrees needs 100 x
  // 200. The direction of the turn does not change the box's size.
  const CGRect box = CGAffineTransformMakeRotation(radians).apply(CGRect{{0, 0}, s});
  auto context = CGContext::makeBitmap(pixels(box.width()), pixels(box.height()));
  if (!context) return nullptr;
  // Moves the origin to the canvas's centre before the rotation, and the picture is drawn centred
  // on that origin, so it turns about its own middle. Rotating first would turn the shift as well.
  context->translateCTM(context->pixelWidth() * 0.5, context->pixelHeight() * 0.5);
  // Clockwise on screen is a negative angle in y-up space.
  context->concatCTM(CGAffineTransformMakeRotation(-radians));
  context->drawImage({{-s.width * 0.5, -s.height * 0.5}, s}, image);
  return context->makeImage();
}

std::shared_ptr<UIImage> scaleToResolution(const UIImage& image, int resolution) {
  const CGFloat W = image.pixelWidth(), H = image.pixelHeight(), r = resolution;
  if (W <= r && H <= r) return self(image);
  // The longer stored side becomes r: 2000 x 1000 at 500 gives q 2 and 500 x 250.
  const CGFloat q = W / H;
  return rescaleImageToSize(image, q > 1 ? CGSize{r, r / q} : CGSize{r * q, r});
}

std::shared_ptr<UIImage> stretchableImageWithLeftWidth(const UIImage& image, CGFloat leftWidth,
                                                       CGFloat topHeight) {
  // Each value serves two opposite sides, so the right cap equals the left and the bottom cap
  // equals the top.
  return image.resizableImageWithCapInsets({topHeight, leftWidth, topHeight, leftWidth});
}

std::shared_ptr<UIImage> cropImageSides(const UIImage& image, CGFloat fraction) {
  // The cut is in stored pixels, not points, and the strip keeps the
  // picture's scale: a scale-2 picture keeps its middle at its own size.
  const CGFloat w = image.pixelWidth(), h = image.pixelHeight();
  // A 400-pixel width with fraction 0.25 keeps 200 pixels starting at 100. With 0.5 nothing is
  // left of it and the result is none. The cut always has scale 1, so the scale is put back
  // afterwards.
  auto strip = imageCroppedToRect(image, {{w * fraction, 0}, {w * (1 - 2 * fraction), h}});
  return strip ? UIImage::imageWithImage(*strip, image.scale(), UIImageOrientation::Up) : nullptr;
}

std::shared_ptr<UIImage> imageFromWebView(UIWebView& webView) {
  constexpr CGFloat kPageWidth = 1024;
  const CGRect kept = webView.frame();
  // Measured before the frame changes. The screen's bounds are the size offered, and only the
  // height of the answer is used.
  const CGFloat height = webView.sizeThatFits(UIScreen::mainScreen()->bounds().size).height;
  webView.setFrame({kept.origin, {kPageWidth, height}});
  platform::Renderer renderer(1);
  auto image = renderer.renderView(webView);
  // Put back only after rendering, since the picture has to be taken at the widened frame.
  webView.setFrame(kept);
  return image;
}
