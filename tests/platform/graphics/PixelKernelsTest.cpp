// The image-processing kernels: box convolution with edge extension on a
// 5 × 5 fixture worked out by hand, colour matrices, the A, R, G, B buffer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/PixelKernels.h"
#include "platform/graphics/UIImage.h"

namespace {

using namespace platform::pixels;
using Grid = std::array<std::array<int, 5>, 5>;

// A 5 × 5 buffer whose component `c` is `grid`; the others hold `fill`.
std::vector<std::uint8_t> bufferOf(const Grid& grid, int c, std::uint8_t fill = 7) {
  std::vector<std::uint8_t> b(5 * 5 * 4, fill);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) b[(y * 5 + x) * 4 + c] = static_cast<std::uint8_t>(grid[y][x]);
  }
  return b;
}

Grid componentOf(const std::vector<std::uint8_t>& b, int c) {
  Grid g{};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) g[y][x] = b[(y * 5 + x) * 4 + c];
  }
  return g;
}

TEST(PixelKernelsTest, BoxMeansExtendTheEdgesAndRoundHalfUp) {
  const Grid corner{{{100, 0, 0, 0, 0}, {0}, {0}, {0}, {0}}};
  // Row y holds 10y + x²: slopes in both directions.
  const Grid slope{{{0, 1, 4, 9, 16},
                    {10, 11, 14, 19, 26},
                    {20, 21, 24, 29, 36},
                    {30, 31, 34, 39, 46},
                    {40, 41, 44, 49, 56}}};
  struct Case {
    const char* name;
    Grid input;
    int side;
    Grid expected;
  };
  const Case cases[] = {
      // The corner pixel counts four times in its own 3 × 3 box (400 / 9).
      {"corner, 3", corner, 3, {{{44, 22, 0, 0, 0}, {22, 11, 0, 0, 0}, {0}, {0}, {0}}}},
      // Nine times in its 5 × 5 box; once in the centre's.
      {"corner, 5",
       corner,
       5,
       {{{36, 24, 12, 0, 0}, {24, 16, 8, 0, 0}, {12, 8, 4, 0, 0}, {0}, {0}}}},
      {"slope, 3",
       slope,
       3,
       {{{4, 5, 8, 13, 17},
         {10, 12, 15, 20, 24},
         {20, 22, 25, 30, 34},
         {30, 32, 35, 40, 44},
         {37, 38, 41, 46, 50}}}},
      {"side 1 copies", slope, 1, slope},
  };
  for (const auto& k : cases) {
    for (int c = 0; c < 4; ++c) {
      const auto in = bufferOf(k.input, c);
      std::vector<std::uint8_t> out(in.size(), 0xEE);
      ASSERT_EQ(boxConvolve({in, 5, 5}, {out, 5, 5}, k.side), kNoError) << k.name;
      EXPECT_EQ(componentOf(out, c), k.expected) << k.name << ", component " << c;
      EXPECT_EQ(componentOf(out, (c + 1) % 4), componentOf(bufferOf({}, 0), 1))
          << k.name << ": the other components stay flat";
    }
  }
}

TEST(PixelKernelsTest, BoxLargerThanThePictureAveragesTheExtendedEdges) {
  // One row of 2 pixels, 0 and 255: in a box of 41 the left pixel's window
  // holds 21 copies of 0 and 20 of 255, the right one the reverse.
  std::vector<std::uint8_t> in{0, 0, 0, 0, 255, 255, 255, 255};
  std::vector<std::uint8_t> out(8);
  ASSERT_EQ(boxConvolve({in, 2, 1}, {out, 2, 1}, 41), kNoError);
  EXPECT_EQ(out[0], 124);  // 20 × 255 / 41 = 124.4
  EXPECT_EQ(out[4], 131);  // 21 × 255 / 41 = 130.6
}

