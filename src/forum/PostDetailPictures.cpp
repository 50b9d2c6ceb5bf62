/*
 * Hands the detail's picture names to UIImage for decoding ahead.
 */
#include "forum/PostDetailPictures.h"

#include "platform/graphics/UIImage.h"

namespace forum {

void decodeDetailPicturesAhead() {
  UIImage::preloadNamedAhead(kDetailPictures);
}

}  // namespace forum
