// The canteen's screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "DishesListViewController" in the screen factory.
void registerCanteenScreens();
}  // namespace talvenor
