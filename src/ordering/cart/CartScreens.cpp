/*
 * Gives the screen factory a lambda that builds a new cart screen each time it runs, never a
 * shared one.
 */
#include "ordering/cart/CartScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "ordering/cart/ShoppingCartViewController.h"

namespace talvenor {

void registerCartScreens() {
  registerScreen<ShoppingCartViewController>(screen::kShoppingCartViewController, [] {
    return std::make_shared<ShoppingCartViewController>();
  });
}

}  // namespace talvenor
