// Pictures: decoding what the encoders (or small hand-made files) produce,
// named pictures from a resources folder, incremental decoding, resizable
// images and content-mode placement.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pixels.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIViewContentMode.h"
#include "support/ExifOrientation.h"

namespace fs = std::filesystem;

namespace {

using graphics_test::Pixel;
using graphics_test::pixelAt;

// Compares the four components one by one with an absolute tolerance. The EXPECT form lets the
// loop go on after a mismatch, so one failure reports the components that differ by index.
void expectNear(const Pixel& actual, const Pixel& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// A picture whose quadrants differ: red, green / blue, translucent white.
std::shared_ptr<UIImage> quadrants(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer halves: with an odd side the extra column or row goes to the right or bottom. For
      // w = 5, columns 0 and 1 are left and 2 to 4 are right.
      const bool right = x >= w / 2, bottom = y >= h / 2;
      // The colours are premultiplied, so white at alpha 64 is written {64, 64, 64, 64}; {255,
      // 255, 255, 64} would break the rule that no colour exceeds its alpha.
      Pixel c = !bottom ? (right ? Pixel{0, 255, 0, 255} : Pixel{255, 0, 0, 255})
                        : (right ? Pixel{64, 64, 64, 64} : Pixel{0, 0, 255, 255});
      for (int i = 0; i < 4; ++i) px[(static_cast<std::size_t>(y) * w + x) * 4 + i] = c[i];
    }
  }
  return std::make_shared<UIImage>(w, h, std::move(px));
}

// A picture with fine detail everywhere, so that JPEG quality shows in size.
std::shared_ptr<UIImage> noise(int w, int h) {
  // Filling with 255 makes the picture opaque, since the loop below skips the alpha bytes.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < px.size(); ++i) {
    // A linear congruential generator with a fixed seed gives the same picture on each run. The
    // unsigned product wraps modulo 2^32 by design, and the top byte is taken because the low bits
    // of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    if (i % 4 != 3) px[i] = static_cast<std::uint8_t>(seed >> 24);
  }
  return std::make_shared<UIImage>(w, h, std::move(px));
}

// A GIF with a 4-colour global palette and one frame per entry of `frames`
// (palette indexes, row after row). The LZW stream sends a clear code before
// every two pixels, so all codes stay 3 bits wide.
std::string makeGif(int w, int h, const std::vector<std::vector<int>>& frames) {
  std::string g = "GIF89a";
  // GIF stores 16-bit numbers low byte first: 300 becomes 0x2C, 0x01.
  auto u16 = [&g](int v) {
    g += static_cast<char>(v & 0xff);
    g += static_cast<char>((v >> 8) & 0xff);
  };
  u16(w);
  u16(h);
  // The top bit says that a global table follows, and the low three bits hold n for 2^(n+1)
  // entries: here n = 1, so 4 colours, matching the 12 palette bytes below.
  g += static_cast<char>(0xF1);  // global table of 4 colours
  // Zero bytes are appended as characters; as a string literal, "\0" would append nothing and
  // shift the fields after it. These two are the background index and the aspect ratio.
  g += '\0';
  g += '\0';
  const unsigned char palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  g.append(reinterpret_cast<const char*>(palette), sizeof palette);
  for (const auto& frame : frames) {
    g += "\x21\xF9\x04";  // graphic control: 10 hundredths delay
    g += '\0';
    u16(10);
    g += '\0';
    g += '\0';
    g += ',';
    // The frame starts at 0, 0 and has the size of the screen, so it covers the whole picture. The
    // zero flags byte after the size means no local palette and no interlacing.
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    g += '\0';
    // With 2 bits per pixel, codes 0 to 3 are the colours, 4 is clear and 5 is end, and codes
    // start out 3 bits wide.
    g += '\2';  // minimum code size
    std::vector<int> codes;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      // After a clear, the first pixel adds no table entry and the second adds entry 6. Clearing
      // again at that point keeps the table from reaching entry 7, after which a decoder would
      // expect 4-bit codes and misread the fixed 3-bit ones written below.
      if (i % 2 == 0) codes.push_back(4);  // clear
      codes.push_back(frame[i]);
    }
    codes.push_back(5);  // end
    std::string data;
    unsigned bits = 0, count = 0;
    for (int code : codes) {
      // Codes are packed from the low bit up. Codes 4, 0, 1 give 4 + (0 << 3) + (1 << 6) = 0x44 in
      // 9 bits: one byte goes out and the ninth bit waits for the next code.
      bits |= static_cast<unsigned>(code) << count;
      count += 3;
      while (count >= 8) {
        data += static_cast<char>(bits & 0xff);
        bits >>= 8;
        count -= 8;
      }
    }
    // The last bits rarely fill a byte; the rest of it stays zero. A 12-pixel frame has 6 clears,
    // 12 pixels and 1 end, so 57 bits in 8 bytes.
    if (count > 0) data += static_cast<char>(bits & 0xff);
    // Image data travels in blocks that start with a one-byte length, hence at most 255 bytes
    // apiece. The zero length written after the loop ends the frame's data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::string block = data.substr(at, 255);
      g += static_cast<char>(block.size());
      g += block;
    }
    g += '\0';
  }
  g += ';';
  return g;
}

