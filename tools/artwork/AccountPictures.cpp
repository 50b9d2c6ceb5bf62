// Accounts: the login screen and its fields.
#include "Artwork.h"

namespace artwork {

std::vector<Picture> accountPictures() {
  return {};
}

}  // namespace artwork
