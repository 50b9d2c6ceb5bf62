/*
 * Binds one screen name to a lambda that builds a new MyOrderViewController per call, so callers
 * need just the name.
 */
#include "ordering/orders/OrderScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "ordering/orders/MyOrderViewController.h"

namespace talvenor {

void registerOrderScreens() {
  registerScreen<MyOrderViewController>(screen::kMyOrderViewController,
                                        [] { return std::make_shared<MyOrderViewController>(); });
}

}  // namespace talvenor
