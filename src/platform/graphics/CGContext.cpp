#include "platform/graphics/CGContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/foundation/HashMix.h"
#include "platform/foundation/RecentlyUsed.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageStorage.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayoutImpl.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

Rgba rgbaOf(const UIColor& c) {
  return {c.red(), c.green(), c.blue(), c.alpha()};
}

cairo_operator_t operatorFor(CGBlendMode mode) {
  switch (mode) {
    case CGBlendMode::Normal:
      return CAIRO_OPERATOR_OVER;
    case CGBlendMode::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case CGBlendMode::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case CGBlendMode::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case CGBlendMode::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case CGBlendMode::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case CGBlendMode::ColorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case CGBlendMode::ColorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case CGBlendMode::SoftLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case CGBlendMode::HardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case CGBlendMode::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case CGBlendMode::Exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case CGBlendMode::Hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case CGBlendMode::Saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case CGBlendMode::Color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case CGBlendMode::Luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case CGBlendMode::Clear:
      return CAIRO_OPERATOR_CLEAR;
    case CGBlendMode::Copy:
      return CAIRO_OPERATOR_SOURCE;
    case CGBlendMode::SourceIn:
      return CAIRO_OPERATOR_IN;
    case CGBlendMode::SourceOut:
      return CAIRO_OPERATOR_OUT;
    case CGBlendMode::SourceAtop:
      return CAIRO_OPERATOR_ATOP;
    case CGBlendMode::DestinationOver:
      return CAIRO_OPERATOR_DEST_OVER;
    case CGBlendMode::DestinationIn:
      return CAIRO_OPERATOR_DEST_IN;
    case CGBlendMode::DestinationOut:
      return CAIRO_OPERATOR_DEST_OUT;
    case CGBlendMode::DestinationAtop:
      return CAIRO_OPERATOR_DEST_ATOP;
    case CGBlendMode::XOR:
      return CAIRO_OPERATOR_XOR;
    case CGBlendMode::PlusDarker:
      return CAIRO_OPERATOR_OVER;  // no such operator in cairo
    case CGBlendMode::PlusLighter:
      return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

// Cairo lets these reach outside the shape being drawn (to the whole clip);
// the phone's modes stay within the shape, so such drawing is clipped to it.
bool reachesOutsideShape(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
         op == CAIRO_OPERATOR_DEST_ATOP;
}

// The phone's CGContextDrawImage: the picture's first row at the rect's maxY.
cairo_matrix_t picturePlacedYUp(const CGRect& rect, int pw, int ph) {
  cairo_matrix_t m;
  const double sx = pw / rect.width(), sy = ph / rect.height();
  cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.minX() * sx, rect.maxY() * sy);
  return m;
}

bool swapsSides(UIImageOrientation o) {
  return o == UIImageOrientation::Left || o == UIImageOrientation::Right ||
         o == UIImageOrientation::LeftMirrored || o == UIImageOrientation::RightMirrored;
}

// Display position (s, t) in 0…1 to stored position (u, v) in 0…1.
cairo_matrix_t orientationMatrix(UIImageOrientation o) {
  cairo_matrix_t m;
  switch (o) {
    case UIImageOrientation::Up:
      cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0);
      break;
    case UIImageOrientation::Down:
      cairo_matrix_init(&m, -1, 0, 0, -1, 1, 1);
      break;
    case UIImageOrientation::Left:
      cairo_matrix_init(&m, 0, 1, -1, 0, 1, 0);
      break;
    case UIImageOrientation::Right:
      cairo_matrix_init(&m, 0, -1, 1, 0, 0, 1);
      break;
    case UIImageOrientation::UpMirrored:
      cairo_matrix_init(&m, -1, 0, 0, 1, 1, 0);
      break;
    case UIImageOrientation::DownMirrored:
      cairo_matrix_init(&m, 1, 0, 0, -1, 0, 1);
      break;
    case UIImageOrientation::LeftMirrored:
      cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
      break;
    case UIImageOrientation::RightMirrored:
      cairo_matrix_init(&m, 0, -1, -1, 0, 1, 1);
      break;
  }
  return m;
}

struct PendingMask {
  cairo_surface_t* mask;  // a reference of our own
  cairo_matrix_t matrix;  // user space (at the clipToMask call) to mask pixels
};

// The clip in device pixels, when it is none or one rectangle on whole
// pixels (see clipOnWholePixels); found once a clip, as a frame fills
// hundreds of times within the same one.
struct ClipBox {
  bool known = false;
  bool onPixels = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct GState {
  Rgba fill;
  Rgba stroke;
  double alpha = 1;
  // The clip's box, kept in the state that set the clip (the outermost at
  // first), so the states saved within it share it.
  ClipBox clip;
  std::size_t clipSetIn = 0;
  std::vector<PendingMask> masks;
};

// The phone's rect, image, gradient and text calls leave the path being built
// alone; cairo draws those through its one path, so it is kept aside.
class PathKept {
 public:
  explicit PathKept(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
  ~PathKept() {
    cairo_new_path(cr_);
    if (path_->status == CAIRO_STATUS_SUCCESS && path_->num_data > 0) cairo_append_path(cr_, path_);
    cairo_path_destroy(path_);
  }
  PathKept(const PathKept&) = delete;
  PathKept& operator=(const PathKept&) = delete;

 private:
  cairo_t* cr_;
  cairo_path_t* path_;
};

double clampedRadius(const CGRect& rect, CGFloat cornerRadius) {
  return std::clamp(cornerRadius, 0.0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
}

// The phone's rounded rect on cairo's path: four quarter circles of the
// radius (at most half the shorter side), or the plain rect without one.
void appendRoundedRect(cairo_t* cr, const CGRect& rect, CGFloat cornerRadius) {
  const double r = clampedRadius(rect, cornerRadius);
  if (r <= 0) {
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    return;
  }
  constexpr double kQuarter = std::numbers::pi / 2;
  const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -kQuarter, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, kQuarter);
  cairo_arc(cr, x0 + r, y1 - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x0 + r, y0 + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

// A shape's coverage of the pixels, as cairo's rasteriser gives it: for
// each row, the runs of equal, non-zero coverage.
struct Coverage {
  struct Run {
    std::int32_t x;
    std::int32_t length;
    std::uint8_t coverage;
  };
  std::vector<Run> runs;
  std::vector<std::uint32_t> rows;  // row y's runs: [rows[y], rows[y + 1])
};

// What a rounded rect's coverage depends on: its size and radius in user
// space, the transform's scale, where within a pixel it starts, and the
// tolerance its arcs are flattened to. Exact values but for the rounding
// error of the place: a shape that differs in the least is another shape.
struct ShapeKey {
  double xx, yy, width, height, radius, phaseX, phaseY, tolerance;
  bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& k) const {
    std::size_t h = 0;
    for (const double v :
         {k.xx, k.yy, k.width, k.height, k.radius, k.phaseX, k.phaseY, k.tolerance}) {
      platform::hashMix(h, std::hash<double>()(v));
    }
    return h;
  }
};

// This thread's recently filled rounded rects, least recently used out. A
// shape's coverage is kept from its second fill on: most shapes a screen
// fills once are never filled again, and for them rasterising into a
// coverage first would only add to the fill.
class RoundedRectCoverages {
 public:
  static constexpr std::size_t kCapacity = 64;
  // Pixels on a side: larger shapes are rare and would hold much memory.
  static constexpr int kMaxSide = 512;

  static RoundedRectCoverages& forThisThread() {
    thread_local RoundedRectCoverages coverages;
    return coverages;
  }

  // The kept coverage of `key`, made by `make` now if the shape was seen
  // before; none on its first fill.
  template <typename Make>
  const Coverage* find(const ShapeKey& key, Make&& make) {
    if (std::optional<Coverage>* coverage = shapes_.find(key)) {
      if (*coverage) {
        ++reused_;
      } else {
        *coverage = make();
      }
      return *coverage ? &**coverage : nullptr;
    }
    shapes_.put(key, std::nullopt);
    return nullptr;
  }

  CGContext::RoundedRectCoverageStats stats() const {
    std::size_t kept = 0;
    shapes_.forEach([&kept](const std::optional<Coverage>& coverage) { kept += coverage ? 1 : 0; });
    return {kept, reused_};
  }
  void clear() {
    shapes_.clear();
    reused_ = 0;
  }

 private:
  // None until the shape's second fill.
  platform::RecentlyUsed<ShapeKey, std::optional<Coverage>, ShapeKeyHash> shapes_{kCapacity};
  std::size_t reused_ = 0;
};

// Fills the path `cr` (made on the A8 `mask`) holds opaque, then lets `cr`
// go: each pixel of the mask holds the path's coverage. Its rows and their
// stride.
std::pair<const unsigned char*, int> fillCoverage(cairo_t* cr, cairo_surface_t* mask) {
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  return {cairo_image_surface_get_data(mask), cairo_image_surface_get_stride(mask)};
}

// The coverage of `rect` rounded by `radius` through `matrix` (user space
// to a pixel grid whose origin is the shape's first pixel), `width` by
// `height` pixels: cairo fills it into a mask, which then holds the
// coverage itself.
Coverage rasterise(const CGRect& rect, CGFloat radius, const cairo_matrix_t& matrix,
                   double tolerance, int width, int height) {
  Coverage coverage;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(mask);
  cairo_set_matrix(cr, &matrix);
  cairo_set_tolerance(cr, tolerance);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  appendRoundedRect(cr, rect, radius);
  const auto [data, stride] = fillCoverage(cr, mask);
  coverage.rows.reserve(static_cast<std::size_t>(height) + 1);
  for (int y = 0; y < height; ++y) {
    coverage.rows.push_back(static_cast<std::uint32_t>(coverage.runs.size()));
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width;) {
      const unsigned char c = row[x];
      int end = x + 1;
      // A shape's inside is one long run: eight pixels at a time.
      const std::uint64_t eight = 0x0101010101010101ULL * c;
      for (std::uint64_t word = 0; end + 8 <= width; end += 8) {
        std::memcpy(&word, row + end, sizeof word);
        if (word != eight) break;
      }
      while (end < width && row[end] == c) ++end;
      if (c != 0) coverage.runs.push_back({x, end - x, c});
      x = end;
    }
  }
  coverage.rows.push_back(static_cast<std::uint32_t>(coverage.runs.size()));
  cairo_surface_destroy(mask);
  return coverage;
}

// Two of a pixel's channels at once (bits 0–7 and 16–23) times a / 255,
// rounded, as cairo's span filler computes them.
inline std::uint32_t scaleTwoChannels(std::uint32_t pixel, std::uint32_t a) {
  const std::uint32_t t = (pixel & 0xff00ff) * a + 0x7f007f;
  return ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
}

inline std::uint32_t addTwoChannels(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  t |= 0x1000100 - ((t >> 8) & 0xff00ff);
  return t & 0xff00ff;
}

// `count` pixels set to `pixel`, sixteen at a time: a block's rows are most
// of what a frame writes.
inline void fillPixels(std::uint32_t* pixels, int count, std::uint32_t pixel) {
  using Four = std::uint32_t __attribute__((vector_size(16)));
  const Four four = {pixel, pixel, pixel, pixel};
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    std::memcpy(pixels + i, &four, sizeof four);
    std::memcpy(pixels + i + 4, &four, sizeof four);
    std::memcpy(pixels + i + 8, &four, sizeof four);
    std::memcpy(pixels + i + 12, &four, sizeof four);
  }
  for (; i + 4 <= count; i += 4) std::memcpy(pixels + i, &four, sizeof four);
  for (; i < count; ++i) pixels[i] = pixel;
}

// Runs of one opaque colour laid over [from, to) of a row where `covered`
// of 255 of each pixel is covered: over what is there in part, what cairo
// lays down at the edge of an opaque colour's fill. One for a fill: its
// runs in part take a few coverages (a shape's sides, row after row), each
// mostly over the colour of the pixel before or of the row above, so what
// a coverage gives over a colour is kept until another colour comes.
class RunLayer {
 public:
  explicit RunLayer(std::uint32_t pixel) : pixel_(pixel) {}
  RunLayer(const RunLayer&) = delete;
  RunLayer& operator=(const RunLayer&) = delete;

