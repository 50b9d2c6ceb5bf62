// UIImageTLCategoryEffects: the app's image extension, effects half — the
// frosted-glass effect (three box blurs approximating a Gaussian, a
// saturation change, an optional mask and tint), a cheaper box blur, solid
// and text images, a white-margin finder with its pixel sampler, and the
// version-specific resource lookup. Free functions named by the selector's
// first keyword, receiver first; class-level operations drop the receiver.
// The geometry half is UIImageTLCategory.h.
//
// Every operation takes the receiver as upright (its orientation code is not
// applied) and returns a new image, or none; nothing changes its arguments.
// Effect canvases are at the main screen's scale, premultiplied. A box mean
// is rounded half up (platform::pixels::boxConvolve).
//
// Ownership: the caller owns what comes back. Thread: main (the canvases
// read the main screen's scale); nothing here keeps state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

class UIColor;
class UIImage;

// --- operations on an image ---
// The frosted-glass effect; none (with a log line) for an image under one
// point on a side or an empty mask.
std::shared_ptr<UIImage> applyBlurWithRadius(const UIImage& image, CGFloat blurRadius,
                                             const std::shared_ptr<UIColor>& tintColor,
                                             CGFloat saturationDeltaFactor,
                                             const std::shared_ptr<UIImage>& maskImage);
// An opaque blur of the picture as a JPEG round trip gives it, at scale 1,
// orientation up. `blur` runs 0–1 (out of range counts as 0.5). None when a
// buffer cannot be allocated ("No pixelbuffer") or the picture cannot be
// re-encoded.
std::shared_ptr<UIImage> boxblurImageWithBlur(const UIImage& image, CGFloat blur);
// The row at the edge of the picture's white top and bottom margins, or 0.
std::int32_t clipTheWhiteEage(const UIImage& image);
// The stored pixels as zero-initialised A, R, G, B bytes, premultiplied,
// pixelWidth × 4 bytes a row; none when the buffer cannot be allocated.
std::optional<std::vector<std::uint8_t>> createARGBBitmapContextFromImage(const UIImage& image);

// --- class-level operations ---
std::shared_ptr<UIImage> createImageWithColor(const UIColor& color);
// `text` in the system font of `size`, black, from the top left of a
// transparent square of side `size`; what does not fit is cut off.
std::shared_ptr<UIImage> imageFromText(const std::string& text, CGFloat size);
// The pixel at `point` (rounded half away from zero) of an A, R, G, B
// buffer `width` pixels wide; none outside width × height or the buffer.
std::shared_ptr<UIColor> getPixelValue(CGPoint point, std::int32_t width, std::int32_t height,
                                       const std::vector<std::uint8_t>* data);
// "name.ext" is looked up as "name_7.ext"; other names unchanged.
std::shared_ptr<UIImage> imageForOSWithName(const std::string& name);
// Always none.
std::shared_ptr<UIImage> placeholderForSize(CGSize size);

// The box sides the two blurs use: the frosted glass's for a radius in
// points at `scale`, and boxblurImageWithBlur's for its amount.
int blurBoxSize(CGFloat blurRadius, CGFloat scale);
int boxblurBoxSize(CGFloat blur);
