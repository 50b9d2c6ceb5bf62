// The identifier the device's applications share: derived from the machine
// identity without showing it, stable, and "" when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/AppFolders.h"
#include "platform/services/SharedDeviceIdentifier.h"

namespace {

namespace services = platform::services;

class SharedDeviceIdentifierTest : public testing::Test {
 protected:
  // The path is global to the process, so it is cleared to keep one test's file from reaching the
  // next.
  void TearDown() override { services::setMachineIdPathForTesting({}); }
  // Every call writes the same file. The two identities compared below therefore share one path,
  // and an identifier cached by path would fail the last check.
  static std::filesystem::path machineId(const std::string& contents) {
    const auto path = platform::AppFolders::tmp() / "machine-id";
    platform::writeFileAtomically(path, contents);
    return path;
  }
};

TEST_F(SharedDeviceIdentifierTest, DerivedFromTheMachineIdentityWithoutShowingIt) {
  services::setMachineIdPathForTesting(machineId("0123456789abcdef0123456789abcdef\n"));
  const std::string id = services::sharedDeviceIdentifier();
  EXPECT_EQ(id.size(), 40u);
  // Looks for half of the identity, so a partial copy is caught too.
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(services::sharedDeviceIdentifier(), id);

  services::setMachineIdPathForTesting(machineId("fedcba9876543210fedcba9876543210"));
  EXPECT_NE(services::sharedDeviceIdentifier(), id) << "another machine, another identifier";
}

TEST_F(SharedDeviceIdentifierTest, EmptyWithoutAMachineIdentity) {
  // A file with nothing but white space counts as no identity, just like the missing file below.
  services::setMachineIdPathForTesting(machineId("  \n"));
  EXPECT_EQ(services::sharedDeviceIdentifier(), "");
  services::setMachineIdPathForTesting(platform::AppFolders::tmp() / "missing-machine-id");
  EXPECT_EQ(services::sharedDeviceIdentifier(), "");
}

}  // namespace
