// CampusPictures: the demo bus notices' timetable pictures for
// talvenor-demo-pictures: two drawn timetables (750 x 1100 pixels) with a
// title band, a table of departures and a note, in the demo's invented
// names.
#pragma once

#include <vector>

#include "ForumPictures.h"

namespace demo {

// Same record as the forum's pictures.
std::vector<ForumPicture> campusPictures();

}  // namespace demo
