// PixelKernels: the phone's image-processing library, as far as the app
// needs it — a box convolution with edge extension and a 4 × 4 colour
// matrix, both over buffers of four 8-bit components per pixel — and the
// A, R, G, B byte buffer of a picture.
//
// The kernels treat the four bytes of a pixel alike; which byte is which
// colour is the caller's affair (the matrix names them by their place in
// the pixel). Buffers are tightly packed: rows of width × 4 bytes.
//
// Ownership: the caller's buffers; nothing is kept. Thread: any; the
// functions keep no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class UIImage;

namespace platform::pixels {

// The library's answers: 0, or a negative code the caller logs.
inline constexpr long kNoError = 0;
inline constexpr long kInvalidKernelSize = -21767;
inline constexpr long kBufferSizeMismatch = -21770;
inline constexpr long kInvalidParameter = -21773;
inline constexpr long kNullPointerArgument = -21772;

// A view of a caller's pixels.
struct Buffer {
  std::span<std::uint8_t> data;
  int width = 0;
  int height = 0;
};
struct ConstBuffer {
  std::span<const std::uint8_t> data;
  int width = 0;
  int height = 0;
};

// Each output component is the mean of the `side` × `side` box centred on
// its pixel, pixels beyond an edge taken from the nearest edge pixel. The
// mean is the box's sum divided by side², rounded half up. Running sums
// keep the cost independent of the side. `side` must be odd and positive;
// the buffers must have the same size and may not overlap.
long boxConvolve(const ConstBuffer& source, const Buffer& destination, int side);

// out[j] = Σ in[i] × matrix[i × 4 + j] / divisor, the division rounded
// half away from zero, clamped to 0–255; i and j are the bytes' places in the
// pixel. The buffers may be the same one.
long matrixMultiply(const ConstBuffer& source, const Buffer& destination,
                    const std::array<std::int16_t, 16>& matrix, std::int32_t divisor);

// `image`'s stored pixels as A, R, G, B bytes, premultiplied as stored,
// pixelWidth × 4 bytes a row. None when the buffer cannot be allocated.
std::optional<std::vector<std::uint8_t>> argbBytes(const UIImage& image);

// A zero-filled buffer of `bytes`, or none when it cannot be allocated.
std::optional<std::vector<std::uint8_t>> allocate(std::size_t bytes);

}  // namespace platform::pixels
