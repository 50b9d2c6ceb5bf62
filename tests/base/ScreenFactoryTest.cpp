/*
 * Checks the registry that makes screens from names and tells whether a given screen belongs to a
 * name. Registration stores a maker under a known name, makeScreen runs it, and isScreen compares
 * a screen with what the name stands for now. Names that no constant knows are refused and listed.
 * The registry outlives a single test, so the fixture empties it after each one.
 */
#include <gtest/gtest.h>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLViewController.h"

namespace {

// Two distinct types with nothing of their own, so that a check can tell which registration made a
// screen.
class FirstScreen : public TLSubViewController {};
class SecondScreen : public TLSubViewController {};

class ScreenFactoryTest : public ::testing::Test {
 protected:
  void TearDown() override { talvenor::resetScreensForTesting(); }
};

constexpr const char* kScreen = talvenor::screen::kWalletViewController;

TEST_F(ScreenFactoryTest, MakesAndRecognisesByNameAndALaterRegistrationReplaces) {
  EXPECT_TRUE(talvenor::registerScreen<FirstScreen>(
      kScreen, [] { return std::make_shared<FirstScreen>(); }));
  auto first = talvenor::makeScreen(kScreen);
  ASSERT_TRUE(first);
  EXPECT_TRUE(talvenor::isScreen(*first, kScreen));

  talvenor::registerScreen<SecondScreen>(kScreen, [] { return std::make_shared<SecondScreen>(); });
  auto second = talvenor::makeScreen(kScreen);
  ASSERT_TRUE(second);
  EXPECT_TRUE(dynamic_cast<SecondScreen*>(second.get()));
  // The first screen was made under this very name, yet it no longer matches: recognition follows
  // the current registration and not the one that made the screen.
  EXPECT_FALSE(talvenor::isScreen(*first, kScreen));
  EXPECT_TRUE(talvenor::isScreen(*second, kScreen));
  EXPECT_TRUE(talvenor::refusedScreenNamesForTesting().empty());
}

// A name that TLScreenNames.h does not know (a typo) is never registered.
TEST_F(ScreenFactoryTest, ANameNoConstantKnowsIsRefused) {
  // The names are a misspelling, a wrong case, an empty text and a plain word, so matching has to
  // be exact.
  for (const char* name : {"OneCardViewControler", "onecardviewcontroller", "", "Screen"}) {
    EXPECT_FALSE(talvenor::registerScreen<FirstScreen>(name, [] {
      return std::make_shared<FirstScreen>();
    })) << name;
    EXPECT_FALSE(talvenor::hasScreenForTesting(name)) << name;
  }
  // Refusals are kept in the order they came, the empty name included.
  EXPECT_EQ(
      talvenor::refusedScreenNamesForTesting(),
      (std::vector<std::string>{"OneCardViewControler", "onecardviewcontroller", "", "Screen"}));
  talvenor::resetScreensForTesting();
  EXPECT_TRUE(talvenor::refusedScreenNamesForTesting().empty());
}

TEST_F(ScreenFactoryTest, UnknownNamesMakeNothingAndMatchNothing) {
  EXPECT_FALSE(talvenor::makeScreen("Nobody"));
  EXPECT_FALSE(talvenor::hasScreenForTesting("Nobody"));
  auto plain = std::make_shared<TLViewController>();
  EXPECT_FALSE(talvenor::isScreen(*plain, "Nobody"));
}

}  // namespace
