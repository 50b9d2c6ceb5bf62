/*
 * Keeps a process-wide table of classes by name, each with its operations by selector.
 * registerClass freezes a filled RuntimeClass as const and shares it; NSClassFromString hands out
 * that shared class, and the perform functions check for an operation before calling it.
 */
#include "platform/foundation/NSClassFromString.h"

#include "platform/foundation/SharedObject.h"

namespace {

class ClassTable : public NSObject {
 public:
  std::map<std::string, std::shared_ptr<const platform::RuntimeClass>, std::less<>> classes;
};

ClassTable& table() {
  // The slot is static but its object is asked for on each call, so no reference to an older table
  // is kept.
  static platform::SharedObject<ClassTable> slot({.stage = platform::SharedObjectStage::Service});
  return *slot.get();
}

}  // namespace

namespace platform {

RuntimeClass& RuntimeClass::addClassOperation(std::string selector, ClassOperation operation) {
  classOperations_.insert_or_assign(std::move(selector), std::move(operation));
  return *this;
}

RuntimeClass& RuntimeClass::addOperation(std::string selector, Operation operation) {
  operations_.insert_or_assign(std::move(selector), std::move(operation));
  return *this;
}

bool RuntimeClass::respondsToClassSelector(std::string_view selector) const {
  const auto it = classOperations_.find(selector);
  // An empty function counts as no answer, so the perform functions never call one, which would
  // throw.
  return it != classOperations_.end() && it->second;
}

bool RuntimeClass::instancesRespondToSelector(std::string_view selector) const {
  const auto it = operations_.find(selector);
  return it != operations_.end() && it->second;
}

std::shared_ptr<NSObject> RuntimeClass::performClassSelector(std::string_view selector) const {
  if (!respondsToClassSelector(selector)) return nullptr;
  return classOperations_.find(selector)->second();
}

bool RuntimeClass::performSelector(std::string_view selector, NSObject& object) const {
  if (!instancesRespondToSelector(selector)) return false;
  operations_.find(selector)->second(object);
  return true;
}

void registerClass(RuntimeClass runtimeClass) {
  // The name is copied beforehand because runtimeClass is moved away in this statement.
  auto name = runtimeClass.name();
  table().classes.insert_or_assign(std::move(name),
                                   std::make_shared<const RuntimeClass>(std::move(runtimeClass)));
}

}  // namespace platform

std::shared_ptr<const platform::RuntimeClass> NSClassFromString(std::string_view name) {
  const auto& classes = table().classes;
  const auto it = classes.find(name);
  return it == classes.end() ? nullptr : it->second;
}
