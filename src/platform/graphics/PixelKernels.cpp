/*
 * Runs a box blur and a colour matrix over packed four-byte pixels, and turns a picture's RGBA
 * bytes into ARGB. Both kernels check their arguments before they write, and answer with a code
 * instead of throwing. The blur works in two passes, across the rows into a table of whole sums
 * and then down the columns of that table, dividing only at the end. The matrix handles each pixel
 * by itself.
 */
#include "platform/graphics/PixelKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/graphics/UIImage.h"

namespace platform::pixels {
namespace {

// Larger buffers are refused rather than left to the system's overcommit.
constexpr std::size_t kMaxBufferBytes = std::size_t{1} << 30;

template <class B>
bool fits(const B& b) {
  // The signs are checked first because the casts would turn a negative size into a huge one. A
  // buffer larger than needed passes, and its surplus is left alone.
  if (b.width <= 0 || b.height <= 0) return false;
  const auto need = static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height) * 4;
  return b.data.size() >= need;
}

// Σ line[clamp(c + k)] for k in −r…r, line of n entries with `stride`
// between them, in O(min(r, n)).
template <class T>
std::uint64_t clampedWindowSum(const T* line, std::ptrdiff_t stride, int n, int c, int r) {
  std::uint64_t sum = 0;
  const long lo = static_cast<long>(c) - r, hi = static_cast<long>(c) + r;
  if (lo < 0) sum += static_cast<std::uint64_t>(-lo) * line[0];
  if (hi > n - 1) sum += static_cast<std::uint64_t>(hi - (n - 1)) * line[(n - 1) * stride];
  for (long k = std::max(lo, 0L); k <= std::min(hi, static_cast<long>(n - 1)); ++k) {
    sum += line[k * stride];
  }
  return sum;
}

// Half away from zero.
std::int32_t divideRounded(std::int32_t value, std::int32_t divisor) {
  const bool negative = (value < 0) != (divisor < 0);
  // Widened first, since the magnitude of the lowest 32-bit value doesn't fit in 32 bits. For −5 /
  // 2 this gives (5 + 1) / 2 = 3, returned as −3.
  const std::int64_t v = std::abs(static_cast<std::int64_t>(value));
  const std::int64_t d = std::abs(static_cast<std::int64_t>(divisor));
  const auto q = static_cast<std::int32_t>((v + d / 2) / d);
  return negative ? -q : q;
}

// Needs n of at least 1, or the clamp's bounds would cross; the kernels ensure it through fits().
int clampIndex(long i, int n) {
  return static_cast<int>(std::clamp(i, 0L, static_cast<long>(n - 1)));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> allocate(std::size_t bytes) {
  // With this cap a request can't exceed what a vector may hold, so bad_alloc is the failure left
  // to catch. Zero bytes give an empty buffer, not none.
  if (bytes > kMaxBufferBytes) return std::nullopt;
  try {
    return std::vector<std::uint8_t>(bytes, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

long boxConvolve(const ConstBuffer& source, const Buffer& destination, int side) {
  if (source.data.data() == nullptr || destination.data.data() == nullptr) {
    return kNullPointerArgument;
  }
  if (side <= 0 || side % 2 == 0) return kInvalidKernelSize;
  if (!fits(source) || !fits(destination) || source.width != destination.width ||
      source.height != destination.height) {
    return kBufferSizeMismatch;
  }
  const int w = source.width, h = source.height, r = side / 2;
  const std::size_t count = static_cast<std::size_t>(w) * h * 4;
  // Horizontal sums first, kept whole (a component's sum over a row window
  // stays far below 2^32), then vertical running sums of them: one rounding
  // for the whole box.
  std::vector<std::uint32_t> rows;
  try {
    rows.resize(count);
  } catch (const std::bad_alloc&) {
    return kInvalidParameter;
  }
  const std::uint8_t* in = source.data.data();
  for (int y = 0; y < h; ++y) {
    for (int c = 0; c < 4; ++c) {
      const std::uint8_t* line = in + static_cast<std::size_t>(y) * w * 4 + c;
      std::uint32_t* out = rows.data() + static_cast<std::size_t>(y) * w * 4 + c;
      auto sum = static_cast<std::uint32_t>(clampedWindowSum(line, 4, w, 0, r));
      for (int x = 0; x < w; ++x) {
        out[static_cast<std::size_t>(x) * 4] = sum;
        // Moves the window one pixel on: the entry coming in on the right is added and the one
        // leaving on the left removed, both clamped. For 10, 20, 30 and side 3 the sums are 40,
        // then 40 + 30 − 10 = 60, then 60 + 30 − 10 = 80.
        sum += line[static_cast<std::size_t>(clampIndex(x + r + 1L, w)) * 4];
        sum -= line[static_cast<std::size_t>(clampIndex(static_cast<long>(x) - r, w)) * 4];
      }
    }
  }
  const std::uint64_t area = static_cast<std::uint64_t>(side) * side;
  const std::size_t rowLength = static_cast<std::size_t>(w) * 4;
  std::uint8_t* out = destination.data.data();
  for (std::size_t col = 0; col < rowLength; ++col) {
    const std::uint32_t* line = rows.data() + col;
    const auto stride = static_cast<std::ptrdiff_t>(rowLength);
    // A stride of one row makes the same window sum run down a column.
    std::uint64_t sum = clampedWindowSum(line, stride, h, 0, r);
    for (int y = 0; y < h; ++y) {
      out[static_cast<std::size_t>(y) * rowLength + col] =
          static_cast<std::uint8_t>((sum + area / 2) / area);
      sum += line[static_cast<std::size_t>(clampIndex(y + r + 1L, h)) * rowLength];
      sum -= line[static_cast<std::size_t>(clampIndex(static_cast<long>(y) - r, h)) * rowLength];
    }
  }
  return kNoError;
}

long matrixMultiply(const ConstBuffer& source, const Buffer& destination,
                    const std::array<std::int16_t, 16>& matrix, std::int32_t divisor) {
  if (source.data.data() == nullptr || destination.data.data() == nullptr) {
    return kNullPointerArgument;
  }
  if (divisor == 0) return kInvalidParameter;
  if (!fits(source) || !fits(destination) || source.width != destination.width ||
      source.height != destination.height) {
    return kBufferSizeMismatch;
  }
  const std::size_t pixels = static_cast<std::size_t>(source.width) * source.height;
  const std::uint8_t* in = source.data.data();
  std::uint8_t* out = destination.data.data();
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::uint8_t* px = in + p * 4;
    // All four results are held back until the pixel is done, because each needs all four inputs
    // and the output may be the same memory.
    std::int32_t result[4];
    for (int j = 0; j < 4; ++j) {
      std::int32_t sum = 0;
      // A sum stays within 4 × 255 × 32768, about 33 million, so 32 bits are enough.
      for (int i = 0; i < 4; ++i) sum += px[i] * static_cast<std::int32_t>(matrix[i * 4 + j]);
      result[j] = std::clamp(divideRounded(sum, divisor), 0, 255);
    }
    for (int j = 0; j < 4; ++j) out[p * 4 + j] = static_cast<std::uint8_t>(result[j]);
  }
  return kNoError;
}

std::optional<std::vector<std::uint8_t>> argbBytes(const UIImage& image) {
  const std::vector<std::uint8_t>& rgba = image.pixels();
  auto buffer = allocate(rgba.size());
  if (!buffer) return std::nullopt;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    (*buffer)[i] = rgba[i + 3];
    (*buffer)[i + 1] = rgba[i];
    (*buffer)[i + 2] = rgba[i + 1];
    (*buffer)[i + 3] = rgba[i + 2];
  }
  return buffer;
}

}  // namespace platform::pixels
