#include "chat/service/ServiceScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "chat/service/ServinceViewController.h"

namespace talvenor {

void registerServiceScreens() {
  registerScreen<ServinceViewController>(screen::kServinceViewController,
                                         [] { return std::make_shared<ServinceViewController>(); });
}

}  // namespace talvenor
