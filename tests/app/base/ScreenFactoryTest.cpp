/*
 * Checks a registry that ties a name to a screen type and a function making it. makeScreen builds
 * by name, and isScreen compares an object with the type the name stands for now. Registrations
 * outlive a test, so the fixture clears them after each one.
 */
#include <gtest/gtest.h>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLSubViewController.h"
#include "app/base/TLViewController.h"

namespace {

class FirstScreen : public TLSubViewController {};
class SecondScreen : public TLSubViewController {};

class ScreenFactoryTest : public ::testing::Test {
 protected:
  void TearDown() override { talvenor::resetScreens(); }
};

TEST_F(ScreenFactoryTest, MakesAndRecognisesByNameAndALaterRegistrationReplaces) {
  talvenor::registerScreen<FirstScreen>("Screen", [] { return std::make_shared<FirstScreen>(); });
  auto first = talvenor::makeScreen("Screen");
  ASSERT_TRUE(first);
  EXPECT_TRUE(talvenor::isScreen(*first, "Screen"));

  talvenor::registerScreen<SecondScreen>("Screen", [] { return std::make_shared<SecondScreen>(); });
  auto second = talvenor::makeScreen("Screen");
  ASSERT_TRUE(second);
  EXPECT_TRUE(dynamic_cast<SecondScreen*>(second.get()));
  // The first screen is still alive, but its name now stands for the other type.
  EXPECT_FALSE(talvenor::isScreen(*first, "Screen"));
  EXPECT_TRUE(talvenor::isScreen(*second, "Screen"));
}

TEST_F(ScreenFactoryTest, UnknownNamesMakeNothingAndMatchNothing) {
  // An unknown name gives a null pointer, not an exception.
  EXPECT_FALSE(talvenor::makeScreen("Nobody"));
  EXPECT_FALSE(talvenor::hasScreen("Nobody"));
  auto plain = std::make_shared<TLViewController>();
  EXPECT_FALSE(talvenor::isScreen(*plain, "Nobody"));
}

}  // namespace
