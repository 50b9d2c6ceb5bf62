// The device stand-ins: the hardware address of the configured interface,
// the screen's current mode in pixels, the camera setting and the tablet
// idiom of a tablet's model code.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Settings.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace {

using platform::Settings;

// Settings belong to the process, not to a test, so each test that overrides them relies on this
// fixture to undo it.
class DeviceTest : public testing::Test {
 protected:
  // An empty object drops the overrides, so the next test starts from the built-in defaults, such
  // as the Phone idiom and no camera.
  void TearDown() override { Settings::setForTesting(nlohmann::json::object()); }
};

TEST_F(DeviceTest, HardwareAddressOfTheNamedInterfaceOnly) {
  // The loopback has a 6-byte link-level address of zeros on Linux.
  EXPECT_TRUE(UIDevice::interfaceExists("lo"));
  // An interface that exists with a zero address yields an engaged optional holding zeros, which
  // is distinct from the nullopt expected below for an unknown name.
  EXPECT_EQ(UIDevice::hardwareAddress("lo"), (UIDevice::HardwareAddress{}));
  EXPECT_FALSE(UIDevice::interfaceExists("nosuchif0"));
  EXPECT_EQ(UIDevice::hardwareAddress("nosuchif0"), std::nullopt);
  EXPECT_FALSE(UIDevice::interfaceExists(""));
  // The empty name asks for a default interface. A machine may have none to offer, so the check
  // runs only when an address comes back.
  if (auto chosen = UIDevice::hardwareAddress("")) {
    EXPECT_NE(*chosen, UIDevice::HardwareAddress{}) << "the default is never the loopback";
  }
}

TEST_F(DeviceTest, ScreenModeIsThePointsTimesTheScale) {
  // With no settings the defaults apply. Below, 320 x 480 points at scale 3 must give 960 x 1440
  // pixels.
  EXPECT_EQ(UIScreen::mainScreen()->currentModeSize(), (CGSize{750, 1334}));
  Settings::setForTesting(
      {{Settings::kScreenWidth, 320}, {Settings::kScreenHeight, 480}, {Settings::kScreenScale, 3}});
  EXPECT_EQ(UIScreen::mainScreen()->currentModeSize(), (CGSize{960, 1440}));
  EXPECT_TRUE(UIScreen::mainScreen()->supportsDisplayLink());
}

TEST_F(DeviceTest, CameraOnlyWhenTheSettingSaysSo) {
  EXPECT_FALSE(UIDevice::currentDevice()->isCameraAvailable());
  Settings::setForTesting({{Settings::kCameraAvailable, true}});
  EXPECT_TRUE(UIDevice::currentDevice()->isCameraAvailable());
}

TEST_F(DeviceTest, OnlyATabletModelCodeMakesATablet) {
  EXPECT_EQ(UIDevice::currentDevice()->userInterfaceIdiom(), UIUserInterfaceIdiom::Phone);
  struct Case {
    const char* model;
    UIUserInterfaceIdiom idiom;
  };
  // The match is case-sensitive and needs no version digits: "iPad" alone is a tablet, while
  // "ipad6,11" falls back to Phone.
  const Case cases[] = {
      {"iPad6,11", UIUserInterfaceIdiom::Pad},    {"iPad", UIUserInterfaceIdiom::Pad},
      {"iPhone8,1", UIUserInterfaceIdiom::Phone}, {"iPod7,1", UIUserInterfaceIdiom::Phone},
      {"ipad6,11", UIUserInterfaceIdiom::Phone},  {"", UIUserInterfaceIdiom::Phone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // The model changes between passes within one process, so the idiom has to follow the current
    // setting rather than the first answer given.
    Settings::setForTesting({{Settings::kDeviceModel, c.model}});
    EXPECT_EQ(UIDevice::currentDevice()->userInterfaceIdiom(), c.idiom);
  }
}

}  // namespace
