#include "payments/PaymentScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "payments/ChangePaymentPassWordViewController.h"

namespace talvenor {

void registerPaymentScreens() {
  registerScreen<ChangePaymentPassWordViewController>(
      screen::kChangePaymentPassWordViewController,
      [] { return std::make_shared<ChangePaymentPassWordViewController>(); });
}

}  // namespace talvenor
