// OffsetTree: a sequence of lengths (row heights, section heights) that
// answers "where does entry i start" and "which entry covers offset y", and
// takes insertions, removals and changes anywhere, each in O(log n); a run
// of k insertions in one place costs O(k + log n).
//
// A list of 10,000 rows must take one new row or one changed height without
// summing every row again; a plain array of running sums would shift and
// re-add everything after the change. Entries live in a balanced tree (a
// treap keyed by position) whose nodes keep the count and total length of
// their subtree.
//
// Ownership: a value owned by the list that uses it. Thread: its owner's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class OffsetTree {
 public:
  OffsetTree() = default;

  // Replaces every entry, in O(n).
  void assign(const std::vector<CGFloat>& lengths);
  void clear();

  std::size_t size() const { return root_ < 0 ? 0 : nodes_[static_cast<std::size_t>(root_)].count; }
  bool empty() const { return size() == 0; }
  // The sum of every entry.
  CGFloat total() const { return root_ < 0 ? 0 : nodes_[static_cast<std::size_t>(root_)].sum; }
  CGFloat at(std::size_t index) const;
  // The sum of the entries before `index` (index <= size()).
  CGFloat offsetOf(std::size_t index) const;
  // Where entry `index` starts and its length, in one walk; the start is
  // the same number offsetOf gives (index < size()).
  struct Place {
    CGFloat offset;
    CGFloat length;
  };
  Place placeOf(std::size_t index) const;
  // The first entry that ends after `offset`: the one that covers it,
  // passing over empty entries; size() when the offset is past the end.
  std::size_t indexAt(CGFloat offset) const;

  // `index` <= size(); the new entry takes that position.
  void insert(std::size_t index, CGFloat length);
  // Inserts a run of entries at `index`, in O(k + log n).
  void insert(std::size_t index, const std::vector<CGFloat>& lengths);
  void erase(std::size_t index);
  void set(std::size_t index, CGFloat length);

 private:
  struct Node {
    std::int32_t left = -1;
    std::int32_t right = -1;
    std::uint32_t priority = 0;
    std::size_t count = 1;
    CGFloat length = 0;
    CGFloat sum = 0;
  };

  std::int32_t newNode(CGFloat length, std::uint32_t priority);
  std::uint32_t nextPriority();
  void update(std::int32_t node);
  struct Run;
  // The run as a balanced tree of fresh nodes; its root (-1 when empty).
  std::int32_t build(const std::vector<CGFloat>& lengths);
  // The run's entries [begin, end), begin < end.
  std::int32_t buildRun(Run& run, std::size_t begin, std::size_t end);
  // Splits `node` into its first `count` entries and the rest.
  void split(std::int32_t node, std::size_t count, std::int32_t& left, std::int32_t& right);
  std::int32_t merge(std::int32_t left, std::int32_t right);
  std::int32_t nodeAt(std::size_t index) const;
  std::size_t countOf(std::int32_t node) const {
    return node < 0 ? 0 : nodes_[static_cast<std::size_t>(node)].count;
  }
  CGFloat sumOf(std::int32_t node) const {
    return node < 0 ? 0 : nodes_[static_cast<std::size_t>(node)].sum;
  }

  std::vector<Node> nodes_;
  std::vector<std::int32_t> free_;
  std::int32_t root_ = -1;
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace platform
