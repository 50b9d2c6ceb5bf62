// The bath-card screens the frame and the hub make by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers the hub "OneCardViewController", the query
// "BathQueryViewController", the recharge form "RechargeViewController",
// the payment page "BathRechargeResultViewController", the bills
// "BillViewController" and the card-loss list "CardLossListViewController"
// in the screen factory.
void registerBathCardScreens();
}  // namespace talvenor
