// NSObject: the base of every object the app shares.
//
// Objects are made with std::make_shared and hand out weak references to
// themselves, so callbacks can be bound to a receiver that may go away: a
// call through an expired weak reference is skipped, never delivered to
// freed memory. An object can also carry values associated with it under a
// key (held strongly or weakly); extensions of platform classes keep their
// state there.
//
// Ownership: reference counted (std::shared_ptr). Thread: the main thread,
// except where a subclass says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>

class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  NSObject();
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject();

  // A strong or weak reference to this object as T. Empty when the object is
  // not (or no longer) owned by a shared_ptr, for example in its constructor.
  template <class T = NSObject>
  std::shared_ptr<T> sharedSelf() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }
  template <class T = NSObject>
  std::weak_ptr<T> weakSelf() {
    return sharedSelf<T>();
  }

  // Runs `work` on the main run loop after `delay` seconds, unless this
  // object has gone away by then or the call was cancelled with
  // cancelPreviousPerformRequests(this).
  void performAfterDelay(double delay, std::function<void()> work);
  // The same for a step of work under way that waits a moment before it
  // goes on: the loop is busy until it runs (RunLoop::scheduleStep), and
  // `description` says what waits.
  void performStepAfterDelay(double delay, std::string description, std::function<void()> work);
  // Cancels every pending delayed call aimed at `target`.
  static void cancelPreviousPerformRequests(const NSObject* target);

  // Associated values. `key` is the address of a static object of the caller.
  enum class Association { Strong, Weak };
  void setAssociatedValue(const void* key, std::shared_ptr<void> value,
                          Association policy = Association::Strong);
  std::shared_ptr<void> associatedValue(const void* key) const;
  template <class T>
  std::shared_ptr<T> associated(const void* key) const {
    return std::static_pointer_cast<T>(associatedValue(key));
  }

 private:
  struct Associations;
  std::unique_ptr<Associations> associations_;
};
