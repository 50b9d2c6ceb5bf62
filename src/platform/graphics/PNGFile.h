// platform::writeFastPNG: a picture as a PNG file, compressed for speed (zlib
// level 1, one cheap filter): a screen at scale 2 is written in a fraction of
// the time of the default setting of writePNG (UIImage.h), at the cost of a
// somewhat larger file. For shots, where the writing time counts and the
// file is read once.
//
// A free function; any thread.
#pragma once

#include <filesystem>

class UIImage;

namespace platform {

// Writes `image` (straight colour in the file, as PNG wants) atomically;
// false on failure.
bool writeFastPNG(const UIImage& image, const std::filesystem::path& path);

}  // namespace platform
