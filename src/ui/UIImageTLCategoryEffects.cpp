/*
 * Produces blurred, tinted, flat-colour and text images, and reads pixels back to find white
 * margins. Both blurs work on a private copy of the pixels, run three box passes between buffers
 * of equal size and wrap the last result as a new image. The frosted effect uses a canvas twice:
 * first to get pixels at the screen's scale, then to lay original, effect and tint over one
 * another. The margin finder samples A, R, G, B bytes through getPixelValue, while the images
 * built here from bytes use R, G, B, A.
 */
#include "ui/UIImageTLCategoryEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace {

namespace px = platform::pixels;

// The single-precision machine epsilon.
constexpr double kEpsilon = 1.1920928955078125e-07;
constexpr double kSqrtTwoPi = 2.5066282746310002;
// The ITU-R BT.709 luma coefficients of red, green and blue.
constexpr std::array<double, 3> kLuma{0.2126, 0.7152, 0.0722};

std::string describe(const UIImage& image) {
  return platform::text::format("<UIImage %dx%d px, scale %@>", image.pixelWidth(),
                                image.pixelHeight(), image.scale());
}

// A transparent canvas of `image`'s size at `scale` with `draw` run in it,
// y flipped so that drawImage puts pictures upright; none for a canvas that
// cannot be made.
template <class Draw>
std::shared_ptr<UIImage> canvas(CGSize size, CGFloat scale, Draw&& draw) {
  UIGraphicsBeginImageContextWithOptions(size, false, scale);
  CGContext* context = UIGraphicsGetCurrentContext();
  std::shared_ptr<UIImage> made;
  if (context) {
    context->saveGState();
    // Together the two steps map y to height - y: on a canvas 10 high, y = 2 lands at 8. The saved
    // state is restored before the image is taken.
    context->translateCTM(0, size.height);
    context->scaleCTM(1, -1);
    draw(*context, CGRect{{0, 0}, size});
    context->restoreGState();
    // The image has to be taken before the context is ended below, which discards it.
    made = UIGraphicsGetImageFromCurrentImageContext();
  }
  UIGraphicsEndImageContext();
  return made;
}

// The saturation matrix in 1/256 fixed point for bytes R, G, B, A.
std::array<std::int16_t, 16> saturationMatrix(CGFloat s) {
  std::array<std::int16_t, 16> m{};
  for (int in = 0; in < 3; ++in) {
    const double c = kLuma[static_cast<std::size_t>(in)];
    for (int out = 0; out < 3; ++out) {
      // Blends between luma and identity: s = 0 gives every output the same luma weights, so a
      // grey, and s = 1 changes nothing. At s = 1.8, red to red is 0.2126 + 0.7874 * 1.8 =
      // 1.62992, stored as 417, and red to green is -0.17008, stored as -44. Before rounding, the
      // weights feeding one output add up to 1, which keeps greys grey.
      const double entry = in == out ? c + (1 - c) * s : c - c * s;
      m[static_cast<std::size_t>(in * 4 + out)] =
          static_cast<std::int16_t>(std::round(entry * 256));
    }
  }
  // 256 stands for 1, so alpha is carried over; the zeros around it keep alpha and colour from
  // mixing.
  m[15] = 256;
  return m;
}

}  // namespace

int blurBoxSize(CGFloat blurRadius, CGFloat scale) {
  const double inputRadius = blurRadius * scale;
  // Radius 10 at scale 2 gives 20 * 3 * 2.5066 / 4 = 37.6, rounded to 38 and then raised to 39. An
  // odd side gives the box a centre pixel, so the blur does not shift the picture; radius 0 ends
  // at 1.
  int d = static_cast<int>(std::floor(inputRadius * 3 * kSqrtTwoPi / 4 + 0.5));
  if (d % 2 == 0) ++d;
  return d;
}

int boxblurBoxSize(CGFloat blur) {
  if (blur < 0 || blur > 1) blur = 0.5;
  // Setting the lowest bit keeps the side odd: 0 gives 1, 0.5 gives 21 and 1 gives 41.
  return static_cast<int>(blur * 40) | 1;
}

