// The application's start-up: the frame first, then each subsystem above it
// registers its screens and fills the delegate's hooks. main() and the shell
// tests call it once, on the main thread, before the application launches.
#pragma once

#include <memory>

class TLAppDelegate;

namespace talvenor {

std::shared_ptr<TLAppDelegate> installApplication();

}  // namespace talvenor
