// The cart screen the shop lists make by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "ShoppingCartViewController" in the screen factory, in place of
// its stand-in.
void registerCartScreens();
}  // namespace talvenor
