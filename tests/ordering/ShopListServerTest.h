// ShopListServerTest: the fixture of the shop lists' screen tests (the goods
// shop and the canteen): the application launched against the fake server
// (AppServerTest) with the stand-in screens registered. A subclass drops its
// screens in dropScreens(), which TearDown runs before the shared objects
// end.
//
// Ownership: gtest makes one per test. Thread: main.
#pragma once

#include "support/AppServerTest.h"
#include "support/StandInScreens.h"

class ShopListServerTest : public AppServerTest {
 protected:
  void registerScreens() override { talvenor::registerStandInScreens(); }

  // Every open exchange answered and its report run, with those their
  // reports start, the clock still.
  static void arrive() { AppServerTest::arrive(4); }
};
