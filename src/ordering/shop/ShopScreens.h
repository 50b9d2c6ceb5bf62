// The goods shop's screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "FruitListViewController" in the screen factory.
void registerShopScreens();
}  // namespace talvenor
