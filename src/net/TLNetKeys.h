// Keys the request layer shares with the layers above it: the user-defaults
// key of the remembered user name (the reply cache files replies under it)
// and the setting that names the public host the reachability watch probes.
//
// Constants only. Thread: any.
#pragma once

inline constexpr const char* kRememberedUserNameKey = "RememberedUserName";
inline constexpr const char* kReachabilityHostNameSetting = "reachabilityHostName";
