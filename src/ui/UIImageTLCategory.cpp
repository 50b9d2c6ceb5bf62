#include "ui/UIImageTLCategory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"

namespace {

int codeOf(const UIImage& image) {
  return static_cast<int>(image.imageOrientation());
}

bool isRotatedCode(int code) {
  return code == 2 || code == 3 || code == 6 || code == 7;
}

int pixels(CGFloat v) {
  return static_cast<int>(std::lround(v));
}

// The upright mapping for a y-up canvas of (w, h): mirror first, then turn.
CGAffineTransform uprightTransform(int code, CGFloat w, CGFloat h) {
  CGAffineTransform t;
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
  if (code == 6 || code == 7)
    t = CGAffineTransformScale(CGAffineTransformTranslate(t, h, 0), -1, 1);
  return t;
}

// Quarter turns give exact zeros so that pixels land on pixels.
CGAffineTransform snapped(CGAffineTransform t) {
  for (CGFloat* v : {&t.a, &t.b, &t.c, &t.d, &t.tx, &t.ty}) {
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
  const CGFloat w = context->pixelWidth(), h = context->pixelHeight();
  if (opaque) {
    context->setFillColor(*UIColor::blackColor());
    context->fillRect({{0, 0}, {w, h}});
  }
  context->concatCTM(snapped(uprightTransform(code, w, h)));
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
  if (code < 0 || code > 7) throw std::logic_error("Invalid image orientation");
  const CGFloat W = image.pixelWidth(), H = image.pixelHeight();
  if (W <= 0 || H <= 0) return nullptr;
  CGSize target{W, H};
  if (W > maxSize.width || H > maxSize.height) {
    const CGFloat q = W / H;
    target = q > 1 ? CGSize{maxSize.width, maxSize.width / q}
                   : CGSize{maxSize.height * q, maxSize.height};
  }
  CGSize canvas = target;
  if (isRotatedCode(code)) std::swap(canvas.width, canvas.height);
  return drawUpright(image, canvas, false);
}

std::shared_ptr<UIImage> photographImage(CGFloat length, const std::shared_ptr<UIImage>& image) {
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
  const CGFloat W = image->pixelWidth(), H = image->pixelHeight();
  const CGSize box = W <= H ? CGSize{length, length * H / W} : CGSize{length * W / H, length};
  return scaledCopyOfSize(box, *image);
}

std::shared_ptr<UIImage> stretched(const std::string& name, int leftCap, int topCap) {
  const auto image = UIImage::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidth(leftCap, topCap) : nullptr;
}

namespace {

std::shared_ptr<UIImage> cut(const UIImage& image, const CGRect& rect, UIImageOrientation code) {
  const int x0 = std::max(0, static_cast<int>(std::floor(rect.minX())));
  const int y0 = std::max(0, static_cast<int>(std::floor(rect.minY())));
  const int x1 = std::min(image.pixelWidth(), static_cast<int>(std::ceil(rect.maxX())));
  const int y1 = std::min(image.pixelHeight(), static_cast<int>(std::ceil(rect.maxY())));
  if (x1 <= x0 || y1 <= y0) return nullptr;
  const auto& source = image.pixels();
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * 4);
  for (int y = y0; y < y1; ++y) {
    const auto row =
        source.begin() + (static_cast<std::ptrdiff_t>(y) * image.pixelWidth() + x0) * 4;
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(x1 - x0) * 4);
  }
  return std::make_shared<UIImage>(x1 - x0, y1 - y0, std::move(out), 1, code);
}

}  // namespace

std::shared_ptr<UIImage> imageCroppedToRect(const UIImage& image, const CGRect& rect) {
  return cut(image, rect, UIImageOrientation::Up);
}

std::shared_ptr<UIImage> cropImageSides(const UIImage& image, CGFloat fraction) {
  // The cut is in stored pixels, not points, and the strip keeps the
  // picture's scale: a scale-2 picture keeps its middle at its own size.
  const CGFloat w = image.pixelWidth(), h = image.pixelHeight();
  auto strip = imageCroppedToRect(image, {{w * fraction, 0}, {w * (1 - 2 * fraction), h}});
  return strip ? UIImage::imageWithImage(*strip, image.scale(), UIImageOrientation::Up) : nullptr;
}
