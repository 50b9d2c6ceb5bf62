#include "chat/ChatOpeningPictures.h"

#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIImage.h"

namespace chat {

void decodeOpeningPicturesAhead() {
  const double scale = platform::Settings::shared().screenScale();
  const std::vector<std::string> names(kOpeningPictures.begin(), kOpeningPictures.end());
  platform::DispatchQueue::global()->async([names, scale] { UIImage::preloadNamed(names, scale); });
}

}  // namespace chat
