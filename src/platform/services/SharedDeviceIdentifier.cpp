#include "platform/services/SharedDeviceIdentifier.h"

#include <mutex>
#include <optional>
#include <string_view>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"

namespace platform::services {
namespace {

constexpr const char* kSystemMachineIdPath = "/etc/machine-id";
// Keeps the shared identifier apart from any other use of the machine id.
constexpr std::string_view kLabel = "shared-device-identifier:";

// The machine id does not change while the app runs, and every request asks
// for it: read it once per path.
struct Identity {
  std::mutex mutex;
  std::filesystem::path path = kSystemMachineIdPath;
  std::optional<std::string> identifier;
};

Identity& identity() {
  static Identity* shared = new Identity();  // requests may still ask during exit
  return *shared;
}

std::string readIdentifier(const std::filesystem::path& path) {
  std::string contents;
  if (!readFile(path, contents)) return "";
  const std::string id = text::trimWhitespaceAndNewlines(contents);
  if (id.empty()) return "";
  return crypto::sha1Hex(std::string(kLabel) + id);
}

}  // namespace

std::string sharedDeviceIdentifier() {
  auto& shared = identity();
  std::lock_guard lock(shared.mutex);
  if (!shared.identifier) shared.identifier = readIdentifier(shared.path);
  return *shared.identifier;
}

void setMachineIdPathForTesting(const std::filesystem::path& path) {
  auto& shared = identity();
  std::lock_guard lock(shared.mutex);
  shared.path = path.empty() ? std::filesystem::path(kSystemMachineIdPath) : path;
  shared.identifier.reset();
}

}  // namespace platform::services