// The CRC that PNG chunks carry, computed bit by bit. The subtraction makes a mask of all ones
// when the low bit is set and of zeros otherwise, so the polynomial is mixed in without a branch.
// Reading the bytes as unsigned char keeps values from 0x80 up from being sign-extended into the
// upper bits.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string bigEndian(std::uint32_t v) {
  // The braces build a string of exactly four characters, zero bytes included; each cast keeps the
  // low byte. 13 becomes 00 00 00 0D.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The start of a PNG announcing `w` × `h` pixels: signature, header chunk and
// the start of the first data chunk (a PNG decoder acts on the header once it
// sees the chunk after it).
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  // The explicit length 5 keeps the zero bytes, at which a plain literal would end. The five bytes
  // are 8 bits per component, colour type 6 (RGB with alpha), and zero for compression, filter and
  // interlacing.
  std::string ihdr = "IHDR" + bigEndian(w) + bigEndian(h) + std::string("\x08\x06\x00\x00\x00", 5);
  // The length 13 counts the header's data (4 + 4 + 5) without the chunk's name, while the
  // checksum covers name and data. The data chunk announces 100 bytes, but none follow, so the
  // header is all a decoder has to judge.
  return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) +
         bigEndian(100) + "IDAT";
}

// The start of a GIF whose screen and first frame are `w` × `h`.
std::string gifHeader(int w, int h) {
  std::string g = "GIF89a";
  const auto u16 = [&g](int v) {
    g += static_cast<char>(v & 0xff);
    g += static_cast<char>(v >> 8);
  };
  u16(w);
  u16(h);
  // No global colour table, so the frame descriptor follows at once.
  g += std::string(3, '\0');
  g += ',';
  u16(0);
  u16(0);
  u16(w);
  u16(h);
  // No local palette, minimum code size 2, then filler that reads as ten blocks of one byte each.
  // It need not decode: it gives the decoder something past the frame header.
  g += std::string("\0\2", 2) + std::string(20, '\1');
  return g;
}

// A real JPEG whose frame header is changed to announce `w` × `h`.
std::string jpegAnnouncing(int w, int h) {
  std::string jpeg = UIImageJPEGRepresentation(*noise(16, 16), 0.8);
  // The highest index touched below is i + 8, so the bound keeps reads and writes inside the
  // string. If the marker is not found, the JPEG is returned unchanged.
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
        static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
      // After the marker come a two-byte length and one byte of precision, so the height is at
      // offsets 5 and 6 and the width at 7 and 8, high byte first. 20000 is written as 0x4E, 0x20.
      jpeg[i + 5] = static_cast<char>(h >> 8), jpeg[i + 6] = static_cast<char>(h & 0xff);
      jpeg[i + 7] = static_cast<char>(w >> 8), jpeg[i + 8] = static_cast<char>(w & 0xff);
      break;
    }
  }
  return jpeg;
}

}  // namespace

TEST(UIImageTest, HoldsPixelsWithScaleAndOrientation) {
  const UIImage image(6, 4, std::vector<std::uint8_t>(6 * 4 * 4, 7), 2, UIImageOrientation::Left);
  // 6 × 4 pixels at scale 2 are 3 × 2 points; the Left orientation does not swap the sides here.
  EXPECT_EQ(image.size(), CGSizeMake(3, 2));
  EXPECT_EQ(image.imageOrientation(), UIImageOrientation::Left);
  // Short pixel buffers are padded rather than read past.
  const UIImage padded(3, 3, {1, 2, 3, 4});
  // Four bytes were given, and 3 × 3 pixels need 36.
  EXPECT_EQ(padded.pixels().size(), 36u);
  const auto rescaled = UIImage::imageWithImage(image, 1, UIImageOrientation::Down);
  EXPECT_EQ(rescaled->size(), CGSizeMake(6, 4));
  EXPECT_EQ(&rescaled->pixels(), &image.pixels());  // shared, not copied
}

