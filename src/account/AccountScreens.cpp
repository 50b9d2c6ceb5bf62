#include "account/AccountScreens.h"

#include <memory>

#include "account/GetPasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "app/base/TLScreenFactory.h"

namespace talvenor {

void registerAccountScreens() {
  registerScreen<LoginViewController>("LoginViewController",
                                      [] { return std::make_shared<LoginViewController>(); });
  registerScreen<RegisterViewController>("RegisterViewController",
                                         [] { return std::make_shared<RegisterViewController>(); });
  registerScreen<GetPasswordViewController>(
      "GetPasswordViewController", [] { return std::make_shared<GetPasswordViewController>(); });
}

}  // namespace talvenor
