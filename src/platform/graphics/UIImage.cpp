/*
 * Holds pictures as shared pixel storage in either of two layouts, RGBA bytes or cairo's 32-bit
 * words. A storage starts with one layout and provides the other on first demand under a once
 * flag, so images on several threads can share it. Named pictures go from file through the decoder
 * into a locked, process-wide cache. Orientation stays a code beside the pixels until uprightWalk
 * turns it into index steps, which the upright copy and the JPEG encoder follow.
 */
#include "platform/graphics/UIImage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageStorage.h"

namespace fs = std::filesystem;

// ---- storage -------------------------------------------------------------

UIImage::Storage::Storage(int w, int h, std::vector<std::uint8_t> rgba)
    : width(w), height(h), rgba_(std::move(rgba)) {}

// Takes pixels already in cairo's layout, in packed rows of width * 4 bytes. Their RGBA form is
// made only when pixels() is asked for it.
UIImage::Storage::Storage(int w, int h, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                          bool opaque)
    : width(w), height(h), cairoBytes_(std::move(bytes)), opaque_(opaque) {}

// The body runs before the members are destroyed, so the surface goes while the bytes it may point
// into still exist.
UIImage::Storage::~Storage() {
  if (surface_) cairo_surface_destroy(surface_);
}

// Storage that began as RGBA returns its vector directly. Otherwise the first caller converts, and
// others arriving meanwhile wait in call_once, so nobody sees a half-filled vector.
const std::vector<std::uint8_t>& UIImage::Storage::pixels() const {
  if (cairoBytes_) {
    std::call_once(rgbaOnce_, [this] {
      rgba_.resize(static_cast<std::size_t>(width) * height * 4);
      platform::image::cairoToRgba(cairoBytes_->data(), width * 4, width, height, opaque_,
                                   rgba_.data());
      // Lets hasSecondCopy learn of the copy without entering call_once; the release here pairs
      // with its acquire load.
      rgbaMade_.store(true, std::memory_order_release);
    });
  }
  return rgba_;
}

// Which flag counts depends on the starting layout. A surface over cairo bytes borrows them and
// adds no pixel copy, so there only the RGBA conversion counts; for RGBA storage it is the surface
// that holds the second copy.
bool UIImage::Storage::hasSecondCopy() const {
  if (cairoBytes_) return rgbaMade_.load(std::memory_order_acquire);
  return made_.load(std::memory_order_acquire);
}

cairo_surface_t* UIImage::Storage::surface() const {
  std::call_once(once_, [this] {
    if (cairoBytes_ && width > 0 && height > 0) {
      // cairo only reads a source surface, so the shared bytes serve as they are.
      surface_ = cairo_image_surface_create_for_data(
          const_cast<unsigned char*>(cairoBytes_->data()),
          opaque_ ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height, width * 4);
    } else {
      // An empty picture still gets a surface with sides of at least 1. Cairo clears new image
      // surfaces, so it stays transparent when the conversion has nothing to copy.
      surface_ =
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
      // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards,
      // so that it does not go on using stale contents.
      cairo_surface_flush(surface_);
      // pixels() waits on rgbaOnce_, not on the once_ held here, so the nested call cannot
      // deadlock.
      const auto& rgba = pixels();
      platform::image::rgbaToCairo(rgba.data(), width, height,
                                   cairo_image_surface_get_data(surface_),
                                   cairo_image_surface_get_stride(surface_));
      cairo_surface_mark_dirty(surface_);
    }
    made_.store(true, std::memory_order_release);
  });
  return surface_;
}

namespace platform::image {

// Cairo keeps native-endian ARGB words; our pixels are R, G, B, A bytes. On a
// little-endian machine each conversion is a byte swap within a word: done a
// word at a time (not a byte at a time) so the compiler can vectorise it.
static_assert(std::endian::native == std::endian::little, "pixel conversion assumes little-endian");

namespace {
// Alpha and green stay in place while the lowest and third bytes change places: 0x80112233 becomes
// 0x80332211. Applied twice it gives the first word back, so both directions use it.
inline std::uint32_t swapRedBlue(std::uint32_t p) {
  return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}
}  // namespace

void rgbaToCairo(const std::uint8_t* rgba, int width, int height, unsigned char* data, int stride) {
  // Cairo returns null data for a surface it could not create.
  if (!data) return;
  for (int y = 0; y < height; ++y) {
    // Cairo's rows are `stride` bytes apart, which can exceed width * 4, while the RGBA rows are
    // packed. The widening casts keep the offsets of large pictures from overflowing int.
    unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    const std::uint8_t* in = rgba + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p;
      // memcpy reads the word without assuming alignment or breaking aliasing rules.
      std::memcpy(&p, in + static_cast<std::ptrdiff_t>(x) * 4, 4);
      p = swapRedBlue(p);
      std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &p, 4);
    }
  }
}