TEST(UIImageTest, PngAndJpegRoundTrip) {
  const auto original = quadrants(16, 12);
  const auto png = UIImage::imageWithData(platform::fastPNGBytes(*original), 2);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixelWidth(), 16);
  EXPECT_EQ(png->size(), CGSizeMake(8, 6));
  // One sample per quadrant, clear of the borders at x = 8 and y = 6.
  for (auto [x, y] : {std::pair{1, 1}, {14, 1}, {1, 10}, {14, 10}}) {
    expectNear(pixelAt(*png, x, y), pixelAt(*original, x, y), 1);
  }

  const auto jpeg = UIImage::imageWithData(UIImageJPEGRepresentation(*original, 0.95));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->pixelHeight(), 12);
  // JPEG is lossy and blurs across sharp colour edges, so the samples keep away from the quadrant
  // borders and the tolerance is much wider than for PNG.
  expectNear(pixelAt(*jpeg, 2, 2), {255, 0, 0, 255}, 24);
  expectNear(pixelAt(*jpeg, 13, 2), {0, 255, 0, 255}, 24);
  expectNear(pixelAt(*jpeg, 2, 9), {0, 0, 255, 255}, 24);
  // JPEG has no transparency: a translucent white is that white over white.
  expectNear(pixelAt(*jpeg, 13, 9), {255, 255, 255, 255}, 24);

  const auto busy = noise(64, 64);
  EXPECT_LT(UIImageJPEGRepresentation(*busy, 0.1).size(),
            UIImageJPEGRepresentation(*busy, 0.9).size());
}

TEST(UIImageTest, JpegShowsWhatIsSeeThroughOverWhiteAndPngKeepsIt) {
  // One 8 × 8 block per case, so that JPEG blocks never mix two of them.
  struct Case {
    Pixel premultiplied, overWhite;
  };
  // With premultiplied colours, showing over white adds 255 - alpha to each colour. {40, 100, 20,
  // 200} gains 55 and becomes {95, 155, 75}.
  const Case cases[] = {
      {{0, 0, 0, 0}, {255, 255, 255, 255}},      // nothing at all
      {{128, 0, 0, 128}, {255, 127, 127, 255}},  // red, half see-through
      {{16, 16, 16, 64}, {207, 207, 207, 255}},  // dark grey, a quarter there
      {{0, 0, 255, 255}, {0, 0, 255, 255}},      // opaque blue stays blue
      {{40, 100, 20, 200}, {95, 155, 75, 255}},  // green, mostly there
  };
  const int count = static_cast<int>(std::size(cases));
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8 * count; ++x) {
      const auto& c = cases[x / 8].premultiplied;
      px.insert(px.end(), c.begin(), c.end());
    }
  }
  const UIImage image(8 * count, 8, std::move(px));
  const auto jpeg = UIImage::imageWithData(UIImageJPEGRepresentation(image, 0.95));
  const auto png = UIImage::imageWithData(platform::fastPNGBytes(image));
  ASSERT_TRUE(jpeg);
  ASSERT_TRUE(png);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    // The sample is taken at the middle of the block, column i * 8 + 4. The PNG is compared with
    // the premultiplied input, so going to the file's form and back may cost a rounding step of 1.
    expectNear(pixelAt(*jpeg, i * 8 + 4, 4), cases[i].overWhite, 8);
    expectNear(pixelAt(*png, i * 8 + 4, 4), cases[i].premultiplied, 1);
  }
}