  void lay(std::uint32_t* line, int from, int to, std::uint8_t covered) {
    if (from >= to) return;
    if (covered == 255) {
      fillPixels(line + from, to - from, pixel_);
      return;
    }
    Share& share = shareOf(covered);
    for (int x = from; x < to; ++x) {
      const std::uint32_t under = line[x];
      if (under != share.under) {
        share.under = under;
        share.laid = share.over(under);
      }
      line[x] = share.laid;
    }
  }

 private:
  struct Share {
    std::uint32_t low, high, rest;  // the colour's share, and what is left
    std::uint32_t under, laid;      // the last colour laid over, and the result
    std::uint32_t over(std::uint32_t what) const {
      return addTwoChannels(low, scaleTwoChannels(what, rest)) |
             addTwoChannels(high, scaleTwoChannels(what >> 8, rest)) << 8;
    }
  };

  Share& shareOf(std::uint8_t covered) {
    std::uint64_t& word = known_[covered >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (covered & 63);
    Share& share = shares_[covered];
    if (!(word & bit)) {
      word |= bit;
      share.low = scaleTwoChannels(pixel_, covered);
      share.high = scaleTwoChannels(pixel_ >> 8, covered);
      share.rest = 255u - covered;
      share.under = 0;
      share.laid = share.over(0);
    }
    return share;
  }

  std::uint32_t pixel_;
  // Worked out on a coverage's first run only.
  std::array<Share, 256> shares_;
  std::uint64_t known_[4] = {};
};

// An opaque colour as cairo stores it in a pixel when it fills, boxes and
// shapes alike: each channel from its 16-bit form rounded to the nearest
// (cut off instead, a colour of a whole number of 256ths comes out a
// level low).
std::uint32_t opaqueFillPixel(const Rgba& c) {
  const auto channel = [](double v) {
    const auto wide = static_cast<std::uint16_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5);
    return static_cast<std::uint32_t>(wide >> 8);
  };
  return 0xff000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Narrows [x0, x1) × [y0, y1) (device pixels) to the clip, and whether the
// clip is none or one rectangle on whole pixels (through `m`, user space to
// device pixels), where cairo's fill keeps the coverage it gives unclipped.
bool clipOnWholePixels(cairo_t* cr, const cairo_matrix_t& m, int& x0, int& y0, int& x1, int& y1) {
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  bool onPixels = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles <= 1;
  if (onPixels && clips->num_rectangles == 1) {
    const cairo_rectangle_t& c = clips->rectangles[0];
    const double edges[4] = {m.xx * c.x + m.x0, m.yy * c.y + m.y0, m.xx * (c.x + c.width) + m.x0,
                             m.yy * (c.y + c.height) + m.y0};
    int whole[4];
    for (int i = 0; i < 4 && onPixels; ++i) {
      const double rounded = std::round(edges[i]);
      onPixels = std::abs(edges[i] - rounded) < 1e-6 && std::abs(rounded) < 1e7;
      whole[i] = static_cast<int>(rounded);
    }
    if (onPixels) {
      x0 = std::max(x0, whole[0]), y0 = std::max(y0, whole[1]);
      x1 = std::min(x1, whole[2]), y1 = std::min(y1, whole[3]);
    }
  } else if (onPixels) {
    x1 = x0;  // clipped away wholly
  }
  cairo_rectangle_list_destroy(clips);
  return onPixels;
}

// A coordinate as cairo's paths hold it: 24.8 fixed point, the nearest
// step, halves to even. None where cairo's range would not hold it.
std::optional<std::int64_t> cairoFixed(double v) {
  constexpr double kRange = 1 << 22;
  if (!(std::abs(v) < kRange)) return std::nullopt;
  return static_cast<std::int64_t>(std::nearbyint(v * 256));
}

// How cairo's rasteriser covers the pixels of a plain rectangle, by where
// its edges fall within their pixels: a rectangle's first and last pixel
// columns (and rows) are the only ones in part, and every pixel between
// has the same coverage, so three columns by three rows say it all.
// Narrower rectangles keep their own one or two.
struct RectEdges {
  std::uint8_t coverage[3][3];  // [row class][column class]
};

struct RectEdgesKey {
  std::int32_t fractionX0, fractionX1, fractionY0, fractionY1;  // in 1/256
  std::int32_t columns, rows;                                   // at most 3
  bool operator==(const RectEdgesKey&) const = default;
};

struct RectEdgesKeyHash {
  std::size_t operator()(const RectEdgesKey& k) const {
    std::size_t h = 0;
    for (const std::int32_t v :
         {k.fractionX0, k.fractionX1, k.fractionY0, k.fractionY1, k.columns, k.rows}) {
      platform::hashMix(h, std::hash<std::int32_t>()(v));
    }
    return h;
  }
};

// Asks cairo once for the coverage of a rectangle with these edges, shrunk
// to three pixels a side: its fixed-point edges are exact in the small
// mask, so each pixel is covered as in the full one.
RectEdges rasteriseRectEdges(const RectEdgesKey& key) {
  RectEdges edges{};
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, key.columns, key.rows);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  const auto place = [](std::int32_t fraction, std::int32_t pixels, std::int32_t endFraction) {
    const std::int32_t end = (endFraction == 0 ? pixels : pixels - 1) * 256 + endFraction;
    return std::pair{fraction / 256.0, (end - fraction) / 256.0};
  };
  const auto [x, w] = place(key.fractionX0, key.columns, key.fractionX1);
  const auto [y, h] = place(key.fractionY0, key.rows, key.fractionY1);
  cairo_rectangle(cr, x, y, w, h);
  const auto [data, stride] = fillCoverage(cr, mask);
  for (int row = 0; row < key.rows; ++row) {
    for (int column = 0; column < key.columns; ++column) {
      edges.coverage[row][column] = data[static_cast<std::ptrdiff_t>(row) * stride + column];
    }
  }
  cairo_surface_destroy(mask);
  return edges;
}

// This thread's rectangle edges, least recently used out: a screen's
// rectangles fall on few places within a pixel, and a rectangle is filled
// far more often than its edges are new.
class RectEdgeCoverages {
 public:
  static constexpr std::size_t kCapacity = 64;