void cairoToRgba(const unsigned char* data, int stride, int width, int height, bool opaque,
                 std::uint8_t* rgba) {
  // The top byte of an RGB24 word is undefined, so opaque pixels have alpha forced to 255. For
  // ARGB32 the OR with 0 keeps the stored alpha.
  const std::uint32_t alpha = opaque ? 0xFF000000u : 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* out = rgba + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p;
      std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      p = swapRedBlue(p) | alpha;
      std::memcpy(out + static_cast<std::ptrdiff_t>(x) * 4, &p, 4);
    }
  }
}

}  // namespace platform::image

// ---- the image -----------------------------------------------------------

namespace {

// size() divides by the scale, so zero, negative, infinite and NaN scales become 1.
CGFloat validScale(CGFloat scale) {
  return scale > 0 && std::isfinite(scale) ? scale : 1;
}

// Makes the buffer fit the stated size, so loops that trust width and height stay inside it: 2 by
// 3 pixels need 24 bytes. Missing bytes become transparent black and extra ones are cut off; a
// negative side counts as 0.
std::vector<std::uint8_t> sized(int width, int height, std::vector<std::uint8_t> pixels) {
  pixels.resize(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4, 0);
  return pixels;
}

}  // namespace

// The storage is built from the clamped sides, which relies on pixelWidth_ and pixelHeight_ being
// declared before storage_.
UIImage::UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, CGFloat scale,
                 UIImageOrientation orientation)
    : pixelWidth_(std::max(0, pixelWidth)),
      pixelHeight_(std::max(0, pixelHeight)),
      storage_(std::make_shared<Storage>(pixelWidth_, pixelHeight_,
                                         sized(pixelWidth_, pixelHeight_, std::move(pixels)))),
      scale_(validScale(scale)),
      orientation_(orientation) {}

// Reads both sides before `storage` is moved from, an order set by the member declarations.
// `storage` must not be null.
UIImage::UIImage(PrivateTag, std::shared_ptr<Storage> storage, CGFloat scale,
                 UIImageOrientation orientation)
    : pixelWidth_(storage->width),
      pixelHeight_(storage->height),
      storage_(std::move(storage)),
      scale_(validScale(scale)),
      orientation_(orientation) {}

// 200 stored pixels at scale 2 are 100 points. The sides are those of the stored pixels, with no
// turn applied; uprightSize swaps them.
CGSize UIImage::size() const {
  return {pixelWidth_ / scale_, pixelHeight_ / scale_};
}

const std::vector<std::uint8_t>& UIImage::pixels() const {
  return storage_->pixels();
}

// The pointer leads into the storage's surface, so it also stays valid while another image sharing
// that storage lives.
UIImage::DrawingBytes UIImage::drawingBytes() const {
  cairo_surface_t* surface = storage_->surface();
  return {cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
          cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24};
}

void UIImage::prepareForDrawing() const {
  storage_->surface();
}

// 100 by 50 pixels cost 20,000 bytes, or 40,000 once the second layout exists. Images that share
// storage each report the full amount, so a sum over them counts it repeatedly.
std::uint64_t UIImage::byteCost() const {
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(pixelWidth_) * pixelHeight_ * 4;
  return storage_->hasSecondCopy() ? 2 * pixelBytes : pixelBytes;
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes, CGFloat scale) {
  ImageDecoder decoder(scale);
  if (!decoder.feed(bytes)) return nullptr;
  return decoder.finish();
}

// Shares the storage without copying pixels. Cap insets and resizing mode are not carried over, so
// the result is not resizable.
std::shared_ptr<UIImage> UIImage::imageWithImage(const UIImage& image, CGFloat scale,
                                                 UIImageOrientation orientation) {
  return std::make_shared<UIImage>(PrivateTag(), image.storage_, scale, orientation);
}

