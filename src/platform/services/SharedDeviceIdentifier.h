// SharedDeviceIdentifier: the identifier that every application of this
// device shares (the phone's cross-application "open" identifier). On Linux
// it is derived from the machine identity (/etc/machine-id): the SHA-1 of it
// under a label of its own, 40 hexadecimal digits, so the raw machine id
// never leaves the device. "" when the machine identity cannot be read.
//
// Ownership: free functions; the identifier is read once and kept for the
// process (until a test points at another file).
// Thread: any.
#pragma once

#include <filesystem>
#include <string>

namespace platform::services {

std::string sharedDeviceIdentifier();

// Reads the machine identity from `path` instead (empty: the system's again).
void setMachineIdPathForTesting(const std::filesystem::path& path);

}  // namespace platform::services
