/*
 * Queues the chat's opening pictures for decoding before they are shown.
 */
#include "chat/ChatOpeningPictures.h"

#include "platform/graphics/UIImage.h"

namespace chat {

void decodeOpeningPicturesAhead() {
  UIImage::preloadNamedAhead(kOpeningPictures);
}

}  // namespace chat
