/*
 * Enters the makers of four security screens in the screen table, so that they can be opened by
 * name without their headers. Each maker returns a new object, which means registration builds no
 * screen and two openings share no state through it. This has to run before one of these names is
 * looked up.
 */
#include "security/SecurityScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "security/ChangeMobileViewController.h"
#include "security/ChangePasswordViewController.h"
#include "security/GetPasswordViewController.h"
#include "security/SecurityViewController.h"

namespace talvenor {

void registerSecurityScreens() {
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