TEST(UIImageTest, EncodersWriteThePictureUprightAsDrawingShowsIt) {
  // Every stored pixel its own colour, on a bitmap wider than high, so a
  // wrong turn, mirror or swap of the sides shows.
  const int w = 6, h = 4;
  std::vector<std::uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red grows by 40 per column and green by 60 per row, up to 200 and 180. Neighbours thus
      // differ by far more than the tolerance of 1 used below.
      px.insert(px.end(),
                {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y), 100, 255});
    }
  }
  const UIImage stored(w, h, px);
  for (int code = 0; code <= 7; ++code) {
    SCOPED_TRACE(code);
    const auto turned = UIImage::imageWithImage(stored, 1, static_cast<UIImageOrientation>(code));
    // These four codes are the quarter turns, plain and mirrored; they show the 6 × 4 bitmap as 4
    // × 6.
    const bool swapped = code == 2 || code == 3 || code == 6 || code == 7;
    const int uw = swapped ? h : w, uh = swapped ? w : h;
    // Drawing serves as the reference: the context has the upright size, and the turned picture
    // fills it at one pixel per point, so uprightImage can be compared with it pixel by pixel.
    auto context = CGContext::makeForImage(uw, uh, 1);
    ASSERT_TRUE(context);
    context->drawImageInRect(*turned, CGRectMake(0, 0, uw, uh));
    const auto drawn = context->makeImage();

    const auto upright = platform::uprightImage(*turned);
    EXPECT_EQ(upright->imageOrientation(), UIImageOrientation::Up);
    // The sizes are asserted, not just expected, because the loops below read pixels by these
    // bounds.
    ASSERT_EQ(upright->pixelWidth(), uw);
    ASSERT_EQ(upright->pixelHeight(), uh);
    for (int y = 0; y < uh; ++y) {
      for (int x = 0; x < uw; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        expectNear(pixelAt(*upright, x, y), pixelAt(*drawn, x, y), 1);
      }
    }
  }
  // A portrait photo whose camera stored it on its side comes out of the
  // JPEG encoder standing, with no orientation left to apply.
  const auto sideways = UIImage::imageWithData(
      withExifOrientation(UIImageJPEGRepresentation(*quadrants(40, 30), 0.9), 6));
  ASSERT_TRUE(sideways);
  // The decoded picture still holds 40 × 30 stored pixels with an orientation beside them.
  // Encoding it again is the step that turns the pixels, which gives 30 × 40 below.
  const auto again = UIImage::imageWithData(UIImageJPEGRepresentation(*sideways, 0.9));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->imageOrientation(), UIImageOrientation::Up);
  EXPECT_EQ(again->pixelWidth(), 30);
  EXPECT_EQ(again->pixelHeight(), 40);
  // The stored top left (red) is shown at the top right after the turn.
  expectNear(pixelAt(*again, 25, 5), {255, 0, 0, 255}, 30);
}

TEST(UIImageTest, GifGivesItsFirstFrame) {
  const std::vector<int> red(12, 0), blue(12, 2);
  // Four indexes per row of width 4, so columns are red, green, blue and white. Pixel (1, 1) is
  // entry 5, index 1, green; pixel (3, 2) is entry 11, index 3, white. A palette loses nothing, so
  // the checks are exact.
  const std::vector<int> mixed = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
  const auto still = UIImage::imageWithData(makeGif(4, 3, {mixed}));
  ASSERT_TRUE(still);
  EXPECT_EQ(still->pixelWidth(), 4);
  EXPECT_EQ(still->pixelHeight(), 3);
  EXPECT_EQ(pixelAt(*still, 0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(*still, 1, 1), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixelAt(*still, 3, 2), (Pixel{255, 255, 255, 255}));

  const auto animated = UIImage::imageWithData(makeGif(4, 3, {red, blue}));
  ASSERT_TRUE(animated);
  // The second frame is solid blue, so red shows that it was neither chosen nor drawn over the
  // first.
  EXPECT_EQ(pixelAt(*animated, 2, 2), (Pixel{255, 0, 0, 255}));
}

TEST(UIImageTest, BytesThatAreNoPictureGiveNone) {
  EXPECT_FALSE(UIImage::imageWithData(""));
  EXPECT_FALSE(UIImage::imageWithData("<html>not found</html>"));
  const std::string png = platform::fastPNGBytes(*quadrants(8, 8));
  // The signature and header are intact in this half, so the refusal must come from the missing
  // data.
  EXPECT_FALSE(UIImage::imageWithData(png.substr(0, png.size() / 2)));
}

TEST(UIImageTest, JpegExifOrientationIsKeptNotApplied) {
  const std::string jpeg = UIImageJPEGRepresentation(*quadrants(8, 4), 0.9);
  // Indexed by the EXIF value minus one, since EXIF counts from 1: value 6 is at index 5, Right.
  const UIImageOrientation expected[] = {
      UIImageOrientation::Up,
      UIImageOrientation::UpMirrored,
      UIImageOrientation::Down,
      UIImageOrientation::DownMirrored,
      UIImageOrientation::LeftMirrored,
      UIImageOrientation::Right,
      UIImageOrientation::RightMirrored,
      UIImageOrientation::Left,
  };
  for (int exif = 1; exif <= 8; ++exif) {
    SCOPED_TRACE(exif);
    const auto image = UIImage::imageWithData(withExifOrientation(jpeg, exif));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->imageOrientation(), expected[exif - 1]);
    EXPECT_EQ(image->pixelWidth(), 8);  // the pixels stay as stored
  }
}

