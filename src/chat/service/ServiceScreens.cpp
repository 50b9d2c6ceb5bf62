/*
 * Ties the customer-service screen's table name to a factory that makes a new shared controller
 * each time it is called.
 */
#include "chat/service/ServiceScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "chat/service/ServinceViewController.h"

namespace talvenor {

void registerServiceScreens() {
  registerScreen<ServinceViewController>(screen::kServinceViewController,
                                         [] { return std::make_shared<ServinceViewController>(); });
}

}  // namespace talvenor
