#include "payments/PaymentScreens.h"

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "payments/ChangePaymentPassWordViewController.h"
#include "payments/MineTicketViewController.h"
#include "payments/PayHelpViewController.h"
#include "payments/PayResultViewController.h"
#include "payments/RechargeResultViewController.h"
#include "payments/SelectTicketViewController.h"
#include "payments/WalletBillViewController.h"
#include "payments/WalletRechargeExplainViewController.h"
#include "payments/WalletRechargeResultViewController.h"
#include "payments/WalletRecharge_ViewController.h"
#include "payments/WalletViewController.h"

namespace talvenor {
void registerPaymentScreens() {
  registerPlain<ChangePaymentPassWordViewController>(screen::kChangePaymentPassWordViewController);
  registerPlain<RechargeResultViewController>(screen::kRechargeResultViewController);
  registerPlain<WalletRecharge_ViewController>(screen::kWalletRecharge_ViewController);
  registerPlain<WalletRechargeResultViewController>(screen::kWalletRechargeResultViewController);
  registerPlain<WalletViewController>(screen::kWalletViewController);
  registerPlain<WalletBillViewController>(screen::kWalletBillViewController);
  registerPlain<MineTicketViewController>(screen::kMineTicketViewController);
  // The cart opens it by name and hands it its callback.
  registerPlain<SelectTicketViewController>(screen::kSelectTicketViewController);
  // Opened by nothing in the app; tests open them by name.
  registerPlain<WalletRechargeExplainViewController>(screen::kWalletRechargeExplainViewController);
  registerPlain<PayHelpViewController>(screen::kPayHelpViewController);
  registerPlain<PayResultViewController>(screen::kPayResultViewController);
}

}  // namespace talvenor
