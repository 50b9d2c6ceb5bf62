// The account screens the frame makes by class name: the login screen and
// the registration and password-recovery screens it opens.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "LoginViewController", "RegisterViewController" and
// "GetPasswordViewController" in the screen factory.
void registerAccountScreens();
}  // namespace talvenor
