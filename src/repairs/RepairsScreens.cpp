/*
 * Pairs the repair list's screen name with a factory that makes a new shared view controller each
 * time it runs.
 */
#include "repairs/RepairsScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "repairs/FaultPairViewController.h"

namespace talvenor {

void registerRepairsScreens() {
  registerScreen<FaultPairViewController>(
      screen::kFaultPairViewController, [] { return std::make_shared<FaultPairViewController>(); });
}

}  // namespace talvenor
