// NSNotificationCenter: named notifications delivered to registered observers.
//
// Observers register by name, optionally only for one sending object, with a
// handler. A post is delivered synchronously, in registration order, to every
// matching observer that is still alive; an observer that has gone away is
// never called and its registrations are dropped. A post from another thread
// is forwarded to the main run loop and delivered there.
//
// Next to its JSON user info a notification can carry named objects that
// JSON cannot hold (a picture, a view): shared references, read back by key
// and by the type they were stored with.
//
// Ownership: one default centre for the process; it holds observers and
// object filters weakly. Thread: main.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

class NSObject;

class NSNotification {
 public:
  // Named shared objects, each kept with the type it was set as; setting a
  // key again replaces its object.
  class Objects {
   public:
    template <class T>
    Objects& set(std::string key, std::shared_ptr<T> value) & {
      entries_.insert_or_assign(std::move(key),
                                std::any(std::shared_ptr<std::remove_cv_t<T>>(std::move(value))));
      return *this;
    }
    // On a temporary (`Objects().set(…).set(…)`) the chain moves, so the
    // temporary keeps no reference once handed to a post.
    template <class T>
    Objects&& set(std::string key, std::shared_ptr<T> value) && {
      set(std::move(key), std::move(value));
      return std::move(*this);
    }
    // Null for a missing key and for an object stored as another type
    // (exactly that type, const aside: no base or derived classes).
    template <class T>
    std::shared_ptr<T> get(std::string_view key) const {
      const auto it = entries_.find(key);
      if (it == entries_.end()) return nullptr;
      const auto* stored = std::any_cast<std::shared_ptr<std::remove_cv_t<T>>>(&it->second);
      return stored ? std::shared_ptr<T>(*stored) : nullptr;
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

   private:
    std::map<std::string, std::any, std::less<>> entries_;
  };

  NSNotification(std::string name, std::shared_ptr<NSObject> object,
                 std::shared_ptr<const nlohmann::json> userInfo, Objects objects = {});
  const std::string& name() const { return name_; }
  const std::shared_ptr<NSObject>& object() const { return object_; }
  // The user info dictionary; a null value when the poster gave none.
  const nlohmann::json& userInfo() const;
  // The named object `key` as a T; null when absent or of another type.
  template <class T>
  std::shared_ptr<T> object(std::string_view key) const {
    return objects_ ? objects_->get<T>(key) : nullptr;
  }

 private:
  std::string name_;
  std::shared_ptr<NSObject> object_;
  std::shared_ptr<const nlohmann::json> userInfo_;
  // Shared between the copies a post makes; null when there are none.
  std::shared_ptr<const Objects> objects_;
};

class NSNotificationCenter {
 public:
  using Handler = std::function<void(const NSNotification&)>;

  static NSNotificationCenter& defaultCenter();

  NSNotificationCenter();
  ~NSNotificationCenter();
  NSNotificationCenter(const NSNotificationCenter&) = delete;
  NSNotificationCenter& operator=(const NSNotificationCenter&) = delete;

  // Calls `handler` for each post of `name` (any name when empty) while
  // `observer` lives; with `object`, only for posts from that object.
  void addObserver(const std::weak_ptr<NSObject>& observer, std::string name, Handler handler,
                   const std::shared_ptr<NSObject>& object = nullptr);
  // Removes every registration of `observer`.
  void removeObserver(const NSObject* observer);
  // Removes the registrations of `observer` for `name` (and `object`, when given).
  void removeObserver(const NSObject* observer, std::string_view name,
                      const NSObject* object = nullptr);

  void postNotificationName(std::string_view name);
  void postNotificationName(std::string_view name, const std::shared_ptr<NSObject>& object);
  void postNotificationName(std::string_view name, const std::shared_ptr<NSObject>& object,
                            const nlohmann::json& userInfo);
  // With named objects next to the user info (pass a null JSON for none).
  void postNotificationName(std::string_view name, const std::shared_ptr<NSObject>& object,
                            const nlohmann::json& userInfo, NSNotification::Objects objects);
  void postNotification(const NSNotification& notification);

  // The number of live registrations (tests and leak checks).
  std::size_t observationCountForTesting() const;
  void resetForTesting();

 private:
  struct Registry;
  std::unique_ptr<Registry> registry_;
};
