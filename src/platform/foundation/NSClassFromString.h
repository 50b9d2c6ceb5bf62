// NSClassFromString: the phone's look-up of a class by its name at run time,
// for code that uses a class only when the app happens to contain it.
//
// A class is found once it has registered itself (platform::registerClass),
// as a library linked into the app would be found on the phone. What the
// finder may ask of it is what it registered, each under its selector's
// name: class operations that answer an object ("sharedXxx"), and its
// objects' operations that take nothing. A selector the class did not
// register answers nothing, as a class that does not respond to it would.
// A later class of the same name replaces the earlier one.
//
// Ownership: one table in a platform::SharedObject (fresh in every test);
// look-ups hand out the class shared, so a class replaced meanwhile stays
// whole for its holder. Thread: main.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"

namespace platform {

class RuntimeClass {
 public:
  using ClassOperation = std::function<std::shared_ptr<NSObject>()>;
  using Operation = std::function<void(NSObject&)>;

  explicit RuntimeClass(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  RuntimeClass& addClassOperation(std::string selector, ClassOperation operation);
  RuntimeClass& addOperation(std::string selector, Operation operation);

  bool respondsToClassSelector(std::string_view selector) const;
  bool instancesRespondToSelector(std::string_view selector) const;
  // None when the class does not answer the selector.
  std::shared_ptr<NSObject> performClassSelector(std::string_view selector) const;
  // False when the class's objects do not answer the selector.
  bool performSelector(std::string_view selector, NSObject& object) const;

 private:
  std::string name_;
  std::map<std::string, ClassOperation, std::less<>> classOperations_;
  std::map<std::string, Operation, std::less<>> operations_;
};

void registerClass(RuntimeClass runtimeClass);

}  // namespace platform

// None for a name no class has registered.
std::shared_ptr<const platform::RuntimeClass> NSClassFromString(std::string_view name);