namespace platform {

// For a stored picture 3 wide and 2 high with orientation Right, the result is 2 wide and 3 high,
// starting at index 3, the bottom-left pixel. A step right subtracts 3 and a step down adds 1, so
// the upright rows read 3, 0, then 4, 1, then 5, 2.
UprightWalk uprightWalk(const UIImage& image) {
  const std::ptrdiff_t w = image.pixelWidth(), h = image.pixelHeight();
  const std::ptrdiff_t last = (h - 1) * w;
  // Where the upright picture's top-left pixel is stored, and the steps in
  // the stored pixels that one pixel right and one pixel down take; the
  // same mapping drawing applies.
  switch (image.imageOrientation()) {
    case UIImageOrientation::Up:
      break;
    case UIImageOrientation::Down:
      return {image.pixelWidth(), image.pixelHeight(), last + w - 1, -1, -w};
    case UIImageOrientation::UpMirrored:
      return {image.pixelWidth(), image.pixelHeight(), w - 1, -1, w};
    case UIImageOrientation::DownMirrored:
      return {image.pixelWidth(), image.pixelHeight(), last, 1, -w};
    case UIImageOrientation::Left:
      return {image.pixelHeight(), image.pixelWidth(), w - 1, w, -1};
    case UIImageOrientation::Right:
      return {image.pixelHeight(), image.pixelWidth(), last, -w, 1};
    case UIImageOrientation::LeftMirrored:
      return {image.pixelHeight(), image.pixelWidth(), 0, w, 1};
    case UIImageOrientation::RightMirrored:
      return {image.pixelHeight(), image.pixelWidth(), last + w - 1, -w, -1};
  }
  // Up arrives here from its break and reads the pixels in stored order.
  return {image.pixelWidth(), image.pixelHeight(), 0, 1, w};
}

CGSize uprightSize(const UIImage& image) {
  const CGSize stored = image.size();
  switch (image.imageOrientation()) {
    case UIImageOrientation::Left:
    case UIImageOrientation::Right:
    case UIImageOrientation::LeftMirrored:
    case UIImageOrientation::RightMirrored:
      return {stored.height, stored.width};
    default:
      return stored;
  }
}

std::shared_ptr<UIImage> uprightImage(const UIImage& image) {
  // Nothing has to move, so the new image shares the storage.
  if (image.imageOrientation() == UIImageOrientation::Up) {
    return UIImage::imageWithImage(image, image.scale(), UIImageOrientation::Up);
  }
  const UprightWalk walk = uprightWalk(image);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(walk.width) * walk.height * 4);
  const std::uint8_t* in = image.pixels().data();
  std::uint8_t* out = pixels.data();
  for (int y = 0; y < walk.height; ++y) {
    for (int x = 0; x < walk.width; ++x, out += 4) {
      // Output is written in sequence while the reads jump about the stored pixels, four bytes at
      // a time.
      std::memcpy(out, in + 4 * walk.storedIndex(x, y), 4);
    }
  }
  // The constructor's default orientation is Up, which keeps the turn from being applied a second
  // time when drawn.
  return std::make_shared<UIImage>(walk.width, walk.height, std::move(pixels), image.scale());
}

}  // namespace platform

// The caps are set on a new image before anyone else can see it, so this one stays unchanged and
// both share pixels.
std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets capInsets,
                                                              UIImageResizingMode mode) const {
  auto image = std::make_shared<UIImage>(PrivateTag(), storage_, scale_, orientation_);
  image->capInsets_ = capInsets;
  image->resizingMode_ = mode;
  image->resizable_ = true;
  return image;
}

// The far cap is what remains after the near cap and a one-point middle: 20 points wide with a
// left cap of 9 leaves a right cap of 10. A left cap of 25 would give -6, which is raised to 0.
std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth,
                                                                   int topCapHeight) const {
  const CGSize points = size();
  UIEdgeInsets caps;
  if (leftCapWidth > 0) {
    caps.left = leftCapWidth;
    caps.right = std::max<CGFloat>(0, points.width - leftCapWidth - 1);
  }
  if (topCapHeight > 0) {
    caps.top = topCapHeight;
    caps.bottom = std::max<CGFloat>(0, points.height - topCapHeight - 1);
  }
  return resizableImageWithCapInsets(caps, UIImageResizingMode::Stretch);
}

