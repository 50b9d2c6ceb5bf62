/*
 * Registers the four account-security screens under their names, each with a maker, so that other
 * code can open them by name without including their headers. It has to run before any of these
 * names is looked up.
 */
#include "account/security/SecurityScreens.h"

#include <memory>

#include "account/security/ChangeMobileViewController.h"
#include "account/security/ChangePasswordViewController.h"
#include "account/security/GetPasswordViewController.h"
#include "account/security/SecurityViewController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"

namespace talvenor {

void registerSecurityScreens() {
  // The makers capture nothing and build a new controller at each call, so two openings never
  // share one.
  registerScreen<GetPasswordViewController>(screen::kGetPasswordViewController, [] {
    return std::make_shared<GetPasswordViewController>();
  });
  registerScreen<SecurityViewController>(screen::kSecurityViewController,
                                         [] { return std::make_shared<SecurityViewController>(); });
  registerScreen<ChangePasswordViewController>(screen::kChangePasswordViewController, [] {
    return std::make_shared<ChangePasswordViewController>();
  });
  registerScreen<ChangeMobileViewController>(screen::kChangeMobileViewController, [] {
    return std::make_shared<ChangeMobileViewController>();
  });
}

}  // namespace talvenor
