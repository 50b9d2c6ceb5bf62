// The demo server's marking of its functions against the app's table of
// functions it may resend: a function that changes state must never be
// repeatable, every function the demo server answers must be marked (so a
// new data file cannot slip past the check), every read the demo server
// answers is in the app's table (else the app pays for a connection of its
// own on every call of it), and every function in the table is one the demo
// server answers as a read.
#include "demo-server/DemoFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "demo-server/DemoServer.h"
#include "net/TLRepeatableFunctions.h"

using demo::FunctionEffect;

namespace {

std::set<std::string> answeredFunctions() {
  std::set<std::string> ids;
  for (const auto& entry :
       std::filesystem::directory_iterator(demo::DemoServer::defaultDataDir())) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      ids.insert(entry.path().stem().string());
    }
  }
  return ids;
}

TEST(DemoFunctions, EachAnsweredFunctionIsMarkedOnceAndEachMarkIsAnswered) {
  const auto answered = answeredFunctions();
  ASSERT_FALSE(answered.empty());
  for (const auto& id : answered) {
    EXPECT_TRUE(demo::effectOf(id)) << id << " is answered but marked neither reading nor changing";
  }
  std::set<std::string> marked;
  for (const auto& function : demo::markedFunctions()) {
    const std::string id(function.functionId);
    EXPECT_TRUE(marked.insert(id).second) << id << " is marked twice";
    EXPECT_TRUE(answered.count(id)) << id << " is marked but has no data file";
  }
}

TEST(DemoFunctions, NoFunctionThatChangesStateIsRepeatableAndEveryReadIs) {
  std::size_t changing = 0;
  for (const auto& [id, effect] : demo::markedFunctions()) {
    if (effect == FunctionEffect::Changes) {
      ++changing;
      EXPECT_FALSE(isRepeatableFunction(id)) << id << " changes state but may be resent";
    } else {
      EXPECT_TRUE(isRepeatableFunction(id)) << id << " only reads but is never resent";
    }
  }
  EXPECT_GT(changing, 0u);
  // Unmarked counts as wrong too: the demo server must answer every
  // function the app may resend, and say that it only reads.
  for (const auto id : kTLRepeatableFunctionIds) {
    EXPECT_EQ(demo::effectOf(id), FunctionEffect::Reads) << id << " may be resent";
  }
}

// The table fails closed: what it does not name, however it is spelt, is
// sent once.
TEST(DemoFunctions, FunctionsOutsideTheTableAreNotRepeatable) {
  for (const char* id : {"", "getyue", "getYue ", "giftVoucherSubmit", "submitItemOrder"}) {
    EXPECT_FALSE(isRepeatableFunction(id)) << '"' << id << '"';
  }
  EXPECT_TRUE(isRepeatableFunction("getYue"));
}

}  // namespace