// ---- named pictures --------------------------------------------------------

namespace {

std::string withScaleSuffix(const std::string& stem, const std::string& extension, int scale) {
  return stem + "@" + std::to_string(scale) + "x" + extension;
}

// The files to try for `name`, best first, with the scale each one has.
std::vector<std::pair<std::string, CGFloat>> candidatesFor(const std::string& name,
                                                           CGFloat screenScale) {
  std::string stem = name;
  std::string extension = ".png";
  const auto slash = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/icon" has no extension and gets ".png",
  // while "a/icon.jpg" keeps ".jpg".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  std::vector<std::pair<std::string, CGFloat>> files;
  for (int scale : {3, 2}) {
    const std::string marker = "@" + std::to_string(scale) + "x";
    if (stem.size() > marker.size() && stem.ends_with(marker)) {
      files.emplace_back(stem + extension, scale);
      return files;
    }
  }
  // The file for the screen's scale first, the other one when it is missing.
  if (screenScale >= 2) {
    files.emplace_back(withScaleSuffix(stem, extension, 2), 2);
    files.emplace_back(stem + extension, 1);
  } else {
    files.emplace_back(stem + extension, 1);
    files.emplace_back(withScaleSuffix(stem, extension, 2), 2);
  }
  return files;
}

// By name first: a hit (a table's every row asks for its icons) compares a
// short name and then the few folders and scales it was read for, and
// builds no text.
struct NamedCache {
  struct Entry {
    std::string folder;
    // The screen scale asked for, not the picture's own: at screen scale 2 a plain file found as
    // the fallback is kept under 2, though its image has scale 1.
    CGFloat scale;
    std::shared_ptr<UIImage> image;
  };
  // Guards `images`; the pictures themselves are immutable and are used after it is released.
  std::mutex mutex;
  std::map<std::string, std::vector<Entry>, std::less<>> images;

  // Under the mutex.
  std::shared_ptr<UIImage> find(const std::string& name, const std::string& folder,
                                CGFloat scale) const {
    const auto it = images.find(name);
    if (it == images.end()) return nullptr;
    for (const auto& entry : it->second) {
      if (entry.scale == scale && entry.folder == folder) return entry.image;
    }
    return nullptr;
  }
};

NamedCache& namedCache() {
  static NamedCache cache;
  return cache;
}

std::atomic<UIImage::NamedRequestObserver> gNamedRequestObserver{nullptr};

// imageNamed at `screenScale` from `folder`, through the cache; `regularOnly`
// reads as preloadNamed does.
std::shared_ptr<UIImage> namedImage(const std::string& name, const fs::path& folder,
                                    CGFloat screenScale, bool regularOnly = false) {
  const std::string& place = folder.native();
  NamedCache& cache = namedCache();
  {
    // Held for the lookup only, so that reading and decoding one picture does not block threads
    // asking for others.
    std::lock_guard lock(cache.mutex);
    if (auto image = cache.find(name, place, screenScale)) return image;
  }
  // A candidate that cannot be read or decoded gives way to the next one.
  for (const auto& [file, scale] : candidatesFor(name, screenScale)) {
    std::string bytes;
    const bool read =
        regularOnly ? platform::readRegularFile(folder / file, bytes, UIImage::kMostPreloadedBytes)
                    : platform::readFile(folder / file, bytes);
    if (!read) continue;
    auto image = UIImage::imageWithData(bytes, scale);
    if (!image) {
      platform::log("imageNamed: not a picture: " + file);
      continue;
    }
    // Decoded on two threads at once, the first stays: every caller gets one object.
    std::lock_guard lock(cache.mutex);
    if (auto first = cache.find(name, place, screenScale)) return first;
    cache.images[name].push_back({place, screenScale, image});
    return image;
  }
  // A failure is not cached, so the next request for the name tries the files again.
  return nullptr;
}

}  // namespace

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  // Loaded once into a local, so the test and the call use the same pointer even if the observer
  // is replaced in between.
  if (auto observer = gNamedRequestObserver.load(std::memory_order_acquire);
      observer && platform::RunLoop::main().isMainThread()) {
    observer(name);
  }
  return namedImage(name, platform::AppFolders::resources(),
                    platform::Settings::shared().screenScale());
}

