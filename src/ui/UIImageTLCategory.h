// UIImageTLCategory: the app's image extension, geometry half (the effects
// half is UIImageTLCategoryEffects.h) — reduced upright copies for upload
// and for the image decoder, upright redraws, rotation, resizing, cropping,
// stacking and stretching. Free functions named
// by the selector's first keyword, receiver first; class-level operations
// drop the receiver.
//
// Ownership: every operation returns a new image (or the receiver itself
// where noted) and never changes its arguments. Thread: any; nothing here
// keeps state, so the decoder calls it from its workers. The one exception
// is imageFromWebView, which changes and renders a view: main thread only.
//
// "Size" below is the upright picture in points: the stored pixel sides,
// exchanged for the rotated orientation codes (2, 3, 6, 7), over the scale.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIViewContentMode.h"

class UIWebView;

// The drawing interpolation setting, passed through by the resize operations.
// The drawing layer samples the same way whatever it is, so it is accepted for
// callers' sake and otherwise has no effect yet.
enum class CGInterpolationQuality : int { Default = 0, None = 1, Low = 2, High = 3 };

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
// Images stacked bottom-up in array order on white, the logo at the bottom
// left; none for an empty list.
std::shared_ptr<UIImage> mergeImages(const std::vector<std::shared_ptr<UIImage>>& images,
                                     const std::shared_ptr<UIImage>& logo);
// The same from encoded pictures, each re-encoded as JPEG (0.6) first; bytes
// that are no picture are skipped. None when nothing is left.
std::shared_ptr<UIImage> mergeImagesData(const std::vector<std::string>& data,
                                         const std::shared_ptr<UIImage>& logo);
// `image` stretched to `size` at scale 1 (the phone's receiver plays no part).
std::shared_ptr<UIImage> scaleToSize(const UIImage& image, CGSize size);
// The picture called `name` stretched in the phone's older form: the caps
// are `leftCap` and `topCap` points and the one point after them stretches.
// Five in on each side is what the buttons' and fields' backgrounds use.
// None when the picture is missing, so a button keeps its plain ground.
std::shared_ptr<UIImage> stretched(const std::string& name, int leftCap = 5, int topCap = 5);

// The whole page of `webView` at scale 1: the view made 1024 points wide
// and as tall as its page fits (asked at its present width), rendered, and
// its frame put back. Main thread.
std::shared_ptr<UIImage> imageFromWebView(UIWebView& webView);

// --- operations on an image ---
std::shared_ptr<UIImage> rescaleImageToSize(const UIImage& image, CGSize size);
// `rect` in points, origin top left; the stored bitmap drawn unrotated.
std::shared_ptr<UIImage> cropImageToRect(const UIImage& image, const CGRect& rect);
CGSize calculateNewSizeForCroppingBox(const UIImage& image, CGSize box);
std::shared_ptr<UIImage> cropCenterAndScaleImageToSize(const UIImage& image, CGSize size);
// An upright crop rectangle in the stored bitmap's coordinates.
CGRect convertCropRect(const UIImage& image, const CGRect& rect);
// Stored pixels inside `rect` (clipped to the bitmap), scale 1; the first keeps
// the orientation code, the second is upright (code 0). None for an empty cut.
std::shared_ptr<UIImage> croppedImage(const UIImage& image, const CGRect& rect);
std::shared_ptr<UIImage> imageCroppedToRect(const UIImage& image, const CGRect& rect);
// Fitted and centred on an opaque (W, H) canvas, turned by `orientation`.
std::shared_ptr<UIImage> resizedImage(const UIImage& image, CGSize size,
                                      UIImageOrientation orientation);
// The upright picture stretched to exactly `size` pixels, opaque.
std::shared_ptr<UIImage> resizedImage(const UIImage& image, CGSize size,
                                      CGInterpolationQuality quality);
// Content mode 1 fits, 2 fills; any other throws std::invalid_argument
// "Unsupported content mode: <code>".
std::shared_ptr<UIImage> resizedImageWithContentMode(const UIImage& image, UIViewContentMode mode,
                                                     CGSize bounds, CGInterpolationQuality quality);
// `transform` acts in the canvas's y-up pixel space; `drawTransposed` draws
// into the rectangle with its sides exchanged.
std::shared_ptr<UIImage> resizedImage(const UIImage& image, CGSize size,
                                      const CGAffineTransform& transform, bool drawTransposed,
                                      CGInterpolationQuality quality);
// The upright mapping of the image's code for a y-up canvas of `size`.
CGAffineTransform transformForOrientation(const UIImage& image, CGSize size);
// Upright at scale 1; the receiver itself when it is already code 0.
std::shared_ptr<UIImage> fixOrientation(const UIImage& image);
// Turned clockwise on screen by `degrees` on its bounding box (sides rounded
// to the nearest pixel).
std::shared_ptr<UIImage> rotatedByDegrees(const UIImage& image, CGFloat degrees);
// Fitted into an r × r square; the receiver itself when it already fits.
std::shared_ptr<UIImage> scaleToResolution(const UIImage& image, int resolution);
std::shared_ptr<UIImage> stretchableImageWithLeftWidth(const UIImage& image, CGFloat leftWidth,
                                                       CGFloat topHeight);

// The middle strip without the fraction `fraction` of the width on each
// side, at the picture's scale, orientation code up.
std::shared_ptr<UIImage> cropImageSides(const UIImage& image, CGFloat fraction);
