/*
 * Checks the helpers that turn, scale, crop, merge and snapshot pictures, mostly pixel by pixel.
 * Pictures are written as grids of 0xRRGGBB values: imageOf builds a picture from a grid, gridOf
 * reads the stored bitmap back, and expected turns are worked out on grids, independently of the
 * code under test. Orientation codes are plain numbers cast to the orientation type, and storedFor
 * makes the bitmap that a given code should bring upright. Pictures of one colour serve where
 * sizes alone matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIWebView.h"
#include "ui/UIImageTLCategory.h"

namespace {

using Grid = std::vector<std::vector<std::uint32_t>>;  // rows, top first; 0xRRGGBB

// Rows must be non-empty and equally long, since the width is taken from the first one. Alpha is
// set to 255. `code` isn't checked, which lets a test make a picture with the invalid orientation
// 8.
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

// Reads pixels as stored, without applying the orientation, and drops alpha, so a transparent
// pixel with zero colour compares equal to black.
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

// A row of the result is a column of the input read from the bottom up. For kUpright the first row
// becomes {0xffff00, 0xff0000}: the lower left pixel, then the upper left.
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
  // Indexed by the code's low two bits. Code 2 stands for a counter-clockwise quarter, undone by
  // one clockwise; code 3 for a clockwise quarter, undone by three.
  static const std::array<int, 4> undoTurn = {0, 2, 1, 3};  // clockwise quarters that undo it
  // Bringing upright mirrors first and turns second, so the inverse undoes the turn first and
  // mirrors last. Swapping the two would give wrong bitmaps for codes 6 and 7, as a mirror and a
  // quarter turn don't commute.
  Grid stored = turned(upright, undoTurn[static_cast<std::size_t>(code & 3)]);
  return code >= 4 ? mirrored(stored) : stored;
}

TEST(ImageGeometryTest, EveryOrientationCodeComesOutUpright) {
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    auto image = imageOf(storedFor(kUpright, code), code);
    // The stored bitmap is only 2 wide for codes 2, 3, 6 and 7, yet the upright width is 3.
    EXPECT_EQ(uprightSize(*image).width, 3);

    // The 100 × 100 box is larger than the picture, which must not be enlarged. Resizing to
    // exactly 3 × 2 below likewise keeps pixels one to one, so grids can be compared exactly.
    auto scaled = scaledCopyOfSize({100, 100}, *image);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(gridOf(*scaled), kUpright);
    EXPECT_EQ(scaled->imageOrientation(), UIImageOrientation::Up);

    auto fixed = fixOrientation(*image);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(gridOf(*fixed), kUpright);

    auto resized = resizedImage(*image, CGSize{3, 2}, CGInterpolationQuality::High);
    ASSERT_TRUE(resized);
    EXPECT_EQ(gridOf(*resized), kUpright);
  }
}

TEST(ImageGeometryTest, PhotoReductionBoundsTheShorterStoredSideAndNeverEnlarges) {
  struct Case {
    int w, h, code;
    CGFloat length;
    int outW, outH;
  };
  // For length 600, 3264 × 600 / 2448 = 800: the bitmap shrinks to 800 × 600, which code 3 turns
  // into 600 × 800. A shorter side of 300 is below 568, so 400 × 300 keeps its size and only code
  // 6's turn swaps the sides.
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

TEST(ImageGeometryTest, InvalidOrientationAndContentModeRaiseWithTheirReasons) {
  auto bad = solid(4, 4, 0, 8);
  try {
    scaledCopyOfSize({2, 2}, *bad);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Invalid image orientation");
  }
  auto image = solid(200, 100, 0x123456);
  try {
    resizedImageWithContentMode(*image, UIViewContentMode::ScaleToFill, {50, 50},
                                CGInterpolationQuality::Default);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unsupported content mode: 0");
  }
  // Fit takes the smaller of 50/200 and 50/100, 0.25, giving 50 × 25. Fill takes the larger, 0.5,
  // giving 100 × 50: it covers the box and isn't cropped to it.
  auto fit = resizedImageWithContentMode(*image, UIViewContentMode::ScaleAspectFit, {50, 50},
                                         CGInterpolationQuality::Default);
  auto fill = resizedImageWithContentMode(*image, UIViewContentMode::ScaleAspectFill, {50, 50},
                                          CGInterpolationQuality::Default);
  ASSERT_TRUE(fit && fill);
  EXPECT_EQ(fit->size(), (CGSize{50, 25}));
  EXPECT_EQ(fill->size(), (CGSize{100, 50}));
}

TEST(ImageGeometryTest, RotationTurnsClockwiseOnARoundedBoundingBox) {
  // Left half red, right half blue: turned clockwise, red ends up on top.
  Grid halves(50, std::vector<std::uint32_t>(100, 0x0000ff));
  for (auto& row : halves) std::fill(row.begin(), row.begin() + 50, 0xff0000);
  auto turnedImage = rotatedByDegrees(*imageOf(halves), 90);
  ASSERT_TRUE(turnedImage);
  EXPECT_EQ(turnedImage->pixelWidth(), 50);
  EXPECT_EQ(turnedImage->pixelHeight(), 100);
  const Grid g = gridOf(*turnedImage);
  // Row 10 lies in the upper half, which was the left one; a counter-clockwise turn would show
  // blue there.
  EXPECT_EQ(g[10][25], 0xff0000u);
  EXPECT_EQ(g[90][25], 0x0000ffu);

  auto diagonal = rotatedByDegrees(*solid(75, 75, 0xffffff), 45);  // 106.07 on each side
  ASSERT_TRUE(diagonal);
  EXPECT_EQ(diagonal->pixelWidth(), 106);
  EXPECT_EQ(diagonal->pixelHeight(), 106);
}

TEST(ImageGeometryTest, MergeStacksBottomUpOnWhiteWithTheLogoOverTheFirst) {
  // The canvas is as wide as the widest image, 100, and as high as both together, 20 + 30 = 50.
  // The 10 × 5 logo covers rows 45–49, so row 44 just above it still shows the red image.
  auto merged =
      mergeImages({solid(100, 20, 0xff0000), solid(80, 30, 0x00ff00)}, solid(10, 5, 0x0000ff));
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->pixelWidth(), 100);
  EXPECT_EQ(merged->pixelHeight(), 50);
  const Grid g = gridOf(*merged);
  EXPECT_EQ(g[0][0], 0x00ff00u);    // the last image on top
  EXPECT_EQ(g[10][90], 0xffffffu);  // white beside the narrower one
  EXPECT_EQ(g[30][99], 0xff0000u);  // the first at rows 30–49
  EXPECT_EQ(g[49][99], 0xff0000u);
  EXPECT_EQ(g[49][0], 0x0000ffu);  // logo at the bottom left
  EXPECT_EQ(g[44][0], 0xff0000u);
  EXPECT_FALSE(mergeImages({}, nullptr));
  EXPECT_FALSE(mergeImagesData({"not a picture"}, nullptr));
}

TEST(ImageGeometryTest, CropsKeepTheRightPixels) {
  // The red byte of a pixel is its column number, 0 to 199, so a crop's first pixel tells where
  // the cut was made.
  Grid ramp(4, std::vector<std::uint32_t>(200));
  for (auto& row : ramp)
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint32_t>(x) << 16;
  auto image = imageOf(ramp);

  // The sides are cut in pixels at any scale, and the strip keeps the scale.
  for (const CGFloat scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    // 15 % of 200 is 30 columns off either side, which leaves columns 30 to 169, 140 in all.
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

  auto inPoints = cropImageToRect(*image, {{50, 1}, {10, 2}});
  ASSERT_TRUE(inPoints);
  EXPECT_EQ(inPoints->pixelWidth(), 10);
  EXPECT_EQ(inPoints->pixelHeight(), 2);
  EXPECT_EQ(gridOf(*inPoints)[1][0], 50u << 16);

  // The rectangle applies to the stored bitmap even for a sideways picture: stored column 10 comes
  // first, and the orientation is carried over.
  auto kept = croppedImage(*imageOf(ramp, 3), {{10, 0}, {5, 4}});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->imageOrientation(), UIImageOrientation::Right);
  EXPECT_EQ(gridOf(*kept)[0][0], 10u << 16);
}

// Four columns (red, green, blue, white) over two rows, the bottom row darker.
const Grid kColumns = {{0xff0000, 0x00ff00, 0x0000ff, 0xffffff},
                       {0x800000, 0x008000, 0x000080, 0x808080}};

TEST(ImageGeometryTest, FittedDrawingByAnOrientationCentresAndTurnsOnBlack) {
  auto image = imageOf(kColumns);
  // Up: the 4 × 2 picture fits unscaled, centred, with a black row above and below.
  auto up = resizedImage(*image, CGSize{4, 4}, UIImageOrientation::Up);
  ASSERT_TRUE(up);
  const Grid black(1, std::vector<std::uint32_t>(4, 0));
  EXPECT_EQ(gridOf(*up), (Grid{black[0], kColumns[0], kColumns[1], black[0]}));
  // Right: turned clockwise, centred, with a black column either side; the
  // mirror bit plays no part.
  for (auto code : {UIImageOrientation::Right, UIImageOrientation::RightMirrored}) {
    auto right = resizedImage(*image, CGSize{4, 4}, code);
    ASSERT_TRUE(right);
    const Grid turnedColumns = turnedClockwise(kColumns);
    Grid expected(4, std::vector<std::uint32_t>(4, 0));
    // The turned picture is 2 wide and 4 high, so it fills columns 1 and 2 of the 4 × 4 canvas.
    for (std::size_t r = 0; r < 4; ++r) {
      expected[r][1] = turnedColumns[r][0];
      expected[r][2] = turnedColumns[r][1];
    }
    EXPECT_EQ(gridOf(*right), expected);
  }
  EXPECT_EQ(gridOf(*resizedImage(*image, CGSize{4, 2}, UIImageOrientation::Down)),
            turned(kColumns, 2));
}

TEST(ImageGeometryTest, CentreCropsCutTheMiddleOfTheScaledPicture) {
  // The box follows the picture's shape only: the short side meets the box.
  EXPECT_EQ(calculateNewSizeForCroppingBox(*solid(4, 2, 0), {2, 2}), (CGSize{4, 2}));
  // The larger of the two ratios wins: max(3/2, 3/4) = 1.5 gives 3 × 6, and max(2/4, 5/2) = 2.5
  // below gives 10 × 5.
  EXPECT_EQ(calculateNewSizeForCroppingBox(*solid(2, 4, 0), {3, 3}), (CGSize{3, 6}));
  EXPECT_EQ(calculateNewSizeForCroppingBox(*solid(4, 2, 0), {2, 5}), (CGSize{10, 5}));

  // For a 2 × 2 box the 4 × 2 picture needs no scaling, so the crop drops columns 0 and 3 and the
  // inner pixels come out exact.
  auto middle = cropCenterAndScaleImageToSize(*imageOf(kColumns), {2, 2});
  ASSERT_TRUE(middle);
  EXPECT_EQ(gridOf(*middle), (Grid{{0x00ff00, 0x0000ff}, {0x008000, 0x000080}}));
  EXPECT_EQ(middle->scale(), 1);
}

TEST(ImageGeometryTest, StretchingAndRescalingFillTheNewSize) {
  // Left half red, right half blue, stretched four times.
  auto halves = imageOf(Grid{{0xff0000, 0x0000ff}});
  for (auto stretchedTo : {rescaleImageToSize(*halves, {8, 4}), scaleToSize(*halves, {8, 4})}) {
    ASSERT_TRUE(stretchedTo);
    EXPECT_EQ(stretchedTo->pixelWidth(), 8);
    EXPECT_EQ(stretchedTo->pixelHeight(), 4);
    EXPECT_EQ(stretchedTo->scale(), 1);
    const Grid g = gridOf(*stretchedTo);
    // Columns 1 and 6 keep clear of the middle, where interpolation may mix the colours; the
    // threshold allows for some blending.
    EXPECT_GT(g[2][1] >> 16, 0xc0u);   // red on the left
    EXPECT_GT(g[2][6] & 0xff, 0xc0u);  // blue on the right
  }

  auto capped = stretchableImageWithLeftWidth(*halves, 1, 0.5);
  ASSERT_TRUE(capped);
  EXPECT_TRUE(capped->isResizable());
  // The order is top, left, bottom, right: the left width 1 and the top height 0.5 serve for the
  // opposite sides too.
  EXPECT_EQ(capped->capInsets(), (UIEdgeInsets{0.5, 1, 0.5, 1}));
  EXPECT_FALSE(halves->isResizable());
}

TEST(ImageGeometryTest, OperationsThatHaveNothingToDoReturnTheReceiver) {
  auto image = solid(40, 30, 0x808080);
  // Compares pointers: the very same object must come back, not an equal copy. Below, the longer
  // side, 40, is within 41; for 20 it is halved, and 30 becomes 15.
  EXPECT_EQ(fixOrientation(*image), image);
  EXPECT_EQ(scaleToResolution(*image, 41), image);
  auto fitted = scaleToResolution(*image, 20);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->size(), (CGSize{20, 15}));
}

TEST(ImageGeometryTest, CropRectanglesMapToStoredCoordinates) {
  // For code 1 both axes count from the far end: x = 10 - 1 - 3 = 6, y = 20 - 2 - 4 = 14. For code
  // 3 the axes swap: stored x is the upright y, 2, and stored y is 10 - 1 - 3 = 6. Code 2 gives x
  // = 20 - 2 - 4 = 14 and y = 1.
  const CGRect r{{1, 2}, {3, 4}};
  struct Case {
    int code;
    CGRect expected;
  };
  // Size (upright, points) is 10 × 20 for every code below.
  const Case cases[] = {{0, r},
                        {1, {{6, 14}, {3, 4}}},
                        {2, {{14, 1}, {4, 3}}},
                        {3, {{2, 6}, {4, 3}}},
                        {7, {{2, 6}, {4, 3}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Quarter turns swap the sides, so these are stored 20 × 10 to come out 10 × 20 upright.
    const bool rotated = c.code == 2 || c.code == 3 || c.code == 7;
    auto image = solid(rotated ? 20 : 10, rotated ? 10 : 20, 0, c.code);
    EXPECT_EQ(convertCropRect(*image, r), c.expected);
  }
}

}  // namespace

TEST(ImageGeometryTest, AWebPageSnapshotIsTheWholePageAtTheWideWidthAndTheFrameComesBack) {
  // A page 850 points tall at the view's width, with a red block near its
  // bottom right, beyond both the view's width and its height.
  auto web = UIView::make<UIWebView>(CGRectMake(7, 9, 200, 300));
  // The page is 800 + 50 = 850 high, and the red block covers x 900–999 and y 800–849. Of the
  // pixels sampled below, (950, 825) lies inside it and (850, 825) just left of it.
  web->loadHTMLString(
      "<body style='margin:0;background:#fff'><div style='height:800px'></div>"
      "<div style='margin-left:900px;width:100px;height:50px;background:#ff0000'></div></body>",
      "");
  const auto shot = imageFromWebView(*web);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->pixelWidth(), 1024);
  EXPECT_EQ(shot->pixelHeight(), 850);
  EXPECT_EQ(shot->scale(), 1);
  const Grid grid = gridOf(*shot);
  EXPECT_EQ(grid[825][950], 0xff0000u);
  EXPECT_EQ(grid[825][850], 0xffffffu);
  EXPECT_EQ(grid[400][100], 0xffffffu);
  EXPECT_EQ(web->frame(), CGRectMake(7, 9, 200, 300));
}
