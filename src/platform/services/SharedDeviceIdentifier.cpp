#include "platform/services/SharedDeviceIdentifier.h"

#include <string_view>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"

namespace platform::services {
namespace {

constexpr const char* kSystemMachineIdPath = "/etc/machine-id";
// Keeps the shared identifier apart from any other use of the machine id.
constexpr std::string_view kLabel = "shared-device-identifier:";

std::filesystem::path& machineIdPath() {
  static std::filesystem::path path = kSystemMachineIdPath;
  return path;
}

}  // namespace

std::string sharedDeviceIdentifier() {
  std::string contents;
  if (!readFile(machineIdPath(), contents)) return "";
  const std::string id = text::trimWhitespaceAndNewlines(contents);
  if (id.empty()) return "";
  return crypto::sha1Hex(std::string(kLabel) + id);
}

void setMachineIdPathForTesting(const std::filesystem::path& path) {
  machineIdPath() = path.empty() ? std::filesystem::path(kSystemMachineIdPath) : path;
}

}  // namespace platform::services
