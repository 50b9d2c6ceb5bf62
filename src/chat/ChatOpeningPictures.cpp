#include "chat/ChatOpeningPictures.h"

#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"

namespace chat {

void decodeOpeningPicturesAhead() {
  const double scale = platform::Settings::shared().screenScale();
  // A job a picture: the queue's workers share them out, so the list is
  // decoded in a fraction of the login's time.
  const auto queue = platform::DispatchQueue::global();
  for (const char* name : kOpeningPictures) {
    queue->async([name = std::string(name), scale] { UIImage::preloadNamed({name}, scale); });
  }
}

}  // namespace chat
