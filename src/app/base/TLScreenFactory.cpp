/*
 * Holds a process-wide table from class names to a maker and a type test, so screens can be built
 * or recognised by name alone. An unregistered name yields null or false rather than an error.
 */
#include "app/base/TLScreenFactory.h"

#include <unordered_map>
#include <utility>

#include "platform/ui/UIViewController.h"

namespace talvenor {
namespace {

struct Entry {
  ScreenMaker make;
  ScreenTest test;
};

std::unordered_map<std::string, Entry>& table() {
  // Built at the first call, so registering works even while other static objects are still being
  // initialised.
  static std::unordered_map<std::string, Entry> screens;
  return screens;
}

}  // namespace

void registerScreen(const std::string& className, ScreenMaker maker, ScreenTest test) {
  // A second registration under the same name replaces the first.
  table()[className] = Entry{std::move(maker), std::move(test)};
}

std::shared_ptr<UIViewController> makeScreen(const std::string& className) {
  const auto it = table().find(className);
  if (it == table().end() || !it->second.make) return nullptr;
  return it->second.make();
}

bool isScreen(const UIViewController& controller, const std::string& className) {
  const auto it = table().find(className);
  return it != table().end() && it->second.test && it->second.test(controller);
}

bool hasScreen(const std::string& className) {
  return table().count(className) != 0;
}

void resetScreens() {
  table().clear();
}

}  // namespace talvenor
