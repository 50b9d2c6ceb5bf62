#include "platform/graphics/ImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/graphics/ImageDecoderPng.h"
#include "platform/graphics/ImageEndWatch.h"
#include "platform/graphics/ImageStorage.h"
#include "platform/graphics/UIImage.h"

namespace {

UIImageOrientation orientationFromExif(const char* exif) {
  if (!exif) return UIImageOrientation::Up;
  switch (std::atoi(exif)) {
    case 2:
      return UIImageOrientation::UpMirrored;
    case 3:
      return UIImageOrientation::Down;
    case 4:
      return UIImageOrientation::DownMirrored;
    case 5:
      return UIImageOrientation::LeftMirrored;
    case 6:
      return UIImageOrientation::Right;
    case 7:
      return UIImageOrientation::RightMirrored;
    case 8:
      return UIImageOrientation::Left;
    default:
      return UIImageOrientation::Up;
  }
}

// gdk-pixbuf keeps straight (not premultiplied) RGB or RGBA rows with padding;
// rows not flagged in `rows` stay transparent.
std::shared_ptr<UIImage> imageFromPixbuf(GdkPixbuf* pixbuf, CGFloat scale,
                                         const std::vector<bool>* rows) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
  const guint8* data = gdk_pixbuf_read_pixels(pixbuf);
  // Each row is converted into a small buffer that stays in the cache and
  // then appended: the picture's own buffer is written once, not first
  // cleared and then written again.
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(rowBytes * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> converted(rowBytes);
  for (int y = 0; y < height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    if (rows && (row >= rows->size() || !(*rows)[row])) {
      rgba.insert(rgba.end(), rowBytes, 0);
      continue;
    }
    const guint8* in = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* out = converted.data();
    if (!alpha) {
      // Opaque: premultiplying by 255 keeps every colour, so the row is only
      // widened, without the arithmetic.
      for (int x = 0; x < width; ++x, in += channels, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
    } else {
      for (int x = 0; x < width; ++x, in += channels, out += 4) {
        const unsigned a = in[3];
        if (a == 255) {
          std::memcpy(out, in, 4);
          continue;
        }
        out[0] = static_cast<std::uint8_t>((in[0] * a + 127) / 255);
        out[1] = static_cast<std::uint8_t>((in[1] * a + 127) / 255);
        out[2] = static_cast<std::uint8_t>((in[2] * a + 127) / 255);
        out[3] = static_cast<std::uint8_t>(a);
      }
    }
    rgba.insert(rgba.end(), converted.begin(), converted.end());
  }
  return std::make_shared<UIImage>(
      width, height, std::move(rgba), scale,
      orientationFromExif(gdk_pixbuf_get_option(pixbuf, "orientation")));
}

}  // namespace

// The formats accepted, by their first bytes. Naming the format up front
// lets the decoder start at once (a loader left to guess waits for a whole
// kilobyte first) and keeps every other loader, with its own parser, out.
// A PNG is read by libpng straight into the drawing layout (PngRead), unless
// it is to be decoded smaller, which its loader does; JPEG and GIF go to
// their loaders. JPEG and PNG are watched for their own end (see
// ImageEndWatch; PngRead sees its end chunk itself); GIF is left to its
// loader.
struct Format {
  std::string_view magic;
  const char* type;
  std::optional<platform::ImageEndWatch::Format> ends;
};
const Format kFormats[] = {
    {"\x89PNG\r\n\x1a\n", "png", platform::ImageEndWatch::Format::Png},
    {"\xFF\xD8\xFF", "jpeg", platform::ImageEndWatch::Format::Jpeg},
    {"GIF8", "gif", std::nullopt},
};

struct ImageDecoder::Impl {
  CGFloat scale;
  GdkPixbufLoader* loader = nullptr;       // owned; made once the format is known
  std::unique_ptr<platform::PngRead> png;  // or this, for a PNG read whole
  std::shared_ptr<UIImage> finished;       // what PngRead gave at the end
  std::string head;                        // bytes kept until the format is known
  bool closed = false;
  bool failed = false;
  bool tooLarge = false;
  std::string error;
  std::optional<PixelSize> size;
  std::optional<PixelSize> cover;
  std::vector<bool> decodedRows;
  std::optional<platform::ImageEndWatch> end;

  explicit Impl(CGFloat s) : scale(s) {}

  ~Impl() {
    if (!loader) return;
    // A loader must be closed before it goes; the result no longer matters.
    if (!closed) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
  }

  bool started() const { return loader || png; }

  // Whether the format is settled: a reader made, or the bytes refused.
  // `final`: no more bytes will come.
  bool chooseFormat(bool final) {
    bool couldStillMatch = false;
    for (const auto& f : kFormats) {
      const std::size_t n = std::min(head.size(), f.magic.size());
      if (head.compare(0, n, f.magic.substr(0, n)) != 0) continue;
      if (n < f.magic.size()) {
        couldStillMatch = true;
        continue;
      }
      if (f.ends == platform::ImageEndWatch::Format::Png && !cover) {
        png = std::make_unique<platform::PngRead>(kMaxPixelSide, kMaxPixelCount);
        return true;
      }
      GError* e = nullptr;
      loader = gdk_pixbuf_loader_new_with_type(f.type, &e);
      if (!loader) {
        fail(e);
        return true;
      }
      if (f.ends) end.emplace(*f.ends);
      g_signal_connect(loader, "size-prepared", G_CALLBACK(&Impl::onSizePrepared), this);
      g_signal_connect(loader, "area-updated", G_CALLBACK(&Impl::onAreaUpdated), this);
      return true;
    }
    if (couldStillMatch && !final) return false;
    fail("not a picture");
    return true;
  }

