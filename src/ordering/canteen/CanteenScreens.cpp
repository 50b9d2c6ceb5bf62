/*
 * Registers a maker for the dishes list under its class name; each call of the maker gives a new
 * screen.
 */
#include "ordering/canteen/CanteenScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "ordering/canteen/DishesListViewController.h"

namespace talvenor {

void registerCanteenScreens() {
  registerScreen<DishesListViewController>(screen::kDishesListViewController, [] {
    return std::make_shared<DishesListViewController>();
  });
}

}  // namespace talvenor
