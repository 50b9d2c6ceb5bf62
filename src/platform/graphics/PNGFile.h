// platform::writeFastPNG: a picture as a PNG file, compressed for speed (zlib
// level 1, one cheap filter): a screen at scale 2 is written in a fraction of
// the time of libpng's default setting, at the cost of a somewhat larger
// file. For shots, where the writing time counts and the file is read once.
//
// A free function; any thread.
#pragma once

#include <filesystem>
#include <string>

class UIImage;

namespace platform {

// The PNG file's bytes (straight colour, as PNG wants); empty on failure.
std::string fastPNGBytes(const UIImage& image);
// Writes them atomically; false on failure.
bool writeFastPNG(const UIImage& image, const std::filesystem::path& path);

}  // namespace platform
