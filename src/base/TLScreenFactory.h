// TLScreenFactory: the one table through which the frame makes screens and
// recognises them by class name. The routing, the tab bar and the back
// routing live low in the graph, yet the screens they name belong to every
// subsystem above; each screen registers its maker and its type test here at
// start-up, and a later screen with the same name replaces the earlier one
// (that is how a real screen takes over from a stand-in). Names come from
// TLScreenNames.h; a name missing there is refused, so a misspelt screen
// fails the test that registers it instead of opening nothing.
//
// Ownership: one process-wide table of copied functions. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIViewController;

namespace talvenor {

using ScreenMaker = std::function<std::shared_ptr<UIViewController>()>;
using ScreenTest = std::function<bool(const UIViewController&)>;

// Registers (or replaces) the screen called `className`. A name that is not
// in TLScreenNames.h is refused with a log line and noted for tests: false.
bool registerScreen(const std::string& className, ScreenMaker maker, ScreenTest test);

// Registers `Screen` under `className`: made by `maker`, recognised by type.
template <class Screen>
bool registerScreen(const std::string& className, ScreenMaker maker) {
  return registerScreen(className, std::move(maker), [](const UIViewController& controller) {
    return dynamic_cast<const Screen*>(&controller) != nullptr;
  });
}

// Registers `Screen` under `className`, made with no arguments.
template <class Screen>
bool registerPlain(const std::string& className) {
  return registerScreen<Screen>(className, [] { return std::make_shared<Screen>(); });
}

// A new screen of that class, or none when nothing is registered under it.
std::shared_ptr<UIViewController> makeScreen(const std::string& className);

// Whether `controller` is a screen of that class; false for an unknown name.
bool isScreen(const UIViewController& controller, const std::string& className);

// Whether anything is registered under that name.
bool hasScreenForTesting(const std::string& className);

// The names refused since the last reset, in order.
const std::vector<std::string>& refusedScreenNamesForTesting();

// Forgets every registration and refusal (tests start from an empty table).
void resetScreensForTesting();

}  // namespace talvenor
