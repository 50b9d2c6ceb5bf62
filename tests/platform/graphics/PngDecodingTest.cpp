// PNG decoding: every colour type, depth and transparency a PNG can hold,
// with and without interlacing, comes out as the premultiplied pixels its
// samples mean; bundled pictures keep the pixels they have always had; a
// PNG arriving in pieces shows its rows so far.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/UIImage.h"

namespace fs = std::filesystem;

namespace {

// A PNG file as libpng writes it: the rows hold the samples, `depth` bits
// each, packed as the format packs them.
struct PngSpec {
  const char* name;
  int colour;  // PNG_COLOR_TYPE_…
  int depth;
  bool interlaced = false;
  std::vector<png_color> palette = {};
  std::vector<png_byte> paletteAlpha = {};       // a palette's tRNS
  std::optional<png_color_16> transparent = {};  // a grey or RGB file's tRNS
  bool gamma = false;                            // a gAMA chunk of 1/2.2
  int filters = PNG_ALL_FILTERS;                 // the row filters the writer may choose
  std::size_t dataChunkBytes = 0;                // when set, the data in chunks this long
};

constexpr int kWidth = 7, kHeight = 5;

int channelsOf(int colour) {
  switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// Sample `c` of pixel (x, y): a spread of values over the depth's range,
// with a few pixels equal to the transparent colour's samples.
unsigned sampleAt(const PngSpec& spec, int x, int y, int c) {
  const unsigned top = (1u << spec.depth) - 1;
  if (spec.colour == PNG_COLOR_TYPE_PALETTE) {
    return static_cast<unsigned>(x + y * 7) % spec.palette.size();
  }
  if (spec.transparent && (x + y) % 4 == 0) {
    const png_color_16& t = *spec.transparent;
    if (spec.colour == PNG_COLOR_TYPE_GRAY) return t.gray;
    return c == 0 ? t.red : c == 1 ? t.green : t.blue;
  }
  return static_cast<unsigned>((x * 37 + y * 91 + c * 53) * 2654435761u >> 7) % (top + 1);
}

std::string writePng(const PngSpec& spec, int width = kWidth, int height = kHeight) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string bytes;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), length);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               spec.depth, spec.colour, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                 nullptr);
  }
  if (spec.transparent) {
    png_color_16 t = *spec.transparent;
    png_set_tRNS(png, info, nullptr, 0, &t);
  }
  if (spec.gamma) png_set_gAMA(png, info, 1 / 2.2);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
  if (spec.dataChunkBytes) png_set_compression_buffer_size(png, spec.dataChunkBytes);
  const int channels = channelsOf(spec.colour);
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * spec.depth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height),
                                          std::vector<png_byte>(rowBytes, 0));
  for (int y = 0; y < height; ++y) {
    std::size_t bit = 0;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c, bit += static_cast<std::size_t>(spec.depth)) {
        const unsigned v = sampleAt(spec, x, y, c);
        if (spec.depth == 16) {
          rows[y][bit / 8] = static_cast<png_byte>(v >> 8);
          rows[y][bit / 8 + 1] = static_cast<png_byte>(v);
        } else {
          const int shift = 8 - spec.depth - static_cast<int>(bit % 8);
          rows[y][bit / 8] |= static_cast<png_byte>(v << shift);
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// What pixel (x, y) of `spec`'s file means, straight: samples widened to 8
// bits (16 bits by their high byte), grey for all three colours, alpha from
// the file's own or its transparent colour. No gamma is applied.
std::array<unsigned, 4> straightPixel(const PngSpec& spec, int x, int y) {
  const auto widen = [&](unsigned v) {
    if (spec.depth == 16) return v >> 8;
    return v * 255 / ((1u << spec.depth) - 1);
  };
  if (spec.colour == PNG_COLOR_TYPE_PALETTE) {
    const unsigned i = sampleAt(spec, x, y, 0);
    const png_color& p = spec.palette[i];
    const unsigned a = i < spec.paletteAlpha.size() ? spec.paletteAlpha[i] : 255;
    return {p.red, p.green, p.blue, a};
  }
  const int channels = channelsOf(spec.colour);
  std::array<unsigned, 4> raw{};
  for (int c = 0; c < channels; ++c) raw[c] = sampleAt(spec, x, y, c);
  const bool grey = (spec.colour & PNG_COLOR_MASK_COLOR) == 0;
  std::array<unsigned, 4> out{};
  if (grey) {
    out = {widen(raw[0]), widen(raw[0]), widen(raw[0]), 255};
    if (spec.colour == PNG_COLOR_TYPE_GRAY_ALPHA) out[3] = widen(raw[1]);
    if (spec.transparent && raw[0] == spec.transparent->gray) out[3] = 0;
  } else {
    out = {widen(raw[0]), widen(raw[1]), widen(raw[2]), 255};
    if (spec.colour == PNG_COLOR_TYPE_RGBA) out[3] = widen(raw[3]);
    if (spec.transparent && raw[0] == spec.transparent->red && raw[1] == spec.transparent->green &&
        raw[2] == spec.transparent->blue) {
      out[3] = 0;
    }
  }
  return out;
}

std::vector<std::uint8_t> expectedPixels(const PngSpec& spec, int width = kWidth,
                                         int height = kHeight) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto p = straightPixel(spec, x, y);
      for (int c = 0; c < 3; ++c)
        px.push_back(static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255));
      px.push_back(static_cast<std::uint8_t>(p[3]));
    }
  }
  return px;
}