std::shared_ptr<UIImage> applyBlurWithRadius(const UIImage& image, CGFloat blurRadius,
                                             const std::shared_ptr<UIColor>& tintColor,
                                             CGFloat saturationDeltaFactor,
                                             const std::shared_ptr<UIImage>& maskImage) {
  const CGSize size = image.size();
  if (size.width < 1 || size.height < 1) {
    platform::log(platform::text::format(
        "*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@", size.width,
        size.height, describe(image)));
    return nullptr;
  }
  if (maskImage && (maskImage->pixelWidth() == 0 || maskImage->pixelHeight() == 0)) {
    platform::log(platform::text::format("*** error: maskImage must be backed by a CGImage: %@",
                                         describe(*maskImage)));
    return nullptr;
  }
  const CGFloat scale = UIScreen::mainScreen()->scale();
  const bool hasBlur = blurRadius > kEpsilon;
  // A factor of 1 means unchanged saturation, so the distance from 1 is what counts.
  const bool hasSaturationChange = std::abs(saturationDeltaFactor - 1) > kEpsilon;

  std::shared_ptr<UIImage> effect;
  // With neither change wanted, effect stays empty and the final canvas holds just the image and
  // the tint; the mask then plays no part.
  if (hasBlur || hasSaturationChange) {
    const auto source =
        canvas(size, scale, [&](CGContext& c, const CGRect& r) { c.drawImage(r, image); });
    if (!source) return nullptr;
    const int w = source->pixelWidth(), h = source->pixelHeight();
    auto first = px::allocate(source->pixels().size());
    auto second = px::allocate(source->pixels().size());
    if (!first || !second) return nullptr;
    std::copy(source->pixels().begin(), source->pixels().end(), first->begin());
    // `in` holds the latest result.
    std::vector<std::uint8_t>* in = &*first;
    std::vector<std::uint8_t>* out = &*second;
    // The buffers swap roles after each step, because a step reads one and writes the other. After
    // three passes the result is in second, and a saturation change moves it back to first;
    // following `in` avoids having to know which.
    if (hasBlur) {
      const int d = blurBoxSize(blurRadius, scale);
      for (int pass = 0; pass < 3; ++pass) {
        px::boxConvolve({*in, w, h}, {*out, w, h}, d);
        std::swap(in, out);
      }
    }
    if (hasSaturationChange) {
      // The divisor 256 undoes the fixed-point scale of saturationMatrix; the two must change
      // together.
      px::matrixMultiply({*in, w, h}, {*out, w, h}, saturationMatrix(saturationDeltaFactor), 256);
      std::swap(in, out);
    }
    effect = std::make_shared<UIImage>(w, h, std::move(*in), scale);
  }

  return canvas(size, scale, [&](CGContext& c, const CGRect& r) {
    // The untouched image goes down first, so it shows wherever the mask holds the effect back.
    c.drawImage(r, image);
    if (effect) {
      // The saved state confines the mask's clip to the effect; without the restore the tint would
      // be clipped as well.
      c.saveGState();
      if (maskImage) c.clipToMask(r, *maskImage);
      c.drawImage(r, *effect);
      c.restoreGState();
    }
    if (tintColor) {
      c.saveGState();
      c.setBlendMode(CGBlendMode::Normal);
      c.setFillColor(*tintColor);
      c.fillRect(r);
      c.restoreGState();
    }
  });
}

std::shared_ptr<UIImage> boxblurImageWithBlur(const UIImage& image, CGFloat blur) {
  // The stored bitmap as stored: the encoder would stand a turned picture up.
  const auto decoded = UIImage::imageWithData(UIImageJPEGRepresentation(
      *UIImage::imageWithImage(image, image.scale(), UIImageOrientation::Up), 1.0));
  if (!decoded) return nullptr;
  const int n = boxblurBoxSize(blur);
  const int w = decoded->pixelWidth(), h = decoded->pixelHeight();
  const std::size_t bytes = decoded->pixels().size();
  auto input = px::allocate(bytes);
  auto middle = px::allocate(bytes);
  auto output = px::allocate(bytes);
  if (!input || !middle || !output) {
    platform::log("No pixelbuffer");
    return nullptr;
  }
  std::copy(decoded->pixels().begin(), decoded->pixels().end(), input->begin());
  const auto pass = [&](const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& to) {
    if (const long error = px::boxConvolve({from, w, h}, {to, w, h}, n); error != px::kNoError) {
      platform::log(platform::text::format("error from convolution %ld", error));
    }
  };
  // The input buffer is a copy, so the second pass can reuse it as its target. The passes must run
  // in this order, since each reads what the one before wrote; a pass that reports an error is
  // logged and the next still runs.
  pass(*input, *middle);
  pass(*middle, *input);
  pass(*input, *output);
  // The fourth byte is ignored: the result is opaque.
  for (std::size_t i = 3; i < output->size(); i += 4) (*output)[i] = 255;
  return std::make_shared<UIImage>(w, h, std::move(*output), 1, UIImageOrientation::Up);
}

std::optional<std::vector<std::uint8_t>> createARGBBitmapContextFromImage(const UIImage& image) {
  return px::argbBytes(image);
}

