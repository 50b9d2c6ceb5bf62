// NSNotificationCenter: named notifications delivered to registered observers.
//
// Observers register by name, optionally only for one sending object, with a
// handler. A post is delivered synchronously, in registration order, to every
// matching observer that is still alive; an observer that has gone away is
// never called and its registrations are dropped. A post from another thread
// is forwarded to the main run loop and delivered there.
//
// Ownership: one default centre for the process; it holds observers and
// object filters weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class NSObject;

class NSNotification {
 public:
  NSNotification(std::string name, std::shared_ptr<NSObject> object,
                 std::shared_ptr<const nlohmann::json> userInfo);
  const std::string& name() const { return name_; }
  const std::shared_ptr<NSObject>& object() const { return object_; }
  // The user info dictionary; a null value when the poster gave none.
  const nlohmann::json& userInfo() const;

 private:
  std::string name_;
  std::shared_ptr<NSObject> object_;
  std::shared_ptr<const nlohmann::json> userInfo_;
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
  void postNotification(const NSNotification& notification);

  // The number of live registrations (tests and leak checks).
  std::size_t observationCount() const;
  void resetForTesting();

 private:
  struct Registry;
  std::unique_ptr<Registry> registry_;
};
