// MapPlacePictures: the demo campus map's place-type icons for
// talvenor-demo-pictures: nine rounded tiles (90 x 90 pixels) in their own
// colours with a white sign each (teaching building, book, bowl, bed, ball,
// card, cross, basket, gate); the places' pins show their type's tile.
#pragma once

#include <vector>

#include "ForumPictures.h"

namespace demo {

// Same record as the forum's pictures.
std::vector<ForumPicture> mapPlacePictures();

}  // namespace demo
