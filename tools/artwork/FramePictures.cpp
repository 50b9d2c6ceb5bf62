// The frame: bars, tabs and their icons.
#include "Artwork.h"

namespace artwork {

std::vector<Picture> framePictures() {
  return {};
}

}  // namespace artwork
