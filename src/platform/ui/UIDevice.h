// UIDevice: the phone the app believes it runs on. The system version and
// the hardware model code come from the settings (systemVersion,
// deviceModel), never from the machine underneath, so the server always
// sees a phone.
//
// Ownership: one shared instance, made on first use. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

enum class UIUserInterfaceIdiom { Phone, Pad };

class UIDevice : public NSObject {
 public:
  static std::shared_ptr<UIDevice> currentDevice();

  std::string systemName() const;     // "iPhone OS"
  std::string systemVersion() const;  // "9.3" by default
  std::string model() const;          // "iPhone"
  std::string localizedModel() const;
  std::string name() const;
  // The hardware model code, as the phone's sysctl gives it ("iPhone8,1").
  std::string machineModel() const;
  UIUserInterfaceIdiom userInterfaceIdiom() const { return UIUserInterfaceIdiom::Phone; }
};