  bool write(std::string_view bytes) {
    if (png) {
      const bool fed = png->feed(bytes);
      size = pngSize();
      if (!fed) {
        tooLarge = png->refusedAsTooLarge();
        fail(png->error().c_str());
      }
      return fed;
    }
    if (end) end->feed(bytes);
    GError* e = nullptr;
    if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                 bytes.size(), &e)) {
      fail(e);
      return false;
    }
    return true;
  }

  static void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->size = PixelSize{width, height};
    const bool tooLarge = width > kMaxPixelSide || height > kMaxPixelSide ||
                          static_cast<std::int64_t>(width) * height > kMaxPixelCount;
    if (tooLarge || width <= 0 || height <= 0) {
      self->tooLarge = tooLarge;
      // A zero size makes the loader fail instead of allocating the picture.
      gdk_pixbuf_loader_set_size(loader, 0, 0);
      return;
    }
    if (self->cover && self->cover->width > 0 && self->cover->height > 0) {
      const double factor = std::max(static_cast<double>(self->cover->width) / width,
                                     static_cast<double>(self->cover->height) / height);
      if (factor < 1) {
        // The JPEG loader picks the smallest of its cheap reductions that is
        // still at least this large, and the loader scales the rest.
        width = std::max(1, static_cast<int>(std::ceil(width * factor)));
        height = std::max(1, static_cast<int>(std::ceil(height * factor)));
        gdk_pixbuf_loader_set_size(loader, width, height);
      }
    }
    self->decodedRows.assign(static_cast<std::size_t>(height), false);
  }

  static void onAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const int rows = static_cast<int>(self->decodedRows.size());
    for (int row = std::max(0, y); row < std::min(rows, y + height); ++row) {
      self->decodedRows[static_cast<std::size_t>(row)] = true;
    }
  }

  std::optional<PixelSize> pngSize() const {
    const auto s = png->size();
    if (!s) return std::nullopt;
    return PixelSize{s->width, s->height};
  }

  std::shared_ptr<UIImage> imageOf(platform::PngRead::Pixels pixels) const {
    const int w = size->width, h = size->height;
    auto storage = std::make_shared<UIImage::Storage>(
        w, h, std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels.bytes)),
        pixels.opaque);
    return std::make_shared<UIImage>(UIImage::PrivateTag{}, std::move(storage), scale,
                                     UIImageOrientation::Up);
  }

  std::shared_ptr<UIImage> finishPng() {
    if (failed) return nullptr;
    if (!png->complete()) {
      fail(kEndedEarly);
      return nullptr;
    }
    finished = imageOf(png->take());
    return finished;
  }

  void fail(const char* reason) {
    failed = true;
    error = tooLarge ? "the picture is larger than allowed" : reason;
  }

  void fail(GError* e) {
    fail(e ? e->message : "not a picture");
    if (e) g_error_free(e);
  }
};

ImageDecoder::ImageDecoder(CGFloat scale) : impl_(std::make_unique<Impl>(scale)) {}

ImageDecoder::~ImageDecoder() = default;

void ImageDecoder::setSizeToCover(PixelSize size) {
  impl_->cover = size;
}

bool ImageDecoder::feed(std::string_view bytes) {
  Impl& d = *impl_;
  if (d.failed || d.closed) return false;
  if (bytes.empty()) return true;
  if (!d.started()) {
    d.head.append(bytes);
    if (!d.chooseFormat(false)) return true;
    if (d.failed) return false;
    const std::string head = std::move(d.head);
    d.head.clear();
    return d.write(head);
  }
  return d.write(bytes);
}

std::shared_ptr<UIImage> ImageDecoder::finish() {
  Impl& d = *impl_;
  if (d.closed) return nullptr;
  d.closed = true;
  if (!d.started() && !d.failed && d.chooseFormat(true) && !d.failed) {
    const std::string head = std::move(d.head);
    d.write(head);
  }
  if (d.png) return d.finishPng();
  if (!d.loader) {
    if (!d.failed) d.fail("not a picture");
    return nullptr;
  }
  GError* error = nullptr;
  const bool closedWell = gdk_pixbuf_loader_close(d.loader, &error);
  if (d.failed) {
    if (error) g_error_free(error);
    return nullptr;
  }
  if (!closedWell) {
    d.fail(error);
    return nullptr;
  }
  if (d.end && !d.end->reachedEnd()) {
    // What the loader made of it is part grey or part empty: no picture
    // the user took.
    d.fail(kEndedEarly);
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(d.loader);
  if (!pixbuf) {
    d.fail("not a picture");
    return nullptr;
  }
  return imageFromPixbuf(pixbuf, d.scale, nullptr);
}

std::optional<ImageDecoder::PixelSize> ImageDecoder::pixelSizeForTesting() const {
  return impl_->size;
}

std::shared_ptr<UIImage> ImageDecoder::currentImage() const {
  if (impl_->failed) return nullptr;
  if (impl_->png) {
    if (impl_->finished) return impl_->finished;
    auto shot = impl_->png->snapshot();
    return shot ? impl_->imageOf(std::move(*shot)) : nullptr;
  }
  if (!impl_->loader) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(impl_->loader);
  if (!pixbuf) return nullptr;
  if (impl_->closed) return imageFromPixbuf(pixbuf, impl_->scale, nullptr);
  return imageFromPixbuf(pixbuf, impl_->scale, &impl_->decodedRows);
}

bool ImageDecoder::failed() const {
  return impl_->failed;
}
bool ImageDecoder::refusedAsTooLargeForTesting() const {
  return impl_->tooLarge;
}
const std::string& ImageDecoder::errorMessage() const {
  return impl_->error;
}
