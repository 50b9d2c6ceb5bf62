#include "ordering/orders/OrderScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "ordering/orders/MyOrderViewController.h"

namespace talvenor {

void registerOrderScreens() {
  registerScreen<MyOrderViewController>(screen::kMyOrderViewController,
                                        [] { return std::make_shared<MyOrderViewController>(); });
}

}  // namespace talvenor