void UIImage::preloadNamedAhead(std::span<const char* const> names) {
  const double scale = platform::Settings::shared().screenScale();
  const auto queue = platform::DispatchQueue::global();
  for (const char* name : names) {
    // The job can outlive the caller's array, so it takes its own copy of the name, which must not
    // be null.
    queue->async([name = std::string(name), scale] { preloadNamed({name}, scale); });
  }
}

void UIImage::preloadNamed(const std::vector<std::string>& names, CGFloat screenScale) {
  const fs::path folder = platform::AppFolders::resources();
  for (const auto& name : names) {
    // The returned picture is dropped because the cache keeps its own reference.
    if (!name.empty()) namedImage(name, folder, screenScale, true);
  }
}

void UIImage::setNamedRequestObserver(NamedRequestObserver observer) {
  gNamedRequestObserver.store(observer, std::memory_order_release);
}

// ---- encoding --------------------------------------------------------------

namespace {

struct PixbufUnref {
  // Gives up the reference that gdk_pixbuf_new returned.
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// gdk-pixbuf wants straight colour. JPEG has no alpha: its pixels are the
// picture over white, as a page or a chat bubble would show it, never over
// the black that premultiplied colour alone gives. Both formats get the
// upright picture, since neither file carries the orientation code.
PixbufPtr pixbufOf(const UIImage& image, bool keepAlpha) {
  const platform::UprightWalk walk = platform::uprightWalk(image);
  if (walk.width <= 0 || walk.height <= 0) return nullptr;
  PixbufPtr pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, keepAlpha, 8, walk.width, walk.height));
  if (!pixbuf) return nullptr;
  // Rows in a pixbuf can be padded, so each one is found by the row stride and not by width times
  // channels.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  guint8* data = gdk_pixbuf_get_pixels(pixbuf.get());
  const std::uint8_t* pixels = image.pixels().data();
  for (int y = 0; y < walk.height; ++y) {
    guint8* out = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < walk.width; ++x, out += channels) {
      const std::uint8_t* in = pixels + 4 * walk.storedIndex(x, y);
      const unsigned a = in[3];
      // With alpha kept, colour is divided by alpha to undo the premultiplying. Without it, 64 at
      // alpha 128 becomes 64 + 255 - 128 = 191, and a fully transparent pixel becomes 255.
      if (keepAlpha) {
        for (int c = 0; c < 3; ++c) {
          // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha
          // 0 is handled apart to avoid dividing by zero, and the cap covers colour larger than
          // its alpha.
          out[c] = a == 0 ? 0 : static_cast<guint8>(std::min(255u, (in[c] * 255u + a / 2) / a));
        }
        out[3] = static_cast<guint8>(a);
      } else {
        // Premultiplied colour plus white where the picture lets it through.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<guint8>(std::min(255u, in[c] + 255u - a));
      }
    }
  }
  return pixbuf;
}

// A null pixbuf gives empty bytes, so the result of pixbufOf can be passed on untested.
std::string save(GdkPixbuf* pixbuf, const char* type, const char* optionKey,
                 const char* optionValue) {
  if (!pixbuf) return {};
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  // The variadic option list must end in a null pointer, and the cast gives that argument its
  // pointer type.
  const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, optionKey,
                                                   optionValue, static_cast<const char*>(nullptr));
  if (!saved) {
    platform::log(std::string("image encoding failed: ") + (error ? error->message : type));
    if (error) g_error_free(error);
    return {};
  }
  // Copied by length, since encoded bytes can contain zeros; the buffer is GLib's and is released
  // with g_free.
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace

std::string UIImageJPEGRepresentation(const UIImage& image, CGFloat compressionQuality) {
  // 0.85 becomes 85. Values outside 0 to 1 are clamped first, and the next step raises a result of
  // 0 to 1.
  const long quality = std::lround(std::clamp(compressionQuality, 0.0, 1.0) * 100);
  const std::string value = std::to_string(std::max(1L, quality));
  // The temporary pixbuf lives until the full expression ends, so the raw pointer stays valid
  // throughout save.
  return save(pixbufOf(image, false).get(), "jpeg", "quality", value.c_str());
}

namespace platform {}  // namespace platform
