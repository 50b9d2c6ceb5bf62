#include "platform/foundation/SharedObject.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace platform {

namespace detail {

struct SharedSlot::State {
  explicit State(Steps made) : steps(std::move(made)) {}
  Steps steps;
  // Held while the object is made, so two threads never make two.
  std::mutex making;
  mutable std::mutex mutex;
  std::shared_ptr<void> object;
  const NSObject* asObject = nullptr;
  std::uint64_t madeAt = 0;  // the registry's count when it was made: newer ends first
};

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<SharedSlot>> slots;
  std::uint64_t made = 0;
};

Registry& registry() {
  // Never destroyed: accessors may be asked during the process's static
  // destruction (an object that outlives main ending late), and their
  // handles point here.
  static auto* slots = new Registry();
  return *slots;
}

std::uint64_t nextMadeAt() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return ++r.made;
}

}  // namespace

SharedSlot::SharedSlot(std::unique_ptr<State> state) : state_(std::move(state)) {}
SharedSlot::~SharedSlot() = default;

SharedSlot& SharedSlot::enlist(Steps steps) {
  auto state = std::make_unique<State>(std::move(steps));
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.slots.push_back(std::make_unique<SharedSlot>(std::move(state)));
  return *r.slots.back();
}

SharedSlot* SharedSlot::find(std::type_index type) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (auto& slot : r.slots) {
    if (slot->state_->steps.type == type) return slot.get();
  }
  return nullptr;
}

std::shared_ptr<void> SharedSlot::existing() const {
  std::lock_guard lock(state_->mutex);
  return state_->object;
}

std::shared_ptr<void> SharedSlot::get() {
  State& s = *state_;
  if (auto held = existing()) return held;
  std::shared_ptr<void> made;
  {
    std::lock_guard making(s.making);
    if (auto held = existing()) return held;
    made = s.steps.make();
    if (!made) return nullptr;
    // Numbered before the slot's lock is taken: endSharedObjects() takes the
    // registry's lock, then each slot's, and the other order could deadlock
    // with it.
    const std::uint64_t madeAt = nextMadeAt();
    std::lock_guard lock(s.mutex);
    s.object = made;
    s.asObject = s.steps.asObject(made.get());
    s.madeAt = madeAt;
  }
  // Outside the lock: the object may ask for itself here.
  s.steps.didMake(made.get());
  return made;
}

void SharedSlot::end() {
  State& s = *state_;
  std::shared_ptr<void> object;
  const NSObject* asObject = nullptr;
  {
    std::lock_guard lock(s.mutex);
    object = std::move(s.object);
    s.object.reset();
    asObject = s.asObject;
    s.asObject = nullptr;
  }
  if (!object) return;
  if (asObject) {
    NSNotificationCenter::defaultCenter().removeObserver(asObject);
    NSObject::cancelPreviousPerformRequests(asObject);
  }
  s.steps.willEnd(object.get());
  // Destroyed here unless someone else still holds it. A destructor that asks
  // for this object again gets a new one, which the caller's next round ends.
  object.reset();
}

}  // namespace detail

void endSharedObjects() {
  // Rounds: an ending object may ask for one that has already ended.
  constexpr int kMaxRounds = 8;
  for (int round = 0; round < kMaxRounds; ++round) {
    struct Live {
      SharedObjectStage stage;
      std::uint64_t madeAt;
      detail::SharedSlot* slot;
    };
    std::vector<Live> live;
    {
      auto& r = detail::registry();
      std::lock_guard lock(r.mutex);
      for (auto& slot : r.slots) {
        std::lock_guard held(slot->state_->mutex);
        if (slot->state_->object) {
          live.push_back({slot->state_->steps.stage, slot->state_->madeAt, slot.get()});
        }
      }
    }
    if (live.empty()) return;
    std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) {
      return std::tie(a.stage, b.madeAt) < std::tie(b.stage, a.madeAt);
    });
    for (const auto& entry : live) entry.slot->end();
  }
  log("shared objects still made each other after " + std::to_string(kMaxRounds) +
      " rounds of ending them");
}

}  // namespace platform
