/*
 * Holds registrations in one list and delivers posts from it on the main thread. The name-based
 * posts build a notification and pass it through send, which either calls postNotification
 * directly or queues it on the main loop. Delivery first copies the matching registrations, then
 * calls their handlers, so a handler may register, unregister or post again. Removal sets a flag
 * that a delivery under way can still see, and purge then drops flagged and expired entries from
 * the list.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoop.h"

NSNotification::NSNotification(std::string name, std::shared_ptr<NSObject> object,
                               std::shared_ptr<const nlohmann::json> userInfo, Objects objects)
    : name_(std::move(name)), object_(std::move(object)), userInfo_(std::move(userInfo)) {
  // An empty set leaves objects_ null, so object(key) answers null without a lookup; otherwise
  // copies of the notification share one immutable set.
  if (!objects.empty()) objects_ = std::make_shared<const Objects>(std::move(objects));
}

const nlohmann::json& NSNotification::userInfo() const {
  // The accessor returns a reference, so the fallback needs static storage to outlive the call.
  static const nlohmann::json kNull;
  return userInfo_ ? *userInfo_ : kNull;
}

namespace {

// A post from another thread moves its notification to the main loop, so the
// worker keeps no reference to what it carries: the last one is dropped on
// the main thread, where the objects live.
void send(NSNotificationCenter& center, NSNotification&& notification) {
  auto& loop = platform::RunLoop::main();
  if (loop.isMainThread()) {
    center.postNotification(notification);
    return;
  }
  // The queued call refers to the centre by reference, so the centre must still exist when the
  // loop runs it.
  loop.post([&center, n = std::move(notification)] { center.postNotification(n); });
}

}  // namespace

// Entries are held by shared_ptr so that a delivery's snapshot keeps them valid after purge has
// erased them here.
struct NSNotificationCenter::Registry {
  struct Observation {
    std::weak_ptr<NSObject> observer;
    const NSObject* observerAddress;
    std::string name;
    std::weak_ptr<NSObject> object;
    // Null means no filter. Once the filter object dies the weak pointer alone could not tell that
    // from "no filter", and the entry would start matching posts from any sender.
    const NSObject* objectAddress;
    Handler handler;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Observation>> observations;

  void purge() {
    std::erase_if(observations, [](const std::shared_ptr<Observation>& o) {
      return o->removed || o->observer.expired() || (o->objectAddress && o->object.expired());
    });
  }
};

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
  static NSNotificationCenter* center = new NSNotificationCenter();  // lives for the process
  return *center;
}

NSNotificationCenter::NSNotificationCenter() : registry_(std::make_unique<Registry>()) {}
// Defaulted here because unique_ptr needs the complete Registry to destroy it.
NSNotificationCenter::~NSNotificationCenter() = default;

void NSNotificationCenter::addObserver(const std::weak_ptr<NSObject>& observer, std::string name,
                                       Handler handler, const std::shared_ptr<NSObject>& object) {
  auto strong = observer.lock();
  // A dead observer or an empty handler registers nothing. Repeated registrations are not merged:
  // adding the same one twice makes the handler run twice per post.
  if (!strong || !handler) return;
  registry_->purge();
  auto o = std::make_shared<Registry::Observation>();
  o->observer = observer;
  o->observerAddress = strong.get();
  o->name = std::move(name);
  o->object = object;
  o->objectAddress = object.get();
  o->handler = std::move(handler);
  registry_->observations.push_back(std::move(o));
}

void NSNotificationCenter::removeObserver(const NSObject* observer) {
  for (auto& o : registry_->observations) {
    if (o->observerAddress == observer) o->removed = true;
  }
  registry_->purge();
}

void NSNotificationCenter::removeObserver(const NSObject* observer, std::string_view name,
                                          const NSObject* object) {
  for (auto& o : registry_->observations) {
    // The name is compared exactly, so a registration for any name goes only when an empty name is
    // passed. Without an object, registrations go whatever their filter.
    if (o->observerAddress == observer && o->name == name &&
        (!object || o->objectAddress == object)) {
      o->removed = true;
    }
  }
  registry_->purge();
}

void NSNotificationCenter::postNotificationName(std::string_view name) {
  send(*this, NSNotification(std::string(name), nullptr, nullptr));
}

void NSNotificationCenter::postNotificationName(std::string_view name,
                                                const std::shared_ptr<NSObject>& object) {
  send(*this, NSNotification(std::string(name), object, nullptr));
}

void NSNotificationCenter::postNotificationName(std::string_view name,
                                                const std::shared_ptr<NSObject>& object,
                                                const nlohmann::json& userInfo) {
  send(*this,
       NSNotification(std::string(name), object, std::make_shared<const nlohmann::json>(userInfo)));
}

void NSNotificationCenter::postNotificationName(std::string_view name,
                                                const std::shared_ptr<NSObject>& object,
                                                const nlohmann::json& userInfo,
                                                NSNotification::Objects objects) {
  // Null JSON is stored as no user info at all; userInfo() then returns its shared null value.
  auto info = userInfo.is_null() ? nullptr : std::make_shared<const nlohmann::json>(userInfo);
  send(*this, NSNotification(std::string(name), object, std::move(info), std::move(objects)));
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
  auto& loop = platform::RunLoop::main();
  if (!loop.isMainThread()) {
    loop.post([this, notification] { postNotification(notification); });
    return;
  }
  // A snapshot: handlers may add or remove observations while we deliver.
  std::vector<std::shared_ptr<Registry::Observation>> matching;
  for (auto& o : registry_->observations) {
    if (o->removed) continue;
    if (!o->name.empty() && o->name != notification.name()) continue;
    if (o->objectAddress) {
      // Locking before comparing means a new object that reuses a dead sender's address cannot
      // match.
      auto filter = o->object.lock();
      if (!filter || filter.get() != notification.object().get()) continue;
    }
    matching.push_back(o);
  }
  for (auto& o : matching) {
    // If the snapshot holds A, B and C and A's handler removes B, B is skipped here and C still
    // runs. One added by A is not in the snapshot and waits for the next post.
    if (o->removed) continue;
    auto observer = o->observer.lock();  // keeps the observer alive during its handler
    if (!observer) continue;
    Handler handler = o->handler;
    handler(notification);
  }
}

std::size_t NSNotificationCenter::observationCountForTesting() const {
  registry_->purge();
  return registry_->observations.size();
}

void NSNotificationCenter::resetForTesting() {
  registry_->observations.clear();
}
