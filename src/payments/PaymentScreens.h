// The payment screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "ChangePaymentPassWordViewController" in the screen factory.
void registerPaymentScreens();
}  // namespace talvenor
