// A fixed number of values kept by key, the least recently used given up
// first: what the drawing caches (shapes' coverages, scaled pictures, shaped
// and laid-out texts) each keep for their thread.
//
// Ownership: a value type; it owns its keys and values, and a value given up
// is destroyed then. Thread: none of its own; not locked, so each user keeps
// one per thread or guards it.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class RecentlyUsed {
 public:
  explicit RecentlyUsed(std::size_t capacity) : capacity_(capacity) {}

  // The value kept under `key`, now the most recently used; none if none.
  // Good until the next `put` or `clear`.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Whether `key` has a value, without making it more recently used.
  bool contains(const Key& key) const { return index_.count(key) != 0; }

  // Keeps `value` under `key` (which has none) as the most recently used,
  // giving up the least recently used past the capacity.
  Value& put(Key key, Value value) {
    order_.emplace_front(key, std::move(value));
    index_.emplace(std::move(key), order_.begin());
    if (order_.size() > capacity_ && order_.size() > 1) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }

  std::size_t size() const { return order_.size(); }

  void clear() {
    index_.clear();
    order_.clear();
  }

  // Each kept value, the most recently used first.
  template <typename Visit>
  void forEach(Visit&& visit) const {
    for (const auto& entry : order_) visit(entry.second);
  }

 private:
  using Entries = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  Entries order_;  // most recently used first
  std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace platform
