// DemoChat: the chat set-up of a session that runs the in-process demo
// server. The instant-messaging stand-in's peer "kefu1001" gets the demo's
// script (tools/demo-server/data/chat), whose pictures the demo server
// serves. When the deployment sets no chat password, the session uses a
// six-digit demo password made once per installation and kept in the
// keychain; it is set as the "chatPassword" setting and never logged.
//
// The desktop has no position sensor: the demo session stands on the demo
// school's main campus, with a Chinese demo address from the geocoder, so
// the chat's location view can send a place in the window.
//
// Free functions, called by main() (or a test) after the demo server has
// started. Thread: main.
#pragma once

#include <string>

namespace demo {
class DemoServer;
}

namespace shell {

inline constexpr const char* kDemoChatKeychainService = "TalvenorDemoChat";
inline constexpr const char* kDemoChatKeychainAccount = "chatPassword";

// False (with a log line) when the script cannot be read.
bool installDemoChat(const demo::DemoServer& server);

// Where the demo session stands: the main campus of the demo school 1.
inline constexpr double kDemoLatitude = 39.958320;
inline constexpr double kDemoLongitude = 116.347610;
inline constexpr const char* kDemoAddress = "北京市海淀区学院路示例大学主校区（演示位置）";

void installDemoPosition();

}  // namespace shell
