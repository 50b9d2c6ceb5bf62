#include "ui/UIImageForceDecode.h"

#include "platform/graphics/UIImage.h"

std::shared_ptr<UIImage> decodedImageWithImage(const UIImage& image) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return nullptr;
  // The platform's images hold decoded pixels already; what drawing still
  // needs is their copy in the drawing library's layout, made here once.
  auto decoded = UIImage::imageWithImage(image, image.scale(), UIImageOrientation::Up);
  decoded->prepareForDrawing();
  return decoded;
}
