/*
 * Answers questions about the device from three sources: fixed text for its kind, the shared
 * settings for version, model code and camera, and the system's own interface list for network
 * questions. The settings are asked at each call; nothing is cached here.
 */
#include "platform/ui/UIDevice.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"

namespace {

// The device's kind as the phones the server knows report it: a value the
// app may send, kept as those phones give it.
constexpr const char* kDeviceKind = "iPhone";
// The start of a tablet's model code.
constexpr const char* kTabletModelPrefix = "iPad";

}  // namespace

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
  static platform::SharedObject<UIDevice> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

std::string UIDevice::systemVersion() const {
  return platform::Settings::shared().systemVersion();
}
std::string UIDevice::model() const {
  return kDeviceKind;
}
std::string UIDevice::name() const {
  return kDeviceKind;
}
std::string UIDevice::machineModel() const {
  return platform::Settings::shared().deviceModel();
}

// Follows the setting deviceModel alone: a code such as "iPad4,1" gives Pad, and a code with
// another start, or an empty one, gives Phone.
UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
  return machineModel().starts_with(kTabletModelPrefix) ? UIUserInterfaceIdiom::Pad
                                                        : UIUserInterfaceIdiom::Phone;
}

// getifaddrs lists an interface once per address, so the loop looks for an AF_PACKET entry, the
// kind that carries the link-level address, and stops at the first match.
std::optional<UIDevice::HardwareAddress> UIDevice::hardwareAddress(
    const std::string& interfaceName) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::optional<HardwareAddress> found;
  for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name) continue;
    // An empty name accepts any interface but loopback; a given name must match exactly.
    const bool named = !interfaceName.empty();
    if (named ? interfaceName != entry->ifa_name : (entry->ifa_flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    sockaddr_ll link{};
    std::memcpy(&link, entry->ifa_addr, sizeof link);
    if (link.sll_halen != 6) continue;
    HardwareAddress address{};
    std::copy_n(link.sll_addr, address.size(), address.begin());
    found = address;
  }
  ::freeifaddrs(list);
  return found;
}

bool UIDevice::interfaceExists(const std::string& interfaceName) {
  return !interfaceName.empty() && ::if_nametoindex(interfaceName.c_str()) != 0;
}

bool UIDevice::isCameraAvailable() const {
  return platform::Settings::shared().cameraAvailable();
}
