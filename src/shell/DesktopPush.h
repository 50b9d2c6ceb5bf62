// DesktopPush: the answer to the app's registration for remote
// notifications that the phone's push service would give. The desktop has
// none: a session with the in-process demo server gets a device token of
// this installation (32 random bytes, made once and kept in the keychain,
// so every session reports the same one), which the app stores and sends
// at login; against any other server the registration fails, as on a phone
// that cannot reach the service, and the app only logs it.
//
// A free function, called by main() (or a test) once the application has
// launched. Thread: main.
#pragma once

namespace shell {

inline constexpr const char* kDemoPushKeychainService = "TalvenorDemoPush";
inline constexpr const char* kDemoPushKeychainAccount = "deviceToken";
inline constexpr const char* kNoPushServiceError = "no push service on this desktop";

// Nothing when the application has not asked to register.
void answerPushRegistration(bool demoServer);

}  // namespace shell