std::vector<png_color> rainbow(int n) {
  std::vector<png_color> colours;
  for (int i = 0; i < n; ++i) {
    colours.push_back({static_cast<png_byte>(i * 67 % 256),
                       static_cast<png_byte>(255 - i * 13 % 256),
                       static_cast<png_byte>(i * 29 % 256)});
  }
  return colours;
}

std::vector<PngSpec> everyKind() {
  std::vector<PngSpec> specs = {
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
      {"grey 8, transparent colour",
       PNG_COLOR_TYPE_GRAY,
       8,
       false,
       {},
       {},
       png_color_16{0, 0, 0, 0, 77}},
      {"grey 2, transparent colour",
       PNG_COLOR_TYPE_GRAY,
       2,
       false,
       {},
       {},
       png_color_16{0, 0, 0, 0, 1}},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8},
      {"RGB 16", PNG_COLOR_TYPE_RGB, 16},
      {"RGB 8, transparent colour",
       PNG_COLOR_TYPE_RGB,
       8,
       false,
       {},
       {},
       png_color_16{0, 10, 200, 30, 0}},
      {"RGB 16, transparent colour",
       PNG_COLOR_TYPE_RGB,
       16,
       false,
       {},
       {},
       png_color_16{0, 1000, 40000, 7, 0}},
      {"RGBA 8", PNG_COLOR_TYPE_RGBA, 8},
      {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16},
      {"RGB 8 with gamma", PNG_COLOR_TYPE_RGB, 8, false, {}, {}, {}, true},
      {"RGBA 8 with gamma", PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, {}, true},
      {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, rainbow(2)},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, rainbow(4)},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, rainbow(11)},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, rainbow(29)},
      {"palette 8, some entries translucent",
       PNG_COLOR_TYPE_PALETTE,
       8,
       false,
       rainbow(29),
       {0, 128, 255, 3, 200}},
      {"palette 4, every entry translucent",
       PNG_COLOR_TYPE_PALETTE,
       4,
       false,
       rainbow(11),
       {9, 250, 1, 77, 128, 0, 255, 64, 190, 33, 100}},
  };
  const std::size_t flat = specs.size();
  for (std::size_t i = 0; i < flat; ++i) {
    PngSpec interlaced = specs[i];
    interlaced.interlaced = true;
    specs.push_back(interlaced);
  }
  return specs;
}

// 64-bit FNV-1a of the pixels.
std::uint64_t digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

TEST(PngDecoding, EveryKindOfPngGivesThePixelsItsSamplesMean) {
  for (const PngSpec& spec : everyKind()) {
    SCOPED_TRACE(testing::Message() << spec.name << (spec.interlaced ? ", interlaced" : ""));
    const std::string file = writePng(spec);
    ASSERT_FALSE(file.empty());
    const auto image = UIImage::imageWithData(file, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), kWidth);
    EXPECT_EQ(image->pixelHeight(), kHeight);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->imageOrientation(), UIImageOrientation::Up);
    EXPECT_EQ(image->pixels(), expectedPixels(spec));
    // A file without transparency is drawn as opaque.
    const bool seeThrough = (spec.colour & PNG_COLOR_MASK_ALPHA) != 0 ||
                            !spec.paletteAlpha.empty() || spec.transparent.has_value();
    EXPECT_EQ(image->drawingBytes().opaque, !seeThrough);
  }
}

