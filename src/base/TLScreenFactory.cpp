/*
 * Keeps a process-wide map from class name to a maker and a type test, plus a list of refused
 * names. registerScreen() fills either one or the other; makeScreen() and isScreen() only look up,
 * so a screen must be registered before it is asked for.
 */
#include "base/TLScreenFactory.h"

#include <unordered_map>
#include <utility>

#include "base/TLScreenNames.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIViewController.h"

namespace talvenor {
namespace {

struct Entry {
  ScreenMaker make;
  ScreenTest test;
};

// Built on first use, so registering works however early in start-up it happens.
std::unordered_map<std::string, Entry>& table() {
  static std::unordered_map<std::string, Entry> screens;
  return screens;
}

std::vector<std::string>& refused() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

bool registerScreen(const std::string& className, ScreenMaker maker, ScreenTest test) {
  // Checked before the map is touched, so a refused name leaves no entry.
  if (!screen::isKnownScreenName(className)) {
    platform::log("screen \"" + className + "\" is not named in TLScreenNames.h: not registered");
    refused().push_back(className);
    return false;
  }
  table()[className] = Entry{std::move(maker), std::move(test)};
  return true;
}

const std::vector<std::string>& refusedScreenNamesForTesting() {
  return refused();
}

std::shared_ptr<UIViewController> makeScreen(const std::string& className) {
  const auto it = table().find(className);
  // An empty maker counts as unregistered; calling an empty std::function would throw.
  if (it == table().end() || !it->second.make) return nullptr;
  return it->second.make();
}

bool isScreen(const UIViewController& controller, const std::string& className) {
  const auto it = table().find(className);
  return it != table().end() && it->second.test && it->second.test(controller);
}

bool hasScreenForTesting(const std::string& className) {
  return table().count(className) != 0;
}

void resetScreensForTesting() {
  table().clear();
  refused().clear();
}

}  // namespace talvenor
