#include "campus/CampusScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "campus/BusViewController.h"
#include "campus/DeliveryViewController.h"
#include "campus/RoomViewController.h"

namespace talvenor {

namespace {

template <class Screen>
void registerPlain(const char* className) {
  registerScreen<Screen>(className, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void registerCampusScreens() {
  registerPlain<RoomViewController>(screen::kRoomViewController);
  registerPlain<BusViewController>(screen::kBusViewController);
  registerPlain<DeliveryViewController>(screen::kDeliveryViewController);
}

}  // namespace talvenor