// Points the named-picture lookup at a temporary folder through the environment variable, and puts
// the variable and the settings back afterwards. The state is process-wide, so tests using it must
// not run at the same time in one process.
class ImageNamedTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(platform::AppFolders::tmp()) / "named-resources";
    fs::create_directories(folder_ / "icons");
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TALVENOR_RESOURCES")) previous_ = old;
    ::setenv("TALVENOR_RESOURCES", folder_.c_str(), 1);
    // The plain and the @2x file have different pixel sizes, so a test can tell from the width
    // which one was loaded.
    write("icons/tab_home.png", 4, 4);
    write("icons/tab_home@2x.png", 8, 8);
    write("only1x.png", 5, 5);
    write("only2x@2x.png", 10, 10);
    write("photo.jpg", 6, 6, true);
  }
  void TearDown() override {
    if (previous_.empty()) {
      ::unsetenv("TALVENOR_RESOURCES");
    } else {
      ::setenv("TALVENOR_RESOURCES", previous_.c_str(), 1);
    }
    // Drops the screenScale a test has set, so that it does not carry over into later tests.
    platform::Settings::setForTesting(nlohmann::json::object());
    fs::remove_all(folder_);
  }
  void write(const std::string& name, int w, int h, bool jpeg = false) {
    const auto image = quadrants(w, h);
    platform::writeFileAtomically(folder_ / name, jpeg ? UIImageJPEGRepresentation(*image, 0.8)
                                                       : platform::fastPNGBytes(*image));
  }

  fs::path folder_;
  // The variable's value before SetUp; empty makes TearDown unset the variable.
  std::string previous_;
};

TEST_F(ImageNamedTest, PrefersTheScaledFileAndCachesByName) {
  struct Case {
    double screenScale;
    const char* name;
    int pixels;  // 0: no picture
    double scale;
  };
  // The lookup falls back both ways: at screen scale 2 a lone plain file is used at scale 1, and
  // at screen scale 1 a lone @2x file is used at scale 2. The name tab_home is asked for at both
  // scales in turn, so a cached result for one must not answer for the other.
  const Case cases[] = {
      {2, "icons/tab_home", 8, 2},
      {2, "icons/tab_home.png", 8, 2},
      {1, "icons/tab_home", 4, 1},
      {2, "only1x", 5, 1},
      {1, "only2x", 10, 2},
      {2, "photo.jpg", 6, 1},
      {2, "icons/tab_home@2x.png", 8, 2},
      {2, "missing", 0, 0},
      {2, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.screenScale);
    platform::Settings::setForTesting({{"screenScale", c.screenScale}});
    const auto image = UIImage::imageNamed(c.name);
    if (c.pixels == 0) {
      EXPECT_FALSE(image);
      continue;
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.pixels);
    EXPECT_EQ(image->scale(), c.scale);
    // Comparing shared pointers tests identity, so a second decoding with equal pixels would fail.
    EXPECT_EQ(UIImage::imageNamed(c.name), image);  // the same object again
  }
  // The points size is the same whichever file was chosen.
  platform::Settings::setForTesting({{"screenScale", 2}});
  // 8 pixels at scale 2 make 4 points, as do the plain file's 4 pixels at scale 1.
  EXPECT_EQ(UIImage::imageNamed("icons/tab_home")->size(), CGSizeMake(4, 4));
}

// What a start's preloader decoded, on a thread of its own, is what
// imageNamed hands out at the scale it was decoded for, file or no file.
TEST_F(ImageNamedTest, PreloadedPicturesComeFromTheCacheAtTheirScale) {
  write("preloaded.png", 7, 7);
  // Joining at once ensures that decoding is over before the file is removed. The missing and
  // empty names check that they do not stop the preloading; an exception leaving the thread would
  // end the whole process.
  std::thread([] { UIImage::preloadNamed({"preloaded", "missing", ""}, 2); }).join();
  // With the file gone, a picture found below can come from nowhere but the cache.
  fs::remove(folder_ / "preloaded.png");

  platform::Settings::setForTesting({{"screenScale", 2}});
  const auto image = UIImage::imageNamed("preloaded");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 7);
  platform::Settings::setForTesting({{"screenScale", 1}});
  EXPECT_FALSE(UIImage::imageNamed("preloaded")) << "another scale reads the folder";
}

