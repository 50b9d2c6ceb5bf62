/*
 * Ties delayed calls and keyed values to an object's lifetime. Delayed work captures only a weak
 * reference and is scheduled with the object's address as its target, the same address by which
 * cancelling finds it.
 */
#include "platform/foundation/NSObject.h"

#include <unordered_map>
#include <variant>

#include "platform/foundation/RunLoop.h"

// The variant's alternative records the policy, so reading needs no separate flag.
struct NSObject::Associations {
  std::unordered_map<const void*, std::variant<std::shared_ptr<void>, std::weak_ptr<void>>> values;
};

NSObject::NSObject() = default;
NSObject::~NSObject() = default;

void NSObject::performAfterDelay(double delay, std::function<void()> work) {
  // Empty while no shared_ptr owns the object, as in its constructor; work scheduled then never
  // runs.
  std::weak_ptr<NSObject> weak = weak_from_this();
  platform::RunLoop::main().schedule(
      delay,
      [weak, work = std::move(work)] {
        // The locked reference keeps the object alive until work returns.
        if (auto self = weak.lock()) work();
      },
      this);
}

void NSObject::performStepAfterDelay(double delay, std::string description,
                                     std::function<void()> work) {
  std::weak_ptr<NSObject> weak = weak_from_this();
  platform::RunLoop::main().scheduleStep(
      delay,
      [weak, work = std::move(work)] {
        if (auto self = weak.lock()) work();
      },
      this, std::move(description));
}

void NSObject::cancelPreviousPerformRequests(const NSObject* target) {
  platform::RunLoop::main().cancelAll(target);
}

void NSObject::setAssociatedValue(const void* key, std::shared_ptr<void> value,
                                  Association policy) {
  // Null removes the entry, and never creates the map just for that.
  if (!value) {
    if (associations_) associations_->values.erase(key);
    return;
  }
  if (!associations_) associations_ = std::make_unique<Associations>();
  if (policy == Association::Strong) {
    associations_->values[key] = std::move(value);
  } else {
    associations_->values[key] = std::weak_ptr<void>(value);
  }
}

std::shared_ptr<void> NSObject::associatedValue(const void* key) const {
  if (!associations_) return nullptr;
  auto it = associations_->values.find(key);
  if (it == associations_->values.end()) return nullptr;
  if (auto* strong = std::get_if<std::shared_ptr<void>>(&it->second)) return *strong;
  // Null once the value's last outside owner has let go.
  return std::get<std::weak_ptr<void>>(it->second).lock();
}
