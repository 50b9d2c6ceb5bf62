#include "net/UIDeviceTLCategory.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "net/DESS.h"
#include "net/TLSecrets.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIDevice.h"

namespace UIDeviceTLCategory {
namespace {

// The phone printed these on standard output, not to the log.
void printLine(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

std::optional<std::string> upperMD5(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return platform::crypto::md5HexUpper(text);
}

}  // namespace

std::string machine() {
  return UIDevice::currentDevice()->machineModel();
}

std::optional<std::string> macaddress() {
  const std::string name = platform::Settings::shared().networkInterface();
  if (!name.empty() && !UIDevice::interfaceExists(name)) {
    printLine("Error: if_nametoindex error");
    return std::nullopt;
  }
  auto address = UIDevice::hardwareAddress(name);
  if (!address) {
    printLine(name.empty() ? "Error: if_nametoindex error" : "Error: sysctl, take 2");
    return std::nullopt;
  }
  return platform::crypto::hexString(std::span<const std::uint8_t>(*address), true);
}

std::string desUniqueGlobalDeviceIdentifier() {
  // Only the phrase's first 8 bytes are the key. The cipher read no more of
  // the whole phrase either, but logged a wrong key size at every start.
  const std::string phrase = TLSecrets::deviceKeyPhrase();
  return DESS::doEncryptWithString(macaddress().value_or(""),
                                   std::string_view(phrase).substr(0, DESS::kKeyBytes));
}

std::optional<std::string> uniqueGlobalDeviceIdentifier() {
  auto address = macaddress();
  return address ? upperMD5(*address) : std::nullopt;
}

std::optional<std::string> uniqueDeviceIdentifier() {
  auto address = macaddress();
  return address ? upperMD5(*address + kBundleIdentifier) : std::nullopt;
}

}  // namespace UIDeviceTLCategory
