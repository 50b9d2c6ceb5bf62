// The home page: grid buttons, badges, banner placeholder and page dots.
#include "Artwork.h"

namespace artwork {

std::vector<Picture> homePictures() {
  return {};
}

}  // namespace artwork