TEST(ImageDecoderTest, JpegArrivingInPiecesKnowsItsSizeEarly) {
  const std::string jpeg = UIImageJPEGRepresentation(*noise(64, 48), 0.9);
  ImageDecoder decoder;
  std::size_t sizeKnownAt = 0;
  std::shared_ptr<UIImage> partial;
  for (std::size_t at = 0; at < jpeg.size(); at += 64) {
    ASSERT_TRUE(decoder.feed(std::string_view(jpeg).substr(at, 64)));
    // Zero stands for not known yet. The value recorded is the end of the piece that completed the
    // size, and it is compared with the full length below.
    if (!sizeKnownAt && decoder.pixelSizeForTesting()) sizeKnownAt = at + 64;
    // Taken once, at the first piece that starts past the middle, while later pieces are still to
    // be fed.
    if (!partial && at > jpeg.size() / 2) partial = decoder.currentImage();
  }
  ASSERT_TRUE(decoder.pixelSizeForTesting());
  EXPECT_EQ(*decoder.pixelSizeForTesting(), (ImageDecoder::PixelSize{64, 48}));
  EXPECT_LT(sizeKnownAt, jpeg.size());
  // Half way through, the top rows are there and undecoded rows transparent.
  ASSERT_TRUE(partial);
  EXPECT_EQ(pixelAt(*partial, 2, 2)[3], 255);
  EXPECT_EQ(pixelAt(*partial, 2, 47)[3], 0);

  const auto whole = decoder.finish();
  ASSERT_TRUE(whole);
  EXPECT_FALSE(decoder.failed());
  // Feeding in pieces, with a partial picture taken on the way, must give the same pixels as
  // decoding in one go.
  EXPECT_EQ(whole->pixels(), UIImage::imageWithData(jpeg)->pixels());
}

