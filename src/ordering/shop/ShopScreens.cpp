/*
 * Ties a screen name to a lambda that makes a new FruitListViewController on each call, so no
 * instance is shared.
 */
#include "ordering/shop/ShopScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "ordering/shop/FruitListViewController.h"

namespace talvenor {

void registerShopScreens() {
  registerScreen<FruitListViewController>(
      screen::kFruitListViewController, [] { return std::make_shared<FruitListViewController>(); });
}

}  // namespace talvenor
