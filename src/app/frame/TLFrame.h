// The frame's start-up: registers the root controller in the screen table,
// installs the delegate's hooks that the frame can already fill (launch
// record, network name) and the kit's upload box, and makes a TLAppDelegate
// the application's delegate. Subsystems that come later register their
// screens (the home page among them) and hooks after this call.
//
// Free functions; main thread, once before the application launches.
#pragma once

#include <memory>

class TLAppDelegate;

namespace talvenor {

std::shared_ptr<TLAppDelegate> installFrame();

}  // namespace talvenor
