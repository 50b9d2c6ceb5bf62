// The account screens the frame makes by class name: the login screen and
// the registration it opens. (The password recovery it opens too lives
// with the security screens, security/SecurityScreens.h.)
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "LoginViewController" and "RegisterViewController" in the
// screen factory.
void registerAccountScreens();
}  // namespace talvenor
