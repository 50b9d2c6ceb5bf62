// platform::SharedObject<T>: the one slot of a process-wide shared object,
// the body of every sharedXxx() accessor.
//
// The slot makes its object on first use and holds it until
// platform::endSharedObjects() ends every shared object:
// - at exit, where main() calls it before it returns, while the run loop, the
//   notification centre and the registries (which are never destroyed) still
//   exist, so destructors may still cancel timers, remove observers, cancel
//   requests and stop their views' animations;
// - in tests, where the test main calls it before and after every test, so
//   each test meets fresh shared objects.
// After that, the next ask makes a new object.
//
// The shutdown order: stage by stage (SharedObjectStage), and within a stage
// the newest object first. An ended NSObject loses its observers on the
// default centre and its delayed calls even when someone else still holds
// it, so it stops acting as the shared one. An object that another one asks
// for while it ends is made again and ended in the same call.
//
// Use, in the accessor's source file (the accessor's name stays the app's):
//   std::shared_ptr<CheckNetwork> CheckNetwork::sharedCheckNetwork() {
//     static platform::SharedObject<CheckNetwork> slot({.stage = SharedObjectStage::Manager});
//     return slot.get();
//   }
// `make` replaces std::make_shared<T>() (a private constructor, a factory);
// `didMake` runs once the slot holds the object, so it may ask for the object
// again (a first report arriving at once); `willEnd` runs before the slot
// lets it go (stopping a worker thread that others might keep alive).
//
// Ownership: a slot lives in a registry that is never destroyed, so the
// function-local static above is only a handle, and an accessor asked during
// the process's own static destruction still finds its slot. Thread: objects
// are made (on first use) and ended on the main thread; get() and existing()
// are safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/foundation/NSObject.h"

namespace platform {

// When a shared object ends relative to the others: all of an earlier stage
// before any of a later one.
enum class SharedObjectStage {
  // The application object, with its delegate, windows and screens: the
  // screens may still reach the managers as they go.
  Application,
  // The app's shared managers, with their requests, views and workers.
  Manager,
  // The platform's services below the managers: the HTTP client, the cookie
  // jar, the reply cache, reachability, the keyboard, the outside clients.
  Service,
};

template <class T>
struct SharedObjectSteps {
  SharedObjectStage stage = SharedObjectStage::Manager;
  std::shared_ptr<T> (*make)() = nullptr;  // none: std::make_shared<T>()
  void (*didMake)(T&) = nullptr;
  void (*willEnd)(T&) = nullptr;
};

// Ends every shared object in the shutdown order (see above).
void endSharedObjects();
// Ends T's shared object now, if it has one: a test that restarts one within
// the test (a cache reopened from disk, a client that reads new settings).
template <class T>
void endSharedObjectForTesting();

namespace detail {

// A slot's type-free part, kept by the registry.
class SharedSlot {
 public:
  struct Steps {
    std::type_index type;
    SharedObjectStage stage;
    std::function<std::shared_ptr<void>()> make;
    std::function<void(void*)> didMake;
    std::function<void(void*)> willEnd;
    const NSObject* (*asObject)(void*);
  };
  static SharedSlot& enlist(Steps steps);
  // The slot of that type, or none when its accessor has never been asked.
  static SharedSlot* find(std::type_index type);

  std::shared_ptr<void> get();
  std::shared_ptr<void> existing() const;
  void end();

  struct State;
  explicit SharedSlot(std::unique_ptr<State> state);
  ~SharedSlot();

 private:
  friend void platform::endSharedObjects();
  std::unique_ptr<State> state_;
};

}  // namespace detail

template <class T>
class SharedObject {
 public:
  explicit SharedObject(SharedObjectSteps<T> steps = {})
      : slot_(detail::SharedSlot::enlist({
            .type = typeid(T),
            .stage = steps.stage,
            .make = [make = steps.make]() -> std::shared_ptr<void> {
              if (make) return make();
              if constexpr (std::is_default_constructible_v<T>) {
                return std::make_shared<T>();
              } else {
                return nullptr;
              }
            },
            .didMake =
                [step = steps.didMake](void* object) {
                  if (step) step(*static_cast<T*>(object));
                },
            .willEnd =
                [step = steps.willEnd](void* object) {
                  if (step) step(*static_cast<T*>(object));
                },
            .asObject = [](void* object) -> const NSObject* {
              if constexpr (std::is_base_of_v<NSObject, T>) {
                return static_cast<T*>(object);
              } else {
                return nullptr;
              }
            },
        })) {}
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;

  // The object, made now if there is none.
  std::shared_ptr<T> get() { return std::static_pointer_cast<T>(slot_.get()); }
  // The object, or none; never makes one.
  std::shared_ptr<T> existing() const { return std::static_pointer_cast<T>(slot_.existing()); }
  // Ends this one object now (a test that needs a fresh one within a test).

 private:
  // The slot lives for the process in the registry: this handle is a
  // function-local static, destroyed at exit maybe before a last ask.
  detail::SharedSlot& slot_;
};

template <class T>
void endSharedObjectForTesting() {
  if (auto* slot = detail::SharedSlot::find(typeid(T))) slot->end();
}

}  // namespace platform
