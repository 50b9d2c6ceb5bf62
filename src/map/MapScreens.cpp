/*
 * Registers a maker under the map screen's name; each call of that maker builds a new, shared
 * MapViewController.
 */
#include "map/MapScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "map/MapViewController.h"

namespace talvenor {

void registerMapScreens() {
  registerScreen<MapViewController>(screen::kMapViewController,
                                    [] { return std::make_shared<MapViewController>(); });
}

}  // namespace talvenor
