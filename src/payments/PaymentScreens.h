// The payment screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "ChangePaymentPassWordViewController", the order payment page
// "RechargeResultViewController", the recharge screen
// "WalletRecharge_ViewController" and the top-up page
// "WalletRechargeResultViewController" in the screen factory.
void registerPaymentScreens();
}  // namespace talvenor
