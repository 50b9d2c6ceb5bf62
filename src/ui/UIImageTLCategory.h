// UIImageTLCategory: the app's image extension, geometry half (the effects
// half is UIImageTLCategoryEffects.h) — reduced upright copies for upload
// and for the image decoder, cropping and stretching. Free functions named
// by the selector's first keyword, receiver first; class-level operations
// drop the receiver.
//
// Ownership: every operation returns a new image (or the receiver itself
// where noted) and never changes its arguments. Thread: any; nothing here
// keeps state, so the decoder calls it from its workers.
//
// "Size" below is the upright picture in points: the stored pixel sides,
// exchanged for the rotated orientation codes (2, 3, 6, 7), over the scale.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"

// The upright picture's size in points (see above).
CGSize uprightSize(const UIImage& image);

// --- class-level operations ---
// An upright copy no larger than `maxSize` (pixels). The box is compared with
// the stored sides and the result is never enlarged. Throws std::logic_error
// "Invalid image orientation" for a code outside 0–7. None when no canvas can
// be made (an oversized target).
std::shared_ptr<UIImage> scaledCopyOfSize(CGSize maxSize, const UIImage& image);
// The photo reduction before upload: upright, shorter stored side at most
// `length` pixels; none for no image.
std::shared_ptr<UIImage> photographImage(CGFloat length, const std::shared_ptr<UIImage>& image);
// The picture called `name` stretched in the phone's older form: the caps
// are `leftCap` and `topCap` points and the one point after them stretches.
// Five in on each side is what the buttons' and fields' backgrounds use.
// None when the picture is missing, so a button keeps its plain ground.
std::shared_ptr<UIImage> stretched(const std::string& name, int leftCap = 5, int topCap = 5);

// Stored pixels inside `rect` (clipped to the bitmap), upright (code 0) at
// scale 1; none for an empty cut.
std::shared_ptr<UIImage> imageCroppedToRect(const UIImage& image, const CGRect& rect);

// The middle strip without the fraction `fraction` of the width on each
// side, at the picture's scale, orientation code up.
std::shared_ptr<UIImage> cropImageSides(const UIImage& image, CGFloat fraction);