std::shared_ptr<UIColor> getPixelValue(CGPoint point, std::int32_t width, std::int32_t height,
                                       const std::vector<std::uint8_t>* data) {
  if (!data) return nullptr;
  const double x = std::round(point.x), y = std::round(point.y);
  // Only pixels inside the picture: an x past the row would read the next row.
  if (!(x >= 0 && x < width && y >= 0 && y < height)) return nullptr;
  // In a picture 10 wide, the point (3, 2) starts at byte 4 * (10 * 2 + 3) = 92.
  const std::size_t offset = 4 * (static_cast<std::size_t>(width) * static_cast<std::size_t>(y) +
                                  static_cast<std::size_t>(x));
  if (offset + 4 > data->size()) return nullptr;
  const auto component = [&](std::size_t i) { return (*data)[offset + i] / 255.0; };
  // Alpha is byte 0 in the buffer but the last argument here. The colour bytes are just divided by
  // 255, so premultiplied input stays premultiplied.
  return UIColor::colorWithRed(component(1), component(2), component(3), component(0));
}

std::int32_t clipTheWhiteEage(const UIImage& image) {
  const auto buffer = createARGBBitmapContextFromImage(image);
  if (!buffer) return 0;
  const CGSize size = image.size();
  const auto w = static_cast<std::int32_t>(size.width);
  const auto h = static_cast<std::int32_t>(size.height);
  const CGFloat x = size.width * 0.5;
  // Judges a row by its pixel in the middle column alone. White means exactly 255 in all three
  // colours, and a point without a pixel counts as not white.
  const auto isWhite = [&](int y) {
    const auto colour = getPixelValue({x, static_cast<CGFloat>(y)}, w, h, &*buffer);
    return colour && colour->red() == 1 && colour->green() == 1 && colour->blue() == 1;
  };
  const int height = static_cast<int>(size.height);
  const int m = height / 3;
  // The scan below starts at row 5 and stays under m, so with m below 6 it would have no row to
  // look at.
  if (m < 6) return 0;
  int top = -1;
  for (int y = 5; y < m; y += 5) {
    if (!isWhite(y)) {
      top = y;
      break;
    }
  }
  if (top < 0) return 0;
  // Scans up through the bottom third. At height 300, with content first met at rows 40 and 259, b
  // is 41, within 5 of top, so the margins count as equal and 259 is returned. With content
  // already at row 299, b is 1 and the result is 40.
  for (int y = static_cast<int>(size.height - 1); y > size.height - m; y -= 5) {
    if (!isWhite(y)) {
      const int b = static_cast<int>(size.height - y);
      return top >= b - 5 && top <= b + 5 ? y : top;
    }
  }
  return top;
}

std::shared_ptr<UIImage> createImageWithColor(const UIColor& color) {
  // Colour is multiplied by alpha before rounding: red 1 at alpha 0.5 is stored as 128, beside an
  // alpha byte of 128.
  const auto premultiplied = [&](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v * color.alpha(), 0.0, 1.0) * 255));
  };
  return std::make_shared<UIImage>(
      1, 1,
      std::vector<std::uint8_t>{
          premultiplied(color.red()), premultiplied(color.green()), premultiplied(color.blue()),
          static_cast<std::uint8_t>(std::lround(std::clamp(color.alpha(), 0.0, 1.0) * 255))},
      1);
}

std::shared_ptr<UIImage> imageFromText(const std::string& text, CGFloat size) {
  UIGraphicsBeginImageContextWithOptions({size, size}, false, UIScreen::mainScreen()->scale());
  CGContext* context = UIGraphicsGetCurrentContext();
  std::shared_ptr<UIImage> made;
  if (context) {
    // Text is drawn without the y flip that canvas() applies for drawImage.
    context->drawText(text, {{0, 0}, {size, size}}, *UIFont::systemFontOfSize(size),
                      *UIColor::blackColor());
    made = UIGraphicsGetImageFromCurrentImageContext();
  }
  UIGraphicsEndImageContext();
  return made;
}

std::shared_ptr<UIImage> imageForOSWithName(const std::string& name) {
  const auto dot = name.find('.');
  // The suffix needs exactly one dot: "icon.png" becomes "icon_7.png", while "icon" and "a.b.png"
  // are looked up as they stand.
  if (dot == std::string::npos || name.find('.', dot + 1) != std::string::npos) {
    return UIImage::imageNamed(name);
  }
  const std::string stem = platform::text::format("%@_7", name.substr(0, dot));
  return UIImage::imageNamed(platform::text::format("%@.%@", stem, name.substr(dot + 1)));
}

std::shared_ptr<UIImage> placeholderForSize(CGSize) {
  return nullptr;
}
