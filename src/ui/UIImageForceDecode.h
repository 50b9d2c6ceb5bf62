// UIImageForceDecode: the image extension that yields a ready-to-draw copy of
// a picture, made off the main thread so that showing it costs no decoding.
//
// Ownership: returns a new shared image. Thread: any; keeps no state.
#pragma once

#include <memory>

class UIImage;

// The picture's pixels at its scale, orientation up (a stored code is not
// applied), with their drawing copy made; none for an empty picture.
std::shared_ptr<UIImage> decodedImageWithImage(const UIImage& image);
