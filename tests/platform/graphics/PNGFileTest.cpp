// The shots' fast PNG writer against the default encoder: the same picture
// read back, pixel for pixel, across opaque, clear and translucent pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"

namespace {

// Premultiplied pixels: every alpha the conversion treats apart (clear,
// nearly clear, half, nearly and fully opaque), each under varied colours.
UIImage mixedPicture(int width, int height) {
  const std::uint8_t alphas[] = {0, 1, 3, 64, 128, 200, 254, 255};
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned a = alphas[(x + 3 * y) % 8];
      for (unsigned c = 0; c < 3; ++c) {
        pixels.push_back(
            static_cast<std::uint8_t>(a * ((x * 37u + y * 11u + c * 90u) % 256) / 255));
      }
      pixels.push_back(static_cast<std::uint8_t>(a));
    }
  }
  return UIImage(width, height, std::move(pixels), 2);
}

TEST(PNGFileTest, AFastShotReadsBackAsTheDefaultEncodingDoes) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("talvenor-png-file-" + std::to_string(::getpid()));
  const auto file = folder / "shot.png";
  std::filesystem::create_directories(folder);
  const UIImage picture = mixedPicture(37, 23);

  ASSERT_TRUE(platform::writeFastPNG(picture, file));
  std::string bytes;
  ASSERT_TRUE(platform::readFile(file, bytes));
  const auto fast = UIImage::imageWithData(bytes, 2);
  const auto usual = UIImage::imageWithData(platform::fastPNGBytes(picture), 2);
  ASSERT_TRUE(fast);
  ASSERT_TRUE(usual);
  EXPECT_EQ(fast->pixelWidth(), 37);
  EXPECT_EQ(fast->pixelHeight(), 23);
  EXPECT_EQ(fast->pixels(), usual->pixels());

  EXPECT_FALSE(platform::writeFastPNG(UIImage(0, 0, {}), folder / "empty.png"));
  std::filesystem::remove_all(folder);
}

}  // namespace
