/*
 * Ties three screen names to their classes, so it has to run before the screen factory is asked
 * for one of them.
 */
#include "campus/CampusScreens.h"

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "campus/BusViewController.h"
#include "campus/DeliveryViewController.h"
#include "campus/RoomViewController.h"

namespace talvenor {

void registerCampusScreens() {
  registerPlain<RoomViewController>(screen::kRoomViewController);
  registerPlain<BusViewController>(screen::kBusViewController);
  registerPlain<DeliveryViewController>(screen::kDeliveryViewController);
}

}  // namespace talvenor
