/*
 * Enters a maker for each of the two screens under its class name; every call of a maker builds a
 * new screen, so no state carries over from an earlier one.
 */
#include "account/AccountScreens.h"

#include <memory>

#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"

namespace talvenor {

void registerAccountScreens() {
  registerScreen<LoginViewController>(talvenor::screen::kLoginViewController,
                                      [] { return std::make_shared<LoginViewController>(); });
  registerScreen<RegisterViewController>(talvenor::screen::kRegisterViewController,
                                         [] { return std::make_shared<RegisterViewController>(); });
}

}  // namespace talvenor
