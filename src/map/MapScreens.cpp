#include "map/MapScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "map/MapViewController.h"

namespace talvenor {

void registerMapScreens() {
  registerScreen<MapViewController>(screen::kMapViewController,
                                    [] { return std::make_shared<MapViewController>(); });
}

}  // namespace talvenor