  static RectEdgeCoverages& forThisThread() {
    thread_local RectEdgeCoverages coverages;
    return coverages;
  }

  const RectEdges& find(const RectEdgesKey& key) {
    if (const RectEdges* kept = edges_.find(key)) return *kept;
    return edges_.put(key, rasteriseRectEdges(key));
  }

  std::size_t laid = 0;  // rectangles laid down without cairo, for tests

 private:
  platform::RecentlyUsed<RectEdgesKey, RectEdges, RectEdgesKeyHash> edges_{kCapacity};
};
// The whole device pixels that later fills paint over, which a fill
// leaves as they are.
class PaintedOver {
 public:
  // Keeps those of `rects` that meet [x0, x1) × [y0, y1), by their left edges.
  void keep(std::span<const CGRect> rects, int x0, int y0, int x1, int y1) {
    boxes_.clear();
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e7, 1e7)); };
    for (const CGRect& r : rects) {
      const Box box{whole(r.minX()), whole(r.minY()), whole(r.maxX()), whole(r.maxY())};
      if (box.x0 < x1 && box.x1 > x0 && box.y0 < y1 && box.y1 > y0) boxes_.push_back(box);
    }
    std::sort(boxes_.begin(), boxes_.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
  }

  // Calls `lay(from, to)` for each part of [from, to) in row `y` that no kept
  // box covers.
  template <typename Lay>
  void outside(int y, int from, int to, Lay&& lay) const {
    for (const Box& box : boxes_) {
      if (from >= to || box.x0 >= to) break;
      if (y < box.y0 || y >= box.y1 || box.x1 <= from) continue;
      if (box.x0 > from) lay(from, box.x0);
      from = std::max(from, box.x1);
    }
    if (from < to) lay(from, to);
  }

  // Whether a kept box covers part of row `y`.
  bool meetsRow(int y) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [y](const Box& box) { return box.y0 <= y && y < box.y1; });
  }

  // The first row after `y` (at most `limit`) where the kept boxes that
  // cover a row change.
  int nextChange(int y, int limit) const {
    for (const Box& box : boxes_) {
      if (box.y0 > y) limit = std::min(limit, box.y0);
      if (box.y1 > y) limit = std::min(limit, box.y1);
    }
    return limit;
  }

 private:
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes_;
};

// A picture drawn scaled onto whole device pixels, as cairo's filter gives
// it at that size: the filter's samples depend only on the picture, the
// size and the turn, not on where the pixels lie, so a copy made once is
// the same pixels again. A list shows the same avatar on row after row and
// frame after frame; scaling it down is most of what drawing it costs.
struct ScaledCopy {
  std::weak_ptr<const UIImage::Storage> storage;  // expired: a stale entry
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
      nullptr, &cairo_surface_destroy};
};

struct ScaledKey {
  const UIImage::Storage* storage;
  int width, height;
  int orientation;
  bool operator==(const ScaledKey&) const = default;
};

struct ScaledKeyHash {
  std::size_t operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<const void*>()(k.storage);
    platform::hashMix(h, std::hash<int>()(k.width));
    platform::hashMix(h, std::hash<int>()(k.height));
    platform::hashMix(h, std::hash<int>()(k.orientation));
    return h;
  }
};

// This thread's scaled copies, least recently used out.
class ScaledCopies {
 public:
  static constexpr std::size_t kCapacity = 32;
  // Pixels of one copy: a larger picture is drawn straight.
  static constexpr int kMaxPixels = 256 * 256;
  // Steps a picture pixel a copy's placing must come to exactly, well
  // within the filter's fixed point (1/65536).
  static constexpr double kSteps = 4096;

  static ScaledCopies& forThisThread() {
    thread_local ScaledCopies copies;
    return copies;
  }

  // The copy of `key`, made by `make` (a surface of the key's size) when
  // there is none or the picture it was made of is gone.
  template <typename Make>
  cairo_surface_t* find(const ScaledKey& key, const std::shared_ptr<const UIImage::Storage>& owner,
                        Make&& make) {
    ScaledCopy* copy = copies_.find(key);
    if (copy && copy->storage.lock() == owner) {
      ++reused_;
      return copy->surface.get();
    }
    if (!copy) copy = &copies_.put(key, {});
    copy->storage = owner;
    copy->surface.reset(make());
    return copy->surface.get();
  }

  std::size_t reused() const { return reused_; }
  bool enabled = true;  // tests draw without them to compare
  void clear() {
    copies_.clear();
    reused_ = 0;
  }

 private:
  platform::RecentlyUsed<ScaledKey, ScaledCopy, ScaledKeyHash> copies_{kCapacity};
  std::size_t reused_ = 0;
};
}  // namespace

struct CGContext::Impl {
  // The bitmap cairo draws into, in cairo's layout; shared with the pictures
  // made of it until the context draws again (own()).
  std::shared_ptr<std::vector<std::uint8_t>> pixels;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int width = 0;
  int height = 0;
  double scale = 1;
  bool yUp = false;
  bool opaque = false;
  cairo_matrix_t base;  // base space (points, or y-up pixels) to pixels
  std::vector<GState> states{GState{}};
  // Whether the outermost state was clipped: its clip could not be carried
  // to another bitmap, so pictures are then copied instead of shared.
  bool clippedAtBase = false;

  ~Impl() {
    for (auto& state : states) {
      for (auto& m : state.masks) cairo_surface_destroy(m.mask);
    }
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  GState& state() { return states.back(); }

  // A picture may share the bitmap when all the state drawing goes on with
  // can be carried to a copy of it (own()): the outermost state, unclipped,
  // with no masked drawing pending.
  bool canShare() const {
    return surface && states.size() == 1 && states.front().masks.empty() && !clippedAtBase;
  }
  // Before drawing: a bitmap still shared with a picture is copied, and
  // drawing goes on in the copy, so the picture keeps what it showed.
  void own();

  void setSource(const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * state().alpha); }

  // Fills the current path with the current source, within the shape.
  void fillCurrentPath() {
    if (reachesOutsideShape(cairo_get_operator(cr))) {
      cairo_save(cr);
      cairo_clip(cr);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      cairo_fill(cr);
    }
  }

