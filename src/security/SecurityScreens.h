// The account's security screens the frame makes by class name: the
// password recovery (opened from the login screen and from the payment
// password's change screen), the account security list, the login
// password's change and the mobile number's change.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "GetPasswordViewController", "SecurityViewController",
// "ChangePasswordViewController" and "ChangeMobileViewController".
void registerSecurityScreens();
}  // namespace talvenor
