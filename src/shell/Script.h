// Script: the steps of a headless UI script, one step a line.
//
//   tap "TEXT" | tap #ID          tap the first visible, tappable view showing
//                                 TEXT, or with accessibility id ID
//   tap @X,Y                      tap the point (X, Y) of the window, in points,
//                                 whatever view hit testing finds there
//   press "TEXT" | press #ID [SECONDS]
//                                 hold a finger at the view's centre for
//                                 SECONDS (1 by default), then lift it there
//   type "TEXT"                   type into the first responder ("\n" is
//                                 the return key)
//   clear                         empty the field that has the keyboard
//   swipe left|right|up|down [#ID]
//   wait "TEXT" [SECONDS]         wait until TEXT shows (10 s by default)
//   shot NAME                     write DIR/NAME.png
//   advance SECONDS               move the clock forward
//   background | foreground       send the app to the background and back
//   push {JSON}                   deliver a remote-notification payload
//   open URL                      open an address in the app
//
// Blank lines and lines whose first non-blank character is "#" are comments.
// Quoted texts take \" \\ \n and \t escapes. Scripts written today must keep
// working: add steps, never change these.
//
// Plain values; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct ScriptStep {
  enum class Kind {
    Tap,
    Type,
    Swipe,
    Wait,
    Shot,
    Advance,
    Background,
    Foreground,
    Push,
    Open,
    TapPoint,
    Press,
    Clear,
  };
  Kind kind;
  int line = 0;        // 1-based line in the script
  std::string text;    // tap/press/type/wait text, swipe direction, shot name, push JSON, URL
  std::string id;      // tap/press/swipe accessibility id (without "#")
  double seconds = 0;  // wait time-out, advance amount or press hold
  double x = 0;        // tap @X,Y: the point in the window
  double y = 0;
};

struct ScriptError {
  int line;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::optional<ScriptError> error;  // the first bad line; steps before it are kept
};

ParsedScript parseScript(std::string_view source);

// "tap \"登录\"" and the like, for error messages.
std::string describeStep(const ScriptStep& step);

}  // namespace shell
