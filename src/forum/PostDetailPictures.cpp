#include "forum/PostDetailPictures.h"

#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"

namespace forum {

void decodeDetailPicturesAhead() {
  const double scale = platform::Settings::shared().screenScale();
  const auto queue = platform::DispatchQueue::global();
  for (const char* name : kDetailPictures) {
    queue->async([name = std::string(name), scale] { UIImage::preloadNamed({name}, scale); });
  }
}

}  // namespace forum
