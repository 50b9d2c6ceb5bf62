// Remote pictures: placeholders and marks.
#include "Artwork.h"

namespace artwork {

std::vector<Picture> imagePictures() {
  return {};
}

}  // namespace artwork