  void applyMask(PendingMask& m) {
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(m.mask);
    cairo_pattern_set_matrix(pattern, &m.matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(m.mask);
    m.mask = nullptr;
  }

  // Lands the masked drawing of the outermost state in the bitmap and masks
  // again, so later drawing is still masked.
  void landOutermostMasks() {
    if (states.size() != 1 || state().masks.empty()) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const double lineWidth = cairo_get_line_width(cr);
    const cairo_line_cap_t cap = cairo_get_line_cap(cr);
    const cairo_line_join_t join = cairo_get_line_join(cr);
    const cairo_operator_t op = cairo_get_operator(cr);
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    std::vector<PendingMask> masks = std::move(state().masks);
    state().masks.clear();
    for (auto it = masks.rbegin(); it != masks.rend(); ++it) {
      cairo_surface_t* kept = cairo_surface_reference(it->mask);  // for masking again
      applyMask(*it);
      it->mask = kept;
    }
    for (std::size_t i = 0; i < masks.size(); ++i) cairo_push_group(cr);
    state().masks = std::move(masks);
    cairo_set_matrix(cr, &ctm);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    cairo_set_operator(cr, op);
    cairo_set_antialias(cr, antialias);
  }

  // Draws `surface` through `matrix` (user space to surface pixels) within
  // `rect`, at the state's alpha.
  void paintSurface(cairo_surface_t* source, const cairo_matrix_t& matrix, const CGRect& rect,
                    cairo_extend_t extend) {
    const PathKept kept(cr);
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, extend);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, state().alpha);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
  }

  void drawNinePart(const UIImage& image, cairo_surface_t* source, const CGRect& rect);
  // Draws `image` through `matrix` (user space to its pixels) within `rect`
  // from a kept copy at its size in device pixels, when `rect` lies on
  // whole device pixels under a transform that keeps the axes and the
  // picture is scaled; false when not.
  bool drawScaledCopy(const UIImage& image, const cairo_matrix_t& matrix, const CGRect& rect);
  // Fills the rounded rect from its kept coverage when the fill would be
  // cairo's plain one of an opaque colour on whole pixels (see
  // fillRoundedRect); false when it is not, or the shape is new.
  bool fillFromCoverage(const CGRect& rect, CGFloat radius, std::span<const CGRect> paintedOver);
  // Whether a fill of the fill colour in the current state is cairo's plain
  // one of an opaque colour (drawn normally, antialiased, into the bitmap
  // itself) that a fill laid down here may stand for.
  bool fillsPlainOpaque() const;
  void clipChanged() {
    state().clipSetIn = states.size() - 1;
    state().clip.known = false;
  }
  // Narrows [x0, x1) × [y0, y1) to the clip; false unless the clip is none
  // or one rectangle on whole pixels. `m` is the transform in use.
  bool clipOnPixels(const cairo_matrix_t& m, int& x0, int& y0, int& x1, int& y1);
  // Fills the rectangle as cairo would, laid down here when the fill is
  // plain and opaque under a transform that keeps the axes, with no clip
  // but a rectangle on whole pixels; false when it is not.
  bool fillRectOnPixels(const CGRect& rect, std::span<const CGRect> paintedOver);

  // Reused by the fills, so a frame's hundreds of them allocate nothing.
  PaintedOver paintedOver;
  struct BandRun {
    int from, to, cover;
  };
  std::vector<BandRun> bandRuns;
};

CGContext::CGContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CGContext::~CGContext() = default;

namespace {

// Below this a bitmap's few pages fault in cheaply enough.
constexpr std::uintptr_t kPrefaultBytes = 256 * 1024;

// `bytes` of room for `pixels`, its pages made present in one call: a
// screen-sized bitmap is fresh memory, and faulted in page by page as it
// is first written it costs several times what one call filling the whole
// range costs. Kernels without the call refuse it, and pages fault in as
// before.
void reservePresent(std::vector<std::uint8_t>& pixels, std::size_t bytes) {
  pixels.reserve(bytes);
  const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end > first && end - first >= kPrefaultBytes) {
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }
}

std::unique_ptr<CGContext::Impl> makeImpl(int width, int height, double scale, bool opaque,
                                          bool yUp) {
  if (width <= 0 || height <= 0 || width > ImageDecoder::kMaxPixelSide ||
      height > ImageDecoder::kMaxPixelSide) {
    return nullptr;
  }
  auto impl = std::make_unique<CGContext::Impl>();
  // The bitmap is ours, with rows as tight as a picture's, so that the
  // picture can take it over instead of copying it (takeImage).
  const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  const int stride = width * 4;
  if (cairo_format_stride_for_width(format, width) != stride) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(stride) * height;
  impl->pixels = std::make_shared<std::vector<std::uint8_t>>();
  reservePresent(*impl->pixels, bytes);
  impl->pixels->resize(bytes);
  impl->surface =
      cairo_image_surface_create_for_data(impl->pixels->data(), format, width, height, stride);
  if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  impl->cr = cairo_create(impl->surface);
  // cairo takes a bitmap it did not make for unknown: cleared, it is known
  // clear, and the first drawing on it gives the pixels it gives on a
  // bitmap of cairo's own.
  cairo_set_operator(impl->cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(impl->cr);
  cairo_set_operator(impl->cr, CAIRO_OPERATOR_OVER);
  impl->width = width;
  impl->height = height;
  impl->scale = scale;
  impl->opaque = opaque;
  impl->yUp = yUp;
  if (yUp) {
    cairo_matrix_init(&impl->base, 1, 0, 0, -1, 0, height);
  } else {
    cairo_matrix_init_scale(&impl->base, scale, scale);
  }
  cairo_set_matrix(impl->cr, &impl->base);
  cairo_set_line_width(impl->cr, 1);
  cairo_set_antialias(impl->cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(impl->cr, CAIRO_FILL_RULE_WINDING);
  return impl;
}

}  // namespace

void CGContext::Impl::own() {
  if (!pixels || pixels.use_count() == 1) return;
  auto copy = std::make_shared<std::vector<std::uint8_t>>();
  reservePresent(*copy, pixels->size());
  copy->resize(pixels->size());
  cairo_surface_flush(surface);
  std::memcpy(copy->data(), pixels->data(), pixels->size());
  cairo_surface_t* moved = cairo_image_surface_create_for_data(
      copy->data(), cairo_image_surface_get_format(surface), width, height, width * 4);
  cairo_t* next = cairo_create(moved);
  // The path moves in device space, where cairo keeps it, so it lands on
  // the same pixels.
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  if (path->status == CAIRO_STATUS_SUCCESS && path->num_data > 0) cairo_append_path(next, path);
  cairo_path_destroy(path);
  cairo_set_matrix(next, &matrix);
  cairo_set_source(next, cairo_get_source(cr));
  cairo_set_operator(next, cairo_get_operator(cr));
  cairo_set_line_width(next, cairo_get_line_width(cr));
  cairo_set_line_cap(next, cairo_get_line_cap(cr));
  cairo_set_line_join(next, cairo_get_line_join(cr));
  cairo_set_miter_limit(next, cairo_get_miter_limit(cr));
  cairo_set_antialias(next, cairo_get_antialias(cr));
  cairo_set_fill_rule(next, cairo_get_fill_rule(cr));
  cairo_set_tolerance(next, cairo_get_tolerance(cr));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cr = next;
  surface = moved;
  pixels = std::move(copy);
}

std::unique_ptr<CGContext> CGContext::makeForImage(int pixelWidth, int pixelHeight, CGFloat scale,
                                                   bool opaque) {
  if (!(scale > 0)) scale = 1;
  auto impl = makeImpl(pixelWidth, pixelHeight, scale, opaque, false);
  if (!impl) return nullptr;
  return std::unique_ptr<CGContext>(new CGContext(std::move(impl)));
}

std::unique_ptr<CGContext> CGContext::makeBitmap(int pixelWidth, int pixelHeight) {
  auto impl = makeImpl(pixelWidth, pixelHeight, 1, false, true);
  if (!impl) return nullptr;
  return std::unique_ptr<CGContext>(new CGContext(std::move(impl)));
}

int CGContext::pixelWidth() const {
  return impl_->width;
}
int CGContext::pixelHeight() const {
  return impl_->height;
}
CGFloat CGContext::scale() const {
  return impl_->scale;
}
bool CGContext::isYUp() const {
  return impl_->yUp;
}

std::shared_ptr<UIImage> CGContext::makeImage() {
  impl_->landOutermostMasks();
  cairo_surface_flush(impl_->surface);
  const int w = impl_->width, h = impl_->height;
  if (impl_->canShare()) {
    auto storage = std::make_shared<UIImage::Storage>(w, h, impl_->pixels, impl_->opaque);
    return std::make_shared<UIImage>(UIImage::PrivateTag{}, std::move(storage), impl_->scale,
                                     UIImageOrientation::Up);
  }
  std::vector<std::uint8_t> rgba;
  reservePresent(rgba, static_cast<std::size_t>(w) * h * 4);
  rgba.resize(static_cast<std::size_t>(w) * h * 4);
  platform::image::cairoToRgba(cairo_image_surface_get_data(impl_->surface),
                               cairo_image_surface_get_stride(impl_->surface), w, h, impl_->opaque,
                               rgba.data());
  return std::make_shared<UIImage>(w, h, std::move(rgba), impl_->scale);
}

bool CGContext::sharesPixels() const {
  return impl_->pixels && impl_->pixels.use_count() > 1;
}

std::shared_ptr<UIImage> CGContext::takeImage() {
  if (!impl_->surface) return nullptr;
  impl_->landOutermostMasks();
  cairo_surface_flush(impl_->surface);
  const int w = impl_->width, h = impl_->height;
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  cairo_surface_destroy(impl_->surface);
  impl_->surface = nullptr;
  auto storage = std::make_shared<UIImage::Storage>(w, h, std::move(impl_->pixels), impl_->opaque);
  return std::make_shared<UIImage>(UIImage::PrivateTag{}, std::move(storage), impl_->scale,
                                   UIImageOrientation::Up);
}

// ---- graphics state --------------------------------------------------------

void CGContext::saveGState() {
  impl_->own();
  GState copy = impl_->state();
  copy.masks.clear();
  cairo_save(impl_->cr);
  impl_->states.push_back(std::move(copy));
}

void CGContext::restoreGState() {
  impl_->own();
  if (impl_->states.size() < 2) return;  // unbalanced: nothing saved
  auto& masks = impl_->state().masks;
  for (auto it = masks.rbegin(); it != masks.rend(); ++it) impl_->applyMask(*it);
  masks.clear();
  cairo_restore(impl_->cr);
  impl_->states.pop_back();
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) {
  cairo_translate(impl_->cr, tx, ty);
}
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) {
  cairo_scale(impl_->cr, sx, sy);
}

