#include "platform/ui/UIDevice.h"

#include "platform/foundation/Settings.h"

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
  static const auto device = std::make_shared<UIDevice>();
  return device;
}

std::string UIDevice::systemName() const {
  return "iPhone OS";
}
std::string UIDevice::systemVersion() const {
  return platform::Settings::shared().systemVersion();
}
std::string UIDevice::model() const {
  return "iPhone";
}
std::string UIDevice::localizedModel() const {
  return "iPhone";
}
std::string UIDevice::name() const {
  return "iPhone";
}
std::string UIDevice::machineModel() const {
  return platform::Settings::shared().deviceModel();
}