TEST(PixelKernelsTest, KernelsRefuseBadArguments) {
  std::vector<std::uint8_t> a(5 * 5 * 4), b(5 * 5 * 4), small(4 * 5 * 4);
  EXPECT_EQ(boxConvolve({a, 5, 5}, {b, 5, 5}, 4), kInvalidKernelSize);
  EXPECT_EQ(boxConvolve({a, 5, 5}, {b, 5, 5}, 0), kInvalidKernelSize);
  EXPECT_EQ(boxConvolve({a, 5, 5}, {small, 5, 5}, 3), kBufferSizeMismatch);
  EXPECT_EQ(boxConvolve({a, 5, 5}, {b, 4, 5}, 3), kBufferSizeMismatch);
  EXPECT_EQ(boxConvolve({{}, 5, 5}, {b, 5, 5}, 3), kNullPointerArgument);
  const std::array<std::int16_t, 16> identity{256, 0, 0,   0, 0, 256, 0, 0,
                                              0,   0, 256, 0, 0, 0,   0, 256};
  EXPECT_EQ(matrixMultiply({a, 5, 5}, {b, 5, 5}, identity, 0), kInvalidParameter);
  EXPECT_EQ(matrixMultiply({a, 5, 5}, {small, 5, 5}, identity, 256), kBufferSizeMismatch);
}

TEST(PixelKernelsTest, MatricesMapEachPixelAndClamp) {
  // Two pixels of bytes (R, G, B, A) in place order.
  const std::vector<std::uint8_t> in{200, 100, 50, 255, 10, 20, 30, 40};
  struct Case {
    const char* name;
    std::array<std::int16_t, 16> matrix;
    std::int32_t divisor;
    std::vector<std::uint8_t> expected;
  };
  // Grey: every colour output takes 77/256 of R, 150/256 of G, 29/256 of B.
  const std::array<std::int16_t, 16> grey{77, 77, 77, 0, 150, 150, 150, 0,
                                          29, 29, 29, 0, 0,   0,   0,   256};
  const Case cases[] = {
      {"identity",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       1,
       {200, 100, 50, 255, 10, 20, 30, 40}},
      // (200·77 + 100·150 + 50·29) / 256 = 124.4; (10·77 + 20·150 + 30·29) / 256 = 18.1
      {"grey", grey, 256, {124, 124, 124, 255, 18, 18, 18, 40}},
      // Halves round away from zero: 255 / 2 = 127.5.
      {"halved",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       2,
       {100, 50, 25, 128, 5, 10, 15, 20}},
      // Twice R overflows; minus R goes below zero; B and A swap.
      {"clamped",
       {2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0},
       1,
       {255, 0, 255, 50, 20, 0, 40, 30}},
  };
  for (const auto& k : cases) {
    std::vector<std::uint8_t> out(in.size());
    ASSERT_EQ(matrixMultiply({in, 2, 1}, {out, 2, 1}, k.matrix, k.divisor), kNoError) << k.name;
    EXPECT_EQ(out, k.expected) << k.name;
  }
  // In place.
  auto same = in;
  ASSERT_EQ(matrixMultiply({same, 2, 1}, {same, 2, 1}, grey, 256), kNoError);
  EXPECT_EQ(same, cases[1].expected);
}

TEST(PixelKernelsTest, ArgbBytesReorderTheStoredPremultipliedPixels) {
  const UIImage image(2, 1, {10, 20, 30, 40, 1, 2, 3, 255}, 2);
  const auto argb = argbBytes(image);
  ASSERT_TRUE(argb);
  EXPECT_EQ(*argb, (std::vector<std::uint8_t>{40, 10, 20, 30, 255, 1, 2, 3}));
  EXPECT_FALSE(allocate(std::size_t{1} << 40)) << "an impossible buffer is refused";
  const auto zeroed = allocate(16);
  ASSERT_TRUE(zeroed);
  EXPECT_EQ(*zeroed, std::vector<std::uint8_t>(16, 0));
}

}  // namespace
