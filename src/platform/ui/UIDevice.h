// UIDevice: the phone the app believes it runs on. The system version and
// the hardware model code come from the settings (systemVersion,
// deviceModel), never from the machine underneath, so the server always
// sees a phone; a tablet's model code (docs/SETTINGS.md gives its prefix)
// makes the interface idiom Pad, for screens that choose their pictures by
// device kind.
//
// The hardware address is the real one of the interface the setting
// "networkInterface" names (default: the first non-loopback interface with a
// 6-byte link-level address). The camera counts as usable only when the
// setting "cameraAvailable" says so.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

enum class UIUserInterfaceIdiom { Phone, Pad };

class UIDevice : public NSObject {
 public:
  static std::shared_ptr<UIDevice> currentDevice();

  std::string systemVersion() const;  // "9.3" by default
  // The device's kind, as the phones the server knows report it; also the
  // device's name.
  std::string model() const;
  std::string name() const;
  // The hardware model code, as the phone's sysctl gives it (the setting
  // deviceModel).
  std::string machineModel() const;
  UIUserInterfaceIdiom userInterfaceIdiom() const;

  using HardwareAddress = std::array<std::uint8_t, 6>;
  // The link-level address of the interface named `interfaceName`, or of the
  // default interface when the name is empty; none when there is no such
  // interface or it has no 6-byte address.
  static std::optional<HardwareAddress> hardwareAddress(const std::string& interfaceName);
  // Whether the system knows an interface of that name.
  static bool interfaceExists(const std::string& interfaceName);
  // Whether pictures can be taken (the image pickers ask).
  bool isCameraAvailable() const;
};