void CGContext::concatCTM(const CGAffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(impl_->cr, &m);
}

CGAffineTransform CGContext::getCTM() const {
  cairo_matrix_t ctm;
  cairo_get_matrix(impl_->cr, &ctm);
  cairo_matrix_t toBase = impl_->base;
  cairo_matrix_invert(&toBase);
  cairo_matrix_t m;
  cairo_matrix_multiply(&m, &ctm, &toBase);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void CGContext::setFillColor(const UIColor& color) {
  impl_->state().fill = rgbaOf(color);
}
void CGContext::setStrokeColor(const UIColor& color) {
  impl_->state().stroke = rgbaOf(color);
}
void CGContext::setLineWidth(CGFloat width) {
  cairo_set_line_width(impl_->cr, width);
}

void CGContext::setLineCap(CGLineCap cap) {
  cairo_set_line_cap(impl_->cr, cap == CGLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                : cap == CGLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}

void CGContext::setLineJoin(CGLineJoin join) {
  cairo_set_line_join(impl_->cr, join == CGLineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : join == CGLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}

void CGContext::setAlpha(CGFloat alpha) {
  impl_->state().alpha = std::clamp(alpha, 0.0, 1.0);
}
void CGContext::setBlendMode(CGBlendMode mode) {
  cairo_set_operator(impl_->cr, operatorFor(mode));
}

void CGContext::setShouldAntialias(bool antialias) {
  cairo_set_antialias(impl_->cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// ---- clipping ----------------------------------------------------------------

void CGContext::clipToRect(const CGRect& rect) {
  impl_->own();
  impl_->clipChanged();
  if (impl_->states.size() == 1) impl_->clippedAtBase = true;
  const PathKept kept(impl_->cr);
  cairo_rectangle(impl_->cr, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_clip(impl_->cr);
}

void CGContext::clip() {
  impl_->own();
  impl_->clipChanged();
  if (impl_->states.size() == 1) impl_->clippedAtBase = true;
  cairo_clip(impl_->cr);
}

void CGContext::clipToMask(const CGRect& rect, const UIImage& mask) {
  impl_->own();
  impl_->clipChanged();
  if (rect.isEmpty() || mask.pixelWidth() == 0 || mask.pixelHeight() == 0) {
    clipToRect(CGRectZero);  // nothing can show through an empty mask
    return;
  }
  PendingMask pending{cairo_surface_reference(mask.storage_->surface()),
                      picturePlacedYUp(rect, mask.pixelWidth(), mask.pixelHeight())};
  cairo_push_group(impl_->cr);
  impl_->state().masks.push_back(pending);
}

// ---- paths -------------------------------------------------------------------

void CGContext::beginPath() {
  cairo_new_path(impl_->cr);
}
void CGContext::moveToPoint(CGFloat x, CGFloat y) {
  cairo_move_to(impl_->cr, x, y);
}

void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
  if (!cairo_has_current_point(impl_->cr)) {
    cairo_move_to(impl_->cr, x, y);
    return;
  }
  cairo_line_to(impl_->cr, x, y);
}

void CGContext::addRect(const CGRect& rect) {
  cairo_rectangle(impl_->cr, rect.minX(), rect.minY(), rect.width(), rect.height());
}

void CGContext::addRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
  appendRoundedRect(impl_->cr, rect, cornerRadius);
}

void CGContext::addEllipseInRect(const CGRect& rect) {
  if (rect.isEmpty()) return;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_translate(cr, rect.midX(), rect.midY());
  cairo_scale(cr, rect.width() / 2, rect.height() / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void CGContext::addArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
  cairo_t* cr = impl_->cr;
  if (!cairo_has_current_point(cr)) cairo_move_to(cr, x1, y1);
  double x0 = 0, y0 = 0;
  cairo_get_current_point(cr, &x0, &y0);
  // Unit directions from the corner (x1, y1) back to the current point and
  // on to (x2, y2); the arc's centre lies on the bisector between them.
  const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) {
    cairo_line_to(cr, x1, y1);
    return;
  }
  const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
  const double cosTheta = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
  const double halfAngle = std::acos(cosTheta) / 2;
  const double tangent = radius / std::tan(halfAngle);
  const double centre = radius / std::sin(halfAngle);
  const double bisX = ux + vx, bisY = uy + vy, bisLen = std::hypot(bisX, bisY);
  const double cx = x1 + bisX / bisLen * centre, cy = y1 + bisY / bisLen * centre;
  const double t0x = x1 + ux * tangent, t0y = y1 + uy * tangent;
  const double t1x = x1 + vx * tangent, t1y = y1 + vy * tangent;
  cairo_line_to(cr, t0x, t0y);
  const double from = std::atan2(t0y - cy, t0x - cx), to = std::atan2(t1y - cy, t1x - cx);
  // The short way round: with y down, a turn to the right (cross < 0 from
  // the incoming direction's view) goes with increasing angles.
  if (cross < 0) {
    cairo_arc(cr, cx, cy, radius, from, to < from ? to + 2 * std::numbers::pi : to);
  } else {
    cairo_arc_negative(cr, cx, cy, radius, from, to > from ? to - 2 * std::numbers::pi : to);
  }
}

void CGContext::closePath() {
  cairo_close_path(impl_->cr);
}

void CGContext::fillPath() {
  impl_->own();
  impl_->setSource(impl_->state().fill);
  impl_->fillCurrentPath();
}

void CGContext::strokePath() {
  impl_->own();
  impl_->setSource(impl_->state().stroke);
  cairo_stroke(impl_->cr);
}

void CGContext::fillRect(const CGRect& rect) {
  impl_->own();
  if (impl_->fillRectOnPixels(rect, {})) return;
  const PathKept kept(impl_->cr);
  addRect(rect);
  fillPath();
}

void CGContext::fillRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
  fillRoundedRect(rect, cornerRadius, {});
}

void CGContext::fillRoundedRect(const CGRect& rect, CGFloat cornerRadius,
                                std::span<const CGRect> paintedOver) {
  impl_->own();
  const double r = clampedRadius(rect, cornerRadius);
  if (r > 0 ? impl_->fillFromCoverage(rect, r, paintedOver)
            : impl_->fillRectOnPixels(rect, paintedOver)) {
    return;
  }
  const PathKept kept(impl_->cr);
  appendRoundedRect(impl_->cr, rect, r);
  fillPath();
}

bool CGContext::Impl::fillFromCoverage(const CGRect& rect, CGFloat radius,
                                       std::span<const CGRect> over) {
  if (!fillsPlainOpaque()) return false;
  const Rgba& fill = states.back().fill;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  const double left = m.xx * rect.minX() + m.x0, top = m.yy * rect.minY() + m.y0;
  const double wide = m.xx * rect.width(), tall = m.yy * rect.height();
  if (!std::isfinite(left) || !std::isfinite(top) || !(wide > 0) || !(tall > 0) ||
      wide > RoundedRectCoverages::kMaxSide || tall > RoundedRectCoverages::kMaxSide) {
    return false;
  }
  int clipX0 = 0, clipY0 = 0, clipX1 = width, clipY1 = height;
  if (!clipOnPixels(m, clipX0, clipY0, clipX1, clipY1)) return false;

  const double firstX = std::floor(left), firstY = std::floor(top);
  if (std::abs(firstX) > 1e7 || std::abs(firstY) > 1e7) return false;
  // Places within a pixel that differ only by the rounding of the sums
  // that found them are one place.
  const auto phase = [](double v) { return std::round(v * 0x1p40) / 0x1p40; };
  const ShapeKey key{m.xx,
                     m.yy,
                     rect.width(),
                     rect.height(),
                     radius,
                     phase(left - firstX),
                     phase(top - firstY),
                     cairo_get_tolerance(cr)};
  const int maskWidth = static_cast<int>(std::ceil(key.phaseX + wide)) + 1;
  const int maskHeight = static_cast<int>(std::ceil(key.phaseY + tall)) + 1;
  const Coverage* coverage = RoundedRectCoverages::forThisThread().find(key, [&] {
    cairo_matrix_t shifted = m;
    shifted.x0 -= firstX;
    shifted.y0 -= firstY;
    return std::optional<Coverage>(
        rasterise(rect, radius, shifted, key.tolerance, maskWidth, maskHeight));
  });
  if (!coverage) return false;

  const int originX = static_cast<int>(firstX), originY = static_cast<int>(firstY);
  const int rowFrom = std::max(0, clipY0 - originY);
  const int rowTo = std::min(maskHeight, clipY1 - originY);
  if (rowFrom >= rowTo || clipX0 >= clipX1) return true;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  RunLayer layer(opaqueFillPixel(fill));
  // Pixels a later fill paints over whole are left: a run is laid down
  // only outside them.
  paintedOver.keep(over, std::max(clipX0, originX), originY + rowFrom,
                   std::min(clipX1, originX + maskWidth), originY + rowTo);
  // In bands of rows that no kept box meets, a shape wholly within the clip
  // lays its runs as they are.
  const bool withinClip = clipX0 <= originX && originX + maskWidth <= clipX1;
  for (int row = rowFrom; row < rowTo;) {
    const int end = paintedOver.nextChange(originY + row, originY + rowTo) - originY;
    const bool plain = withinClip && !paintedOver.meetsRow(originY + row);
    for (; row < end; ++row) {
      auto* line = reinterpret_cast<std::uint32_t*>(
          data + static_cast<std::ptrdiff_t>(originY + row) * stride);
      const Coverage::Run* run = coverage->runs.data() + coverage->rows[row];
      const Coverage::Run* const last = coverage->runs.data() + coverage->rows[row + 1];
      if (plain) {
        for (std::uint32_t* const at = line + originX; run != last; ++run) {
          layer.lay(at, run->x, run->x + run->length, run->coverage);
        }
        continue;
      }
      for (; run != last; ++run) {
        const std::uint8_t covered = run->coverage;
        paintedOver.outside(originY + row, std::max(clipX0, originX + run->x),
                            std::min(clipX1, originX + run->x + run->length),
                            [&](int from, int to) { layer.lay(line, from, to, covered); });
      }
    }
  }
  const int markX0 = std::max(clipX0, originX), markY0 = originY + rowFrom;
  const int markX1 = std::min(clipX1, originX + maskWidth);
  if (markX1 > markX0) {
    cairo_surface_mark_dirty_rectangle(surface, markX0, markY0, markX1 - markX0, rowTo - rowFrom);
  }
  return true;
}

bool CGContext::Impl::clipOnPixels(const cairo_matrix_t& m, int& x0, int& y0, int& x1, int& y1) {
  ClipBox& clip = states[state().clipSetIn].clip;
  if (!clip.known) {
    clip.x0 = 0, clip.y0 = 0, clip.x1 = width, clip.y1 = height;
    clip.onPixels = clipOnWholePixels(cr, m, clip.x0, clip.y0, clip.x1, clip.y1);
    clip.known = true;
  }
  x0 = std::max(x0, clip.x0), y0 = std::max(y0, clip.y0);
  x1 = std::min(x1, clip.x1), y1 = std::min(y1, clip.y1);
  return clip.onPixels;
}

bool CGContext::Impl::fillsPlainOpaque() const {
  return states.back().fill.a * states.back().alpha >= 1 &&
         cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
         cairo_get_antialias(cr) == CAIRO_ANTIALIAS_DEFAULT &&
         cairo_get_group_target(cr) == surface;
}

bool CGContext::Impl::fillRectOnPixels(const CGRect& rect, std::span<const CGRect> over) {
  if (!fillsPlainOpaque() || !(rect.width() > 0) || !(rect.height() > 0)) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  // The edges where cairo's path puts them: the corner through the
  // transform, the far sides a transformed distance from it.
  const auto x0 = cairoFixed(m.xx * rect.minX() + m.x0), y0 = cairoFixed(m.yy * rect.minY() + m.y0);
  const auto w = cairoFixed(m.xx * rect.width()), h = cairoFixed(m.yy * rect.height());
  if (!x0 || !y0 || !w || !h) return false;
  const std::int64_t x1 = *x0 + *w, y1 = *y0 + *h;
  if (x1 <= *x0 || y1 <= *y0) return true;  // nothing covered
  // Whole pixels touched, [first, last].
  const std::int64_t firstColumn = *x0 >> 8, lastColumn = (x1 - 1) >> 8;
  const std::int64_t firstRow = *y0 >> 8, lastRow = (y1 - 1) >> 8;
  const std::int64_t columns = lastColumn - firstColumn + 1, rows = lastRow - firstRow + 1;
  int clipX0 = 0, clipY0 = 0, clipX1 = width, clipY1 = height;
  if (!clipOnPixels(m, clipX0, clipY0, clipX1, clipY1)) return false;
  const RectEdgesKey key{static_cast<std::int32_t>(*x0 & 255),
                         static_cast<std::int32_t>(x1 & 255),
                         static_cast<std::int32_t>(*y0 & 255),
                         static_cast<std::int32_t>(y1 & 255),
                         static_cast<std::int32_t>(std::min<std::int64_t>(columns, 3)),
                         static_cast<std::int32_t>(std::min<std::int64_t>(rows, 3))};
  const RectEdges& edges = RectEdgeCoverages::forThisThread().find(key);
  ++RectEdgeCoverages::forThisThread().laid;

  const int fromX = static_cast<int>(std::max<std::int64_t>(clipX0, firstColumn));
  const int toX = static_cast<int>(std::min<std::int64_t>(clipX1, lastColumn + 1));
  const int fromY = static_cast<int>(std::max<std::int64_t>(clipY0, firstRow));
  const int toY = static_cast<int>(std::min<std::int64_t>(clipY1, lastRow + 1));
  if (fromX >= toX || fromY >= toY) return true;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  RunLayer layer(opaqueFillPixel(states.back().fill));
  // Which of the three kept columns (rows) a pixel column (row) is.
  const auto classOf = [](std::int64_t at, std::int64_t first, std::int64_t last) {
    return at == first ? 0 : at == last ? (last - first >= 2 ? 2 : 1) : 1;
  };
  paintedOver.keep(over, fromX, fromY, toX, toY);
  // The columns of each class within the clip: [first], (first, last), [last].
  const int innerFrom = static_cast<int>(std::max<std::int64_t>(fromX, firstColumn + 1));
  const int innerTo = static_cast<int>(std::min<std::int64_t>(toX, lastColumn));
  // A row is its first pixel column, those between, and its last, each of
  // one coverage (by the row's class).
  struct Segment {
    int from, to, column;
  };
  Segment segments[3];
  int count = 0;
  if (fromX == firstColumn) segments[count++] = {fromX, fromX + 1, 0};
  if (innerFrom < innerTo) segments[count++] = {innerFrom, innerTo, 1};
  if (columns > 1 && toX == lastColumn + 1) {
    segments[count++] = {toX - 1, toX, columns >= 3 ? 2 : 1};
  }
  // Rows in bands over which neither the class nor the pixels left alone
  // change: the runs to lay are found once a band.
  const int topEnd = static_cast<int>(firstRow + 1);
  const int bottomFrom = static_cast<int>(std::max<std::int64_t>(lastRow, firstRow + 1));
  for (int y = fromY; y < toY;) {
    int end = paintedOver.nextChange(y, toY);
    if (y < topEnd) end = std::min(end, topEnd);
    if (y < bottomFrom) end = std::min(end, bottomFrom);
    const std::uint8_t* covered = edges.coverage[classOf(y, firstRow, lastRow)];
    // Neighbouring runs of one coverage are laid as one: a rectangle on
    // whole pixels is one run a row.
    bandRuns.clear();
    for (int i = 0; i < count; ++i) {
      const Segment& segment = segments[i];
      const int cover = covered[segment.column];
      paintedOver.outside(y, segment.from, segment.to, [&](int from, int to) {
        if (!bandRuns.empty() && bandRuns.back().to == from && bandRuns.back().cover == cover) {
          bandRuns.back().to = to;
        } else {
          bandRuns.push_back({from, to, cover});
        }
      });
    }
    for (; y < end; ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (const BandRun& run : bandRuns)
        layer.lay(line, run.from, run.to, static_cast<std::uint8_t>(run.cover));
    }
  }
  cairo_surface_mark_dirty_rectangle(surface, fromX, fromY, toX - fromX, toY - fromY);
  return true;
}

std::size_t CGContext::rectanglesLaidForTesting() {
  return RectEdgeCoverages::forThisThread().laid;
}

CGContext::RoundedRectCoverageStats CGContext::roundedRectCoverageStatsForTesting() {
  return RoundedRectCoverages::forThisThread().stats();
}

void CGContext::forgetRoundedRectCoveragesForTesting() {
  RoundedRectCoverages::forThisThread().clear();
}

void CGContext::fillEllipseInRect(const CGRect& rect) {
  impl_->own();
  const PathKept kept(impl_->cr);
  addEllipseInRect(rect);
  fillPath();
}

void CGContext::clearRect(const CGRect& rect) {
  impl_->own();
  cairo_t* cr = impl_->cr;
  const PathKept kept(cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- gradients -------------------------------------------------------------------

void CGContext::drawLinearGradient(const std::vector<std::shared_ptr<UIColor>>& colors,
                                   CGPoint start, CGPoint end, bool extended) {
  impl_->own();
  if (colors.empty()) return;
  cairo_t* cr = impl_->cr;
  if (colors.size() == 1) {
    // A single stop has no run to carry on from: the colour everywhere.
    const Rgba c = colors[0] ? rgbaOf(*colors[0]) : Rgba{0, 0, 0, 0};
    cairo_save(cr);
    impl_->setSource(c);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  const std::size_t n = colors.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Rgba c = colors[i] ? rgbaOf(*colors[i]) : Rgba{0, 0, 0, 0};
    const double at = static_cast<double>(i) / static_cast<double>(n - 1);
    cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
  }
  cairo_pattern_set_extend(pattern, extended ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  cairo_save(cr);
  cairo_set_source(cr, pattern);
  cairo_paint_with_alpha(cr, impl_->state().alpha);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

// ---- images ------------------------------------------------------------------

void CGContext::drawImage(const CGRect& rect, const UIImage& image) {
  impl_->own();
  if (rect.isEmpty() || image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
  impl_->paintSurface(image.storage_->surface(),
                      picturePlacedYUp(rect, image.pixelWidth(), image.pixelHeight()), rect,
                      CAIRO_EXTEND_PAD);
}

void CGContext::drawImageInRect(const UIImage& image, const CGRect& rect) {
  impl_->own();
  if (rect.isEmpty() || image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
  cairo_surface_t* source = image.storage_->surface();
  if (image.isResizable()) {
    impl_->drawNinePart(image, source, rect);
    return;
  }
  // user -> 0…1 in the rect -> stored 0…1 -> stored pixels
  cairo_matrix_t toUnit, orient, toPixels, m, result;
  cairo_matrix_init(&toUnit, 1 / rect.width(), 0, 0, 1 / rect.height(), -rect.minX() / rect.width(),
                    -rect.minY() / rect.height());
  orient = orientationMatrix(image.imageOrientation());
  cairo_matrix_init_scale(&toPixels, image.pixelWidth(), image.pixelHeight());
  cairo_matrix_multiply(&m, &toUnit, &orient);
  cairo_matrix_multiply(&result, &m, &toPixels);
  if (impl_->drawScaledCopy(image, result, rect)) return;
  impl_->paintSurface(source, result, rect, CAIRO_EXTEND_PAD);
}

bool CGContext::Impl::drawScaledCopy(const UIImage& image, const cairo_matrix_t& matrix,
                                     const CGRect& rect) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xy != 0 || ctm.yx != 0 || !(ctm.xx > 0) || !(ctm.yy > 0)) return false;
  const double edges[4] = {ctm.xx * rect.minX() + ctm.x0, ctm.yy * rect.minY() + ctm.y0,
                           ctm.xx * rect.maxX() + ctm.x0, ctm.yy * rect.maxY() + ctm.y0};
  int whole[4];
  for (int i = 0; i < 4; ++i) {
    const double rounded = std::round(edges[i]);
    if (!(std::abs(edges[i] - rounded) < 1e-6) || !(std::abs(rounded) < 1e7)) return false;
    whole[i] = static_cast<int>(rounded);
  }
  const int w = whole[2] - whole[0], h = whole[3] - whole[1];
  if (w <= 0 || h <= 0 || w * h > ScaledCopies::kMaxPixels ||
      !ScaledCopies::forThisThread().enabled) {
    return false;
  }
  // Drawn at its own size, the picture is copied pixel for pixel anyway.
  if (w == image.pixelWidth() && h == image.pixelHeight() &&
      image.imageOrientation() == UIImageOrientation::Up) {
    return false;
  }
  // Device pixels -> the picture's pixels, and the copy's pixels (device
  // pixels from the rect's corner) -> the picture's.
  cairo_matrix_t toUser = ctm, deviceToPicture, copyToPicture, shift;
  cairo_matrix_invert(&toUser);
  cairo_matrix_multiply(&deviceToPicture, &toUser, &matrix);
  cairo_matrix_init_translate(&shift, whole[0], whole[1]);
  cairo_matrix_multiply(&copyToPicture, &shift, &deviceToPicture);
  // The filter finds its samples in fixed point: only where both matrices
  // are exact in it does it find the same ones from the copy's corner as
  // from the canvas's (a picture shrunk to a half or grown by a quarter,
  // not by sevenths).
  const auto exact = [](const cairo_matrix_t& m) {
    for (const double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) {
      const double steps = v * ScaledCopies::kSteps;
      if (!(std::abs(steps) < 1e9) || steps != std::round(steps)) return false;
    }
    return true;
  };
  if (!exact(deviceToPicture) || !exact(copyToPicture)) return false;
  const std::shared_ptr<const UIImage::Storage> owner = image.storage_;
  const ScaledKey key{owner.get(), w, h, static_cast<int>(image.imageOrientation())};
  cairo_surface_t* copy = ScaledCopies::forThisThread().find(key, owner, [&] {
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(made);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(owner->surface());
    cairo_pattern_set_matrix(pattern, &copyToPicture);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(c, pattern);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_pattern_destroy(pattern);
    cairo_destroy(c);
    cairo_surface_flush(made);
    return made;
  });
  // User space -> the copy's pixels.
  cairo_matrix_t toCopy, unshift;
  cairo_matrix_init_translate(&unshift, -whole[0], -whole[1]);
  cairo_matrix_multiply(&toCopy, &ctm, &unshift);
  paintSurface(copy, toCopy, rect, CAIRO_EXTEND_PAD);
  return true;
}

std::size_t CGContext::scaledImageCopiesReusedForTesting() {
  return ScaledCopies::forThisThread().reused();
}

void CGContext::forgetScaledImageCopiesForTesting() {
  ScaledCopies::forThisThread().clear();
}

void CGContext::keepScaledImageCopiesForTesting(bool keep) {
  ScaledCopies::forThisThread().enabled = keep;
}

void CGContext::drawImageInRect(const UIImage& image, const CGRect& bounds,
                                UIViewContentMode mode) {
  impl_->own();
  CGSize content = image.size();
  if (swapsSides(image.imageOrientation())) std::swap(content.width, content.height);
  drawImageInRect(image, platform::rectForContentMode(mode, content, bounds));
}

namespace {

// One slice of a picture as a picture of its own, sharing the pixels: a
// pattern on it pads and filters within the slice alone, so nothing of a
// neighbouring slice bleeds in at its edges. The picture's surface is only
// ever read (on any thread), so it needs no flush first.
cairo_surface_t* sliceOf(cairo_surface_t* source, int x, int y, int width, int height) {
  const int stride = cairo_image_surface_get_stride(source);
  unsigned char* data = cairo_image_surface_get_data(source) +
                        static_cast<std::ptrdiff_t>(y) * stride +
                        static_cast<std::ptrdiff_t>(x) * 4;
  return cairo_image_surface_create_for_data(data, cairo_image_surface_get_format(source), width,
                                             height, stride);
}

}  // namespace

void CGContext::Impl::drawNinePart(const UIImage& image, cairo_surface_t* source,
                                   const CGRect& rect) {
  const double s = image.scale();
  const int pw = image.pixelWidth(), ph = image.pixelHeight();
  const UIEdgeInsets& caps = image.capInsets();
  // Source caps in whole pixels, within the picture.
  const int sl =
      static_cast<int>(std::clamp(std::lround(caps.left * s), 0L, static_cast<long>(pw)));
  const int sr =
      static_cast<int>(std::clamp(std::lround(caps.right * s), 0L, static_cast<long>(pw - sl)));
  const int st = static_cast<int>(std::clamp(std::lround(caps.top * s), 0L, static_cast<long>(ph)));
  const int sb =
      static_cast<int>(std::clamp(std::lround(caps.bottom * s), 0L, static_cast<long>(ph - st)));
  // Destination caps in points, shrunk together when the rect is too small.
  double dl = sl / s, dr = sr / s, dt = st / s, db = sb / s;
  if (dl + dr > rect.width()) {
    const double k = rect.width() / (dl + dr);
    dl *= k, dr *= k;
  }
  if (dt + db > rect.height()) {
    const double k = rect.height() / (dt + db);
    dt *= k, db *= k;
  }
  // Where slices meet lies on a whole device pixel, so neighbours share no
  // partly covered pixel (two half-covered paints leave the pixel partly
  // see-through: a light seam). Under a turn there is no such grid.
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  const bool onGrid = ctm.xy == 0 && ctm.yx == 0 && ctm.xx != 0 && ctm.yy != 0;
  auto snap = [onGrid](double v, double k, double offset, double low, double high) {
    if (!onGrid) return v;
    return std::clamp((std::round(v * k + offset) - offset) / k, std::min(low, high),
                      std::max(low, high));
  };
  auto snapX = [&](double x) { return snap(x, ctm.xx, ctm.x0, rect.minX(), rect.maxX()); };
  auto snapY = [&](double y) { return snap(y, ctm.yy, ctm.y0, rect.minY(), rect.maxY()); };
  const int sx[4] = {0, sl, pw - sr, pw};
  const int sy[4] = {0, st, ph - sb, ph};
  // The caps' own extents (points), each from its outer edge: a cap keeps its
  // scale whatever its neighbour's edge snaps to.
  const double capX[4] = {rect.minX(), rect.minX() + dl, rect.maxX() - dr, rect.maxX()};
  const double capY[4] = {rect.minY(), rect.minY() + dt, rect.maxY() - db, rect.maxY()};
  const double dxs[4] = {rect.minX(), std::min(snapX(capX[1]), snapX(capX[2])), snapX(capX[2]),
                         rect.maxX()};
  const double dys[4] = {rect.minY(), std::min(snapY(capY[1]), snapY(capY[2])), snapY(capY[2]),
                         rect.maxY()};
  const bool tile = image.resizingMode() == UIImageResizingMode::Tile;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int srcW = sx[col + 1] - sx[col], srcH = sy[row + 1] - sy[row];
      const double dstW = dxs[col + 1] - dxs[col], dstH = dys[row + 1] - dys[row];
      if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) continue;
      // Caps keep the scale and placement of their unsnapped extent; the
      // middle fills what lies between the snapped edges.
      const double spanX = col == 1 ? dstW : capX[col + 1] - capX[col];
      const double spanY = row == 1 ? dstH : capY[row + 1] - capY[row];
      const double fromX = col == 1 ? dxs[1] : capX[col];
      const double fromY = row == 1 ? dys[1] : capY[row];
      if (spanX <= 0 || spanY <= 0) continue;
      cairo_surface_t* cell = sliceOf(source, sx[col], sy[row], srcW, srcH);
      const bool tileX = tile && col == 1, tileY = tile && row == 1;
      const double kx = tileX ? s : srcW / spanX;
      const double ky = tileY ? s : srcH / spanY;
      cairo_matrix_t m;
      cairo_matrix_init(&m, kx, 0, 0, ky, -fromX * kx, -fromY * ky);
      paintSurface(cell, m, CGRect{{dxs[col], dys[row]}, {dstW, dstH}},
                   tileX || tileY ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      cairo_surface_destroy(cell);
    }
  }
}

// ---- text ----------------------------------------------------------------------

namespace {

platform::TextLayout::Options textOptions(const CGRect& rect, NSTextAlignment alignment,
                                          NSLineBreakMode mode, int numberOfLines) {
  platform::TextLayout::Options options;
  options.width = rect.width();
  options.height = rect.height();
  options.lineBreakMode = mode;
  options.numberOfLines = numberOfLines;
  options.alignment = alignment;
  return options;
}

}  // namespace

void CGContext::drawText(std::string_view text, const CGRect& rect, const UIFont& font,
                         const UIColor& color, NSTextAlignment alignment, NSLineBreakMode mode,
                         int numberOfLines) {
  impl_->own();
  if (text.empty()) return;
  const platform::TextLayout layout(text, font, textOptions(rect, alignment, mode, numberOfLines));
  drawTextLayout(layout, rect.origin, color);
}

void CGContext::drawAttributedText(const NSAttributedString& text, const CGRect& rect,
                                   const UIFont& font, const UIColor& color,
                                   NSTextAlignment alignment, NSLineBreakMode mode,
                                   int numberOfLines) {
  impl_->own();
  if (text.length() == 0) return;
  const platform::TextLayout layout(text, textOptions(rect, alignment, mode, numberOfLines), &font);
  drawTextLayout(layout, rect.origin, color);
}

// A line shaped ahead, from the current point, with the glyphs where pango's
// cairo renderer puts them: each run from the current point as cairo keeps
// it, each glyph from its run, in that order, so the sums are the same.
static void showPreparedLine(cairo_t* cr, const platform::PreparedShape::Line& line) {
  thread_local std::vector<cairo_glyph_t> glyphs;
  double originX = 0;
  double originY = 0;
  cairo_get_current_point(cr, &originX, &originY);
  for (const auto& run : line.runs) {
    const double baseX = originX + static_cast<double>(run.x) / PANGO_SCALE;
    const double baseY = originY + static_cast<double>(run.y) / PANGO_SCALE;
    glyphs.clear();
    for (const auto& glyph : run.glyphs) {
      glyphs.push_back(
          {glyph.index, baseX + static_cast<double>(glyph.x) / PANGO_SCALE,
           glyph.yOffset == 0 ? baseY : baseY + static_cast<double>(glyph.yOffset) / PANGO_SCALE});
    }
    if (glyphs.empty()) continue;
    // An attributed run's own colour, in the state pango's cairo renderer
    // sets it in: its colour opaque, else the text's; its alpha, if any.
    const bool ownColour = run.colored || run.alphaSet;
    if (ownColour) {
      cairo_save(cr);
      double red = 0, green = 0, blue = 0, alpha = 1;
      if (run.colored) {
        red = run.red / 65535.;
        green = run.green / 65535.;
        blue = run.blue / 65535.;
      } else if (cairo_pattern_t* source = cairo_get_source(cr);
                 cairo_pattern_get_type(source) == CAIRO_PATTERN_TYPE_SOLID) {
        cairo_pattern_get_rgba(source, &red, &green, &blue, &alpha);
      }
      if (run.alphaSet) alpha = run.alpha / 65535.;
      cairo_set_source_rgba(cr, red, green, blue, alpha);
    }
    cairo_set_scaled_font(cr, run.font);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    if (ownColour) cairo_restore(cr);
  }
}

void CGContext::drawTextLayout(const platform::TextLayout& layout, CGPoint origin,
                               const UIColor& color) {
  impl_->own();
  const platform::TextLayout::Impl& text = *layout.impl_;
  cairo_t* cr = impl_->cr;
  const double alpha = impl_->state().alpha;
  const PathKept kept(cr);
  cairo_save(cr);
  if (text.clipWidth > 0) {
    cairo_rectangle(cr, origin.x, origin.y - 1e4, text.clipWidth, 2e4);
    cairo_clip(cr);
  }
  if (alpha < 1) cairo_push_group(cr);
  cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    cairo_move_to(cr, origin.x + text.lineOrigins[i].x, origin.y + text.lineOrigins[i].y);
    if (text.prepared) {
      showPreparedLine(cr, text.prepared->lines[i]);
    } else {
      pango_cairo_show_layout_line(cr, text.pangoLines[i]);
    }
  }
  if (alpha < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}