// Files read whole without libpng: every row filter, data in several
// chunks; the same files arriving in pieces (libpng's reading) agree.
TEST(PngDecoding, EveryRowFilterAndSplitDataGiveThePixelsItsSamplesMean) {
  struct Filter {
    const char* name;
    int flag;
  };
  const Filter filters[] = {{"none", PNG_FILTER_NONE},   {"sub", PNG_FILTER_SUB},
                            {"up", PNG_FILTER_UP},       {"average", PNG_FILTER_AVG},
                            {"Paeth", PNG_FILTER_PAETH}, {"any", PNG_ALL_FILTERS}};
  for (const int colour : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA}) {
    for (const auto& filter : filters) {
      for (const std::size_t chunk : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(testing::Message() << (colour == PNG_COLOR_TYPE_RGB ? "RGB " : "RGBA ")
                                        << filter.name << " chunks " << chunk);
        PngSpec spec{"filtered", colour, 8};
        spec.filters = filter.flag;
        spec.dataChunkBytes = chunk;
        const std::string file = writePng(spec, 41, 29);
        const auto whole = UIImage::imageWithData(file);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->pixels(), expectedPixels(spec, 41, 29));
        EXPECT_EQ(whole->drawingBytes().opaque, colour == PNG_COLOR_TYPE_RGB);
        ImageDecoder pieces;
        for (std::size_t at = 0; at < file.size(); at += 333) {
          pieces.feed(std::string_view(file).substr(at, 333));
        }
        const auto read = pieces.finish();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->pixels(), whole->pixels());
      }
    }
  }
}

// Digests of the pixels these bundled pictures have always decoded to: a
// translucent icon, an opaque photo-sized placeholder, an opaque strip.
TEST(PngDecoding, BundledPicturesKeepTheirPixels) {
  struct Case {
    const char* file;
    int width, height;
    std::uint64_t pixels;
  };
  const Case cases[] = {
      {"home_btn_bath@2x.png", 132, 132, 0x3c7fdd1fbdff5d97},
      {"homepage_adview_placeholder@2x.png", 750, 340, 0xbb037e5aeb104fec},
      {"tab_bg@2x.png", 10, 104, 0xb295b58580e967e5},
      {"actionbar_home_pre@2x.png", 48, 48, 0xf0691f9e8c0dbc62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(platform::AppFolders::resources() / c.file, bytes));
    const auto image = UIImage::imageWithData(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->pixelHeight(), c.height);
    EXPECT_EQ(digest(image->pixels()), c.pixels);
  }
}

// Fed in pieces, a PNG shows the rows it has so far (the rest transparent)
// and ends as the picture the whole file gives; an interlaced one shows
// its first passes' pixels as blocks over the whole picture, as libpng
// spreads them.
TEST(PngDecoding, APngArrivingInPiecesShowsItsRowsSoFar) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "rows in order");
    const PngSpec spec{"RGBA 8", PNG_COLOR_TYPE_RGBA, 8, interlaced};
    const std::string file = writePng(spec, 64, 64);
    const auto whole = UIImage::imageWithData(file);
    ASSERT_TRUE(whole);
    ImageDecoder decoder;
    EXPECT_FALSE(decoder.currentImage());
    std::shared_ptr<UIImage> partial;
    for (std::size_t at = 0; at < file.size(); at += 101) {
      ASSERT_TRUE(decoder.feed(std::string_view(file).substr(at, 101)));
      if (!partial && at > file.size() / 2) partial = decoder.currentImage();
    }
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->drawingBytes().opaque);
    const auto& shown = partial->pixels();
    const auto& all = whole->pixels();
    const std::size_t row = 64 * 4;
    if (!interlaced) {
      // The first row is there as it ends; the last one not yet.
      EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + row, all.begin()));
      EXPECT_TRUE(
          std::all_of(shown.end() - row, shown.end(), [](std::uint8_t b) { return b == 0; }));
    } else {
      // The first pass's pixels are final, the picture not yet.
      EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 4, all.begin()));
      EXPECT_NE(shown, all);
    }
    const auto image = decoder.finish();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels(), all);
    EXPECT_EQ(decoder.currentImage()->pixels(), all);
  }
}

// A damaged file gives no picture; what follows a whole file's end is no
// part of it.
TEST(PngDecoding, ADamagedFileGivesNoneAndBytesAfterTheEndAreIgnored) {
  const PngSpec spec{"RGB 8", PNG_COLOR_TYPE_RGB, 8};
  const std::string file = writePng(spec, 32, 32);
  const auto whole = UIImage::imageWithData(file);
  ASSERT_TRUE(whole);

  std::string damaged = file;
  const auto data = damaged.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  damaged[data + 10] = static_cast<char>(damaged[data + 10] ^ 0x40);
  ImageDecoder decoder;
  decoder.feed(damaged);
  EXPECT_FALSE(decoder.finish());
  EXPECT_TRUE(decoder.failed());
  EXPECT_FALSE(decoder.errorMessage().empty());

  const auto followed = UIImage::imageWithData(file + std::string("trailing bytes\0\1\2", 17));
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->pixels(), whole->pixels());
}
