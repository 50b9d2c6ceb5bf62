// The payment screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "ChangePaymentPassWordViewController", the order payment page
// "RechargeResultViewController", the recharge screen
// "WalletRecharge_ViewController", the wallet page "WalletViewController",
// its bills "WalletBillViewController", the coupon list
// "MineTicketViewController", the coupon picker "SelectTicketViewController",
// the top-up page
// "WalletRechargeResultViewController", the help page
// "PayHelpViewController", the result screen "PayResultViewController" and
// the recharge explanation
// "WalletRechargeExplainViewController" in the screen factory.
void registerPaymentScreens();
}  // namespace talvenor
