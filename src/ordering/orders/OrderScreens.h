// The goods orders' screens the frame and the personal page make by class
// name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "MyOrderViewController" in the screen factory.
void registerOrderScreens();
}  // namespace talvenor
