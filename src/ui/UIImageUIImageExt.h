// UIImageUIImageExt: scales and crops a picture to fill a size (aspect fill,
// centred), into a new picture at scale 1.
//
// Ownership: returns a new image; the receiver is not changed. Thread: main
// (it uses this thread's drawing context stack and leaves it as found).
#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

class UIImage;

// None for an empty target size.
std::shared_ptr<UIImage> imageByScalingAndCroppingForSize(const UIImage& image, CGSize target);
