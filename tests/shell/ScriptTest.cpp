/*
 * Checks the script parser on text alone, with no app or server started. Each test hands source to
 * parseScript and reads back its steps and its optional error. Good scripts are compared field by
 * field, including the source line a step came from, and points are also turned back into text
 * with describeStep. Bad scripts must stop at the faulty line with an exact message, keeping the
 * steps already read.
 */
#include "shell/Script.h"

#include <gtest/gtest.h>

using shell::parseScript;
using shell::ScriptStep;
using K = ScriptStep::Kind;

TEST(Script, ParsesEveryStep) {
  auto parsed = parseScript(R"(# log in and look around
tap "登录"
tap #loginButton
  type "say \"hi\"\n"
swipe left
swipe up #bannerView
wait "首页"
wait "我的" 2.5
shot home-1
advance 4
background
foreground
push {"key": "note", "aps": {"alert": "新通知"}}
open http://127.0.0.1:8080/page.html
press "你好"
press #chat.cell.2 2.5
clear

)");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  // What one parsed step must hold. A target goes in text when quoted and in id, without its '#',
  // when named by id; the other stays empty.
  struct Expected {
    K kind;
    const char* text;
    const char* id;
    double seconds;
    int line;
  };
  // A wait without a number gets 10 seconds and a press gets 1. Escapes in typed text are decoded,
  // while the JSON of a push is kept as written.
  const Expected expected[] = {
      {K::Tap, "登录", "", 0, 2},
      {K::Tap, "", "loginButton", 0, 3},
      {K::Type, "say \"hi\"\n", "", 0, 4},
      {K::Swipe, "left", "", 0, 5},
      {K::Swipe, "up", "bannerView", 0, 6},
      {K::Wait, "首页", "", 10, 7},
      {K::Wait, "我的", "", 2.5, 8},
      {K::Shot, "home-1", "", 0, 9},
      {K::Advance, "", "", 4, 10},
      {K::Background, "", "", 0, 11},
      {K::Foreground, "", "", 0, 12},
      {K::Push, R"({"key": "note", "aps": {"alert": "新通知"}})", "", 0, 13},
      {K::Open, "http://127.0.0.1:8080/page.html", "", 0, 14},
      {K::Press, "你好", "", 1, 15},
      {K::Press, "", "chat.cell.2", 2.5, 16},
      {K::Clear, "", "", 0, 17},
  };
  // Must stop the test on a mismatch, as the loop indexes the steps by the table's size.
  ASSERT_EQ(parsed.steps.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& s = parsed.steps[i];
    EXPECT_EQ(s.kind, expected[i].kind);
    EXPECT_EQ(s.text, expected[i].text);
    EXPECT_EQ(s.id, expected[i].id);
    EXPECT_DOUBLE_EQ(s.seconds, expected[i].seconds);
    EXPECT_EQ(s.line, expected[i].line);
  }
}

// Coordinates may have fractions, and the step may be indented. Described again, 600 prints
// without decimals.
TEST(Script, TapsAPointOfTheWindow) {
  auto parsed = parseScript("tap @187.5,600\n  tap @0,0\n");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  ASSERT_EQ(parsed.steps.size(), 2u);
  EXPECT_EQ(parsed.steps[0].kind, K::TapPoint);
  EXPECT_DOUBLE_EQ(parsed.steps[0].x, 187.5);
  EXPECT_DOUBLE_EQ(parsed.steps[0].y, 600);
  EXPECT_EQ(shell::describeStep(parsed.steps[0]), "tap @187.5,600");
  EXPECT_EQ(parsed.steps[1].kind, K::TapPoint);
  EXPECT_EQ(shell::describeStep(parsed.steps[1]), "tap @0,0");
}

TEST(Script, ReportsTheFirstBadLineAndKeepsTheStepsBeforeIt) {
  // Some lines go wrong only at their end: "press #cell 2 3" is good up to the 2, and the 3 is
  // left over.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"tap 登录", "expected a quoted text or #ID"},
      {"tap \"unterminated", "expected a quoted text or #ID"},
      {"tap @120", "expected @X,Y: a point in the window"},
      {"tap @x,20", "expected @X,Y: a point in the window"},
      {"tap @-5,20", "expected @X,Y: a point in the window"},
      {"tap @5, 20", "expected @X,Y: a point in the window"},
      {"tap @5,20 #mask", "unexpected text after the step"},
      {"type #id", "expected a quoted text"},
      {"swipe sideways", "expected left, right, up or down"},
      {"swipe left \"text\"", "expected #ID"},
      {"wait \"x\" soon", "expected a number of seconds"},
      {"advance -1", "expected a number of seconds"},
      {"shot ../escape", "a shot name takes letters, digits, '-', '_' and '.'"},
      {"shot", "expected a shot name"},
      {"push [1, 2]", "expected a JSON object"},
      {"push {broken", "expected a JSON object"},
      {"open", "expected a URL"},
      {"fly away", "unknown step \"fly\""},
      {"background now", "unexpected text after the step"},
      {"press 你好", "expected a quoted text or #ID"},
      {"press \"你好\" long", "expected a number of seconds"},
      {"press #cell 2 3", "unexpected text after the step"},
      {"clear #field", "unexpected text after the step"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = parseScript(std::string("tap \"ok\"\n\n") + c.line + "\ntap \"after\"\n");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 3);
    EXPECT_EQ(parsed.error->message, c.message);
    ASSERT_EQ(parsed.steps.size(), 1u);
  }
}
