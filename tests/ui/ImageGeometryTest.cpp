#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "ui/UIImageTLCategory.h"

namespace {

using Grid = std::vector<std::vector<std::uint32_t>>;  // rows, top first; 0xRRGGBB

std::shared_ptr<UIImage> imageOf(const Grid& grid, int code = 0, CGFloat scale = 1) {
  std::vector<std::uint8_t> px;
  for (const auto& row : grid) {
    for (std::uint32_t c : row) {
      px.insert(px.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c), 255});
    }
  }
  return std::make_shared<UIImage>(static_cast<int>(grid[0].size()), static_cast<int>(grid.size()),
                                   std::move(px), scale, static_cast<UIImageOrientation>(code));
}

Grid gridOf(const UIImage& image) {
  Grid grid(static_cast<std::size_t>(image.pixelHeight()),
            std::vector<std::uint32_t>(static_cast<std::size_t>(image.pixelWidth())));
  const auto& px = image.pixels();
  for (std::size_t y = 0; y < grid.size(); ++y) {
    for (std::size_t x = 0; x < grid[y].size(); ++x) {
      const std::size_t i = (y * grid[y].size() + x) * 4;
      grid[y][x] = (std::uint32_t{px[i]} << 16) | (std::uint32_t{px[i + 1]} << 8) | px[i + 2];
    }
  }
  return grid;
}

std::shared_ptr<UIImage> solid(int w, int h, std::uint32_t colour, int code = 0) {
  return imageOf(Grid(static_cast<std::size_t>(h),
                      std::vector<std::uint32_t>(static_cast<std::size_t>(w), colour)),
                 code);
}

Grid turnedClockwise(const Grid& g) {
  Grid out(g[0].size(), std::vector<std::uint32_t>(g.size()));
  for (std::size_t r = 0; r < out.size(); ++r)
    for (std::size_t c = 0; c < out[r].size(); ++c) out[r][c] = g[g.size() - 1 - c][r];
  return out;
}
Grid mirrored(Grid g) {
  for (auto& row : g) std::reverse(row.begin(), row.end());
  return g;
}
Grid turned(Grid g, int clockwiseQuarters) {
  for (int i = 0; i < clockwiseQuarters; ++i) g = turnedClockwise(g);
  return g;
}

// An upright picture whose every pixel differs, so any turn or flip shows.
const Grid kUpright = {{0xff0000, 0x00ff00, 0x0000ff}, {0xffff00, 0x00ffff, 0xff00ff}};

// The stored bitmap that code `code` makes upright into `upright`: the inverse of
// "mirror (codes 4–7), then turn 180 / 90 counter-clockwise / 90 clockwise".
Grid storedFor(const Grid& upright, int code) {
  static const std::array<int, 4> undoTurn = {0, 2, 1, 3};  // clockwise quarters that undo it
  Grid stored = turned(upright, undoTurn[static_cast<std::size_t>(code & 3)]);
  return code >= 4 ? mirrored(stored) : stored;
}

TEST(ImageGeometryTest, EveryOrientationCodeComesOutUpright) {
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    auto image = imageOf(storedFor(kUpright, code), code);
    EXPECT_EQ(uprightSize(*image).width, 3);

    auto scaled = scaledCopyOfSize({100, 100}, *image);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(gridOf(*scaled), kUpright);
    EXPECT_EQ(scaled->imageOrientation(), UIImageOrientation::Up);
  }
}

TEST(ImageGeometryTest, PhotoReductionBoundsTheShorterStoredSideAndNeverEnlarges) {
  struct Case {
    int w, h, code;
    CGFloat length;
    int outW, outH;
  };
  const Case cases[] = {
      {3264, 2448, 3, 600, 600, 800},  // camera portrait: stored landscape, turned upright
      {2448, 3264, 0, 600, 600, 800}, {3264, 2448, 0, 600, 800, 600},
      {400, 300, 0, 568, 400, 300},  // smaller than the length: only redrawn
      {400, 300, 6, 568, 300, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " code " << c.code);
    auto out = photographImage(c.length, solid(c.w, c.h, 0x336699, c.code));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), c.outW);
    EXPECT_EQ(out->pixelHeight(), c.outH);
    EXPECT_EQ(out->imageOrientation(), UIImageOrientation::Up);
  }
  EXPECT_FALSE(photographImage(600, nullptr));
}

TEST(ImageGeometryTest, AnInvalidOrientationRaisesWithItsReason) {
  auto bad = solid(4, 4, 0, 8);
  try {
    scaledCopyOfSize({2, 2}, *bad);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Invalid image orientation");
  }
}

TEST(ImageGeometryTest, CropsKeepTheRightPixels) {
  Grid ramp(4, std::vector<std::uint32_t>(200));
  for (auto& row : ramp)
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint32_t>(x) << 16;
  auto image = imageOf(ramp);

  // The sides are cut in pixels at any scale, and the strip keeps the scale.
  for (const CGFloat scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    auto sides =
        cropImageSides(*UIImage::imageWithImage(*image, scale, UIImageOrientation::Up), 0.15);
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->pixelWidth(), 140);
    EXPECT_EQ(sides->pixelHeight(), 4);
    EXPECT_EQ(sides->scale(), scale);
    EXPECT_EQ(sides->size(), (CGSize{140 / scale, 4 / scale}));
    EXPECT_EQ(gridOf(*sides)[0].front(), 30u << 16);
    EXPECT_EQ(gridOf(*sides)[0].back(), 169u << 16);
  }
}

}  // namespace