TEST(ImageDecoderTest, OversizedHeadersAreRefusedBeforeDecoding) {
  struct Case {
    std::uint32_t w, h;
    bool refused;
  };
  // Both sides are tried one past the limit, and the width also exactly at it, which is still
  // accepted. The square case is refused for its total number of pixels.
  const Case cases[] = {
      {ImageDecoder::kMaxPixelSide + 1, 10, true},
      {10, ImageDecoder::kMaxPixelSide + 1, true},
      {10000, 10000, true},  // 100 megapixels
      {ImageDecoder::kMaxPixelSide, 100, false},
      {100, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    ImageDecoder decoder;
    const bool accepted = decoder.feed(pngHeader(c.w, c.h));
    EXPECT_EQ(accepted, !c.refused);
    EXPECT_EQ(decoder.refusedAsTooLargeForTesting(), c.refused);
    EXPECT_EQ(decoder.failed(), c.refused);
    // The announced size stays readable after a refusal too, which is why this check stands
    // outside the refused branch.
    ASSERT_TRUE(decoder.pixelSizeForTesting());
    EXPECT_EQ(decoder.pixelSizeForTesting()->width, static_cast<int>(c.w));
    if (c.refused) {
      EXPECT_FALSE(decoder.errorMessage().empty());
      EXPECT_FALSE(decoder.currentImage());
      EXPECT_FALSE(decoder.finish());
    }
  }
  EXPECT_FALSE(UIImage::imageWithData(pngHeader(20000, 20000)));

  // Every accepted format is checked at its header.
  for (const std::string& header : {gifHeader(20000, 20000), jpegAnnouncing(20000, 20000)}) {
    ImageDecoder decoder;
    EXPECT_FALSE(decoder.feed(header));
    EXPECT_TRUE(decoder.refusedAsTooLargeForTesting());
    EXPECT_EQ(decoder.pixelSizeForTesting(), (ImageDecoder::PixelSize{20000, 20000}));
  }
  // The noise picture is 16 × 16 already, so announcing that size leaves it decodable. This shows
  // that rewriting the header is not itself what makes the large one fail.
  EXPECT_TRUE(UIImage::imageWithData(jpegAnnouncing(16, 16)));
}

TEST(ImageDecoderTest, AFileCutShortGivesNoPicture) {
  const std::string jpeg = UIImageJPEGRepresentation(*noise(640, 480), 0.9);
  // A camera's photo carries a thumbnail with an end marker of its own.
  const std::string small = UIImageJPEGRepresentation(*noise(16, 16), 0.9);
  // A JPEG segment's length counts its own 2 bytes, the 6 of the Exif mark and the thumbnail,
  // hence + 8. It must fit in 16 bits, which is why the thumbnail is made from a tiny picture.
  const std::size_t app1Length = small.size() + 8;
  const std::string withThumbnail =
      jpeg.substr(0, 2) + "\xFF\xE1" + static_cast<char>(app1Length >> 8) +
      static_cast<char>(app1Length & 0xff) + std::string("Exif\0\0", 6) + small + jpeg.substr(2);
  const std::string png = platform::fastPNGBytes(*noise(64, 64));
  struct Case {
    const char* name;
    std::string bytes;
    bool whole;
  };
  // Two bytes are the JPEG end marker; twelve are PNG's empty end chunk (length, name and
  // checksum, 4 each). The cut file with a thumbnail still contains an end marker, the
  // thumbnail's, so finding one somewhere in the bytes is not proof of a whole file.
  const Case cases[] = {
      {"whole JPEG", jpeg, true},
      {"JPEG, first 2000 bytes", jpeg.substr(0, 2000), false},
      {"JPEG cut half way", jpeg.substr(0, jpeg.size() / 2), false},
      {"JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), false},
      {"whole JPEG with a thumbnail", withThumbnail, true},
      {"JPEG with a thumbnail cut half way", withThumbnail.substr(0, withThumbnail.size() / 2),
       false},
      {"whole PNG", png, true},
      {"PNG without its end chunk", png.substr(0, png.size() - 12), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole files fed at once, in chunks, and decoded small for a thumbnail.
    for (const bool thumbnail : {false, true}) {
      // 997 does not line up with the files' own structure, so chunk borders fall in the middle of
      // markers and segments.
      for (const std::size_t chunk : {c.bytes.size(), std::size_t{997}}) {
        ImageDecoder decoder;
        // The target size is set before the first bytes are fed, so it is known when decoding
        // starts.
        if (thumbnail) decoder.setSizeToCover({40, 40});
        for (std::size_t at = 0; at < c.bytes.size(); at += chunk) {
          // The result is not checked here, because a shortened file is recognised as such at
          // finish, when no more bytes can come.
          decoder.feed(std::string_view(c.bytes).substr(at, chunk));
        }
        const auto image = decoder.finish();
        EXPECT_EQ(static_cast<bool>(image), c.whole) << thumbnail << " " << chunk;
        EXPECT_EQ(decoder.failed(), !c.whole);
        if (!c.whole) {
          EXPECT_EQ(decoder.errorMessage(), ImageDecoder::kEndedEarly);
        }
      }
    }
    EXPECT_EQ(static_cast<bool>(UIImage::imageWithData(c.bytes)), c.whole);
  }
}

TEST(UIImageTest, WritePngMakesAReadableFile) {
  const fs::path path = platform::AppFolders::tmp() / "snapshot.png";
  const auto image = quadrants(10, 6);
  ASSERT_TRUE(platform::writeFastPNG(*image, path));
  std::string bytes;
  ASSERT_TRUE(platform::readFile(path, bytes));
  const auto back = UIImage::imageWithData(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), image->pixels());
  // A picture without pixels is reported as a failure to write.
  EXPECT_FALSE(platform::writeFastPNG(UIImage(0, 0, {}), path.parent_path() / "empty.png"));
}

TEST(UIImageTest, StretchableCapsFollowThePhonesRule) {
  const auto image = UIImage::imageWithImage(*quadrants(22, 26), 2, UIImageOrientation::Up);
  ASSERT_EQ(image->size(), CGSizeMake(11, 13));
  const auto both = image->stretchableImageWithLeftCapWidth(5, 6);
  EXPECT_TRUE(both->isResizable());
  // One point between the caps stretches: the right cap is 11 - 5 - 1 = 5 and the bottom one 13 -
  // 6 - 1 = 6. The arguments run top, left, bottom, right.
  EXPECT_EQ(both->capInsets(), UIEdgeInsetsMake(6, 5, 6, 5));
  EXPECT_EQ(both->capInsets().left, 5);
  EXPECT_EQ(both->capInsets().top, 6);
  EXPECT_EQ(both->resizingMode(), UIImageResizingMode::Stretch);
  // A left cap of 0 means no caps in that direction: the right one is 0 too, not 11 - 0 - 1 = 10.
  EXPECT_EQ(image->stretchableImageWithLeftCapWidth(0, 6)->capInsets(),
            UIEdgeInsetsMake(6, 0, 6, 0));
  EXPECT_FALSE(image->isResizable());
}

TEST(ContentModeTest, RectsForEachMode) {
  const CGRect bounds = CGRectMake(10, 20, 100, 50);
  const CGSize content = CGSizeMake(40, 40);
  struct Case {
    UIViewContentMode mode;
    CGRect expected;
  };
  // Fit takes the smaller ratio, 50 / 40 = 1.25, giving 50 × 50 at x = 10 + (100 - 50) / 2 = 35.
  // Fill takes the larger, 100 / 40 = 2.5, giving 100 × 100 at y = 20 + (50 - 100) / 2 = -5,
  // beyond the bounds. The modes from Center on keep 40 × 40 and just place it.
  const Case cases[] = {
      {UIViewContentMode::ScaleToFill, {{10, 20}, {100, 50}}},
      {UIViewContentMode::Redraw, {{10, 20}, {100, 50}}},
      {UIViewContentMode::ScaleAspectFit, {{35, 20}, {50, 50}}},
      {UIViewContentMode::ScaleAspectFill, {{10, -5}, {100, 100}}},
      {UIViewContentMode::Center, {{40, 25}, {40, 40}}},
      {UIViewContentMode::Top, {{40, 20}, {40, 40}}},
      {UIViewContentMode::Bottom, {{40, 30}, {40, 40}}},
      {UIViewContentMode::Left, {{10, 25}, {40, 40}}},
      {UIViewContentMode::Right, {{70, 25}, {40, 40}}},
      {UIViewContentMode::TopLeft, {{10, 20}, {40, 40}}},
      {UIViewContentMode::TopRight, {{70, 20}, {40, 40}}},
      {UIViewContentMode::BottomLeft, {{10, 30}, {40, 40}}},
      {UIViewContentMode::BottomRight, {{70, 30}, {40, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(platform::rectForContentMode(c.mode, content, bounds), c.expected);
  }
  // Aspect modes keep a wide picture's proportions both ways.
  EXPECT_EQ(platform::rectForContentMode(UIViewContentMode::ScaleAspectFit, {200, 50}, bounds),
            CGRectMake(10, 32.5, 100, 25));
  // The larger ratio is 50 / 50 = 1, so the picture keeps 200 × 50 and sticks out 50 on either
  // side: x = 10 - 50 = -40.
  EXPECT_EQ(platform::rectForContentMode(UIViewContentMode::ScaleAspectFill, {200, 50}, bounds),
            CGRectMake(-40, 20, 200, 50));
  // An empty picture has no ratio to scale by; the result is an empty rectangle at the centre of
  // the bounds.
  EXPECT_EQ(platform::rectForContentMode(UIViewContentMode::ScaleAspectFit, {0, 0}, bounds),
            CGRectMake(60, 45, 0, 0));
}

TEST(ContentModeTest, APictureThatFitsItsViewKeepsItsOwnSize) {
  using Mode = UIViewContentMode;
  struct Case {
    Mode mode;
    CGSize content;
    Mode expected;
  };
  const CGSize box{60, 60};
  // Without a limit given, an aspect mode turns into Center when the picture fits the box on both
  // sides. An empty size and ScaleToFill pass through unchanged.
  const Case cases[] = {
      {Mode::ScaleAspectFill, {1, 1}, Mode::Center},
      {Mode::ScaleAspectFill, {60, 60}, Mode::Center},  // exactly its size either way
      {Mode::ScaleAspectFill, {200, 100}, Mode::ScaleAspectFill},
      // Taller than the box: filled, though its width grows a little.
      {Mode::ScaleAspectFill, {50, 100}, Mode::ScaleAspectFill},
      {Mode::ScaleAspectFit, {50, 100}, Mode::ScaleAspectFit},
      {Mode::ScaleAspectFit, {30, 20}, Mode::Center},
      {Mode::ScaleAspectFill, {0, 0}, Mode::ScaleAspectFill},
      {Mode::ScaleToFill, {1, 1}, Mode::ScaleToFill},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.mode) << " " << c.content.width << "x" << c.content.height);
    EXPECT_EQ(platform::contentModeKeepingSmallPictures(c.mode, c.content, box), c.expected);
  }
  // Full screen, a photo a little smaller than the screen still fits it;
  // only one it would blow up three times or more keeps its own size.
  const CGSize screen{375, 667};
  // The enlargement the mode would cause decides. Fitting 168 × 126 enlarges it 375 / 168 = 2.2
  // times, so the mode stays; 125 × 80 reaches 375 / 125 = 3 exactly and is centred. Filling goes
  // by the larger ratio: 667 / 300 = 2.2 for 200 × 300, but 6.7 for 100 × 100.
  const Case viewer[] = {
      {Mode::ScaleAspectFit, {168, 126}, Mode::ScaleAspectFit},
      {Mode::ScaleAspectFit, {4000, 3000}, Mode::ScaleAspectFit},
      {Mode::ScaleAspectFit, {125, 80}, Mode::Center},
      {Mode::ScaleAspectFit, {1, 1}, Mode::Center},
      {Mode::ScaleAspectFill, {200, 300}, Mode::ScaleAspectFill},
      {Mode::ScaleAspectFill, {100, 100}, Mode::Center},
  };
  for (const auto& c : viewer) {
    SCOPED_TRACE(testing::Message() << "viewer " << static_cast<int>(c.mode) << " "
                                    << c.content.width << "x" << c.content.height);
    EXPECT_EQ(platform::contentModeKeepingSmallPictures(c.mode, c.content, screen,
                                                        platform::kViewerEnlargementLimit),
              c.expected);
  }
}
