#include "repairs/RepairsScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "repairs/FaultPairViewController.h"

namespace talvenor {

void registerRepairsScreens() {
  registerScreen<FaultPairViewController>(
      screen::kFaultPairViewController, [] { return std::make_shared<FaultPairViewController>(); });
}

}  // namespace talvenor
