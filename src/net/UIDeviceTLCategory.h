// UIDeviceTLCategory: the device's identity as the application server sees
// it: the hardware model code ("d_model") and the enciphered hardware
// address ("uuid"), plus two digests of the address that nothing sends.
//
// The address is that of the interface the setting "networkInterface"
// names (see UIDevice::hardwareAddress), as 12 upper-case hexadecimal
// digits. It is enciphered with DESS under the first 8 bytes of the
// deployment's key phrase (TLSecrets), exactly the cipher's key. An unreadable address enciphers as
// an empty text: the "uuid" is then 12 characters, one padding block, alike on every such device.
//
// Free functions over the current device. Thread: main.
#pragma once

#include <optional>
#include <string>

namespace UIDeviceTLCategory {

// The application's bundle identifier.
inline constexpr const char* kBundleIdentifier = "com.talvenor.campus";

// The hardware model code (UIDevice::machineModel), never a marketing name.
std::string machine();
// "0A1B2C3D4E5F"; none (with a line on standard output) when unreadable.
std::optional<std::string> macaddress();
// Base64 of the DES encipherment of the address text.
std::string desUniqueGlobalDeviceIdentifier();
// Upper-case MD5 of the address text; of it followed by the bundle identifier.
std::optional<std::string> uniqueGlobalDeviceIdentifier();
std::optional<std::string> uniqueDeviceIdentifier();

}  // namespace UIDeviceTLCategory
