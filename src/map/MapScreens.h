// The campus map screen the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "MapViewController" in the screen factory.
void registerMapScreens();
}  // namespace talvenor
