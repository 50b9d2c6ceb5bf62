#include "platform/ui/OffsetTree.h"

#include <algorithm>

namespace platform {

std::uint32_t OffsetTree::nextPriority() {
  // splitmix64: cheap, and the same tree shape on every run.
  std::uint64_t z = (seed_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

std::int32_t OffsetTree::newNode(CGFloat length, std::uint32_t priority) {
  Node node;
  node.priority = priority;
  node.length = length;
  node.sum = length;
  if (!free_.empty()) {
    const std::int32_t index = free_.back();
    free_.pop_back();
    nodes_[static_cast<std::size_t>(index)] = node;
    return index;
  }
  nodes_.push_back(node);
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

void OffsetTree::update(std::int32_t index) {
  Node& n = nodes_[static_cast<std::size_t>(index)];
  n.count = 1 + countOf(n.left) + countOf(n.right);
  n.sum = sumOf(n.left) + n.length + sumOf(n.right);
}

void OffsetTree::clear() {
  nodes_.clear();
  free_.clear();
  root_ = -1;
}

void OffsetTree::assign(const std::vector<CGFloat>& lengths) {
  clear();
  root_ = build(lengths);
}

// A run of n entries is laid into n fresh nodes, entry i in the run's
// i-th, as a balanced tree. Its priorities fall by one step with each
// node's place in pre-order, from near the top of the range to near its
// bottom: every node outranks its descendants, as a treap needs, and they
// are spread as n random priorities would be once sorted, so later
// insertions with random priorities land at the depths they would in a
// treap grown one entry at a time. Worked out from the place, they need
// neither a draw nor a sort: a reply of ten thousand rows is one pass.
struct OffsetTree::Run {
  const CGFloat* lengths;
  std::size_t first;       // the node of the run's first entry
  std::uint32_t step;      // between two places' priorities
  std::uint32_t priority;  // the next place's
};

std::int32_t OffsetTree::build(const std::vector<CGFloat>& lengths) {
  if (lengths.empty()) return -1;
  const std::size_t count = lengths.size();
  Run run{lengths.data(), nodes_.size(), 0, 0};
  run.step = static_cast<std::uint32_t>((std::uint64_t{1} << 32) / (count + 1));
  run.priority = static_cast<std::uint32_t>(count * run.step);
  nodes_.resize(nodes_.size() + count);
  return buildRun(run, 0, count);
}

std::int32_t OffsetTree::buildRun(Run& run, std::size_t begin, std::size_t end) {
  const std::size_t mid = begin + (end - begin) / 2;
  const auto node = static_cast<std::int32_t>(run.first + mid);
  // The nodes are all there: a reference stays good through the calls below.
  Node& n = nodes_[run.first + mid];
  n.priority = run.priority;
  run.priority -= run.step;
  n.length = run.lengths[mid];
  // Half the nodes are leaves: no call for an empty side.
  n.left = begin < mid ? buildRun(run, begin, mid) : -1;
  n.right = mid + 1 < end ? buildRun(run, mid + 1, end) : -1;
  n.count = end - begin;
  n.sum = sumOf(n.left) + n.length + sumOf(n.right);
  return node;
}

void OffsetTree::split(std::int32_t node, std::size_t count, std::int32_t& left,
                       std::int32_t& right) {
  if (node < 0) {
    left = right = -1;
    return;
  }
  Node& n = nodes_[static_cast<std::size_t>(node)];
  if (countOf(n.left) >= count) {
    std::int32_t l = -1;
    split(n.left, count, l, nodes_[static_cast<std::size_t>(node)].left);
    left = l;
    right = node;
  } else {
    std::int32_t r = -1;
    split(n.right, count - countOf(n.left) - 1, nodes_[static_cast<std::size_t>(node)].right, r);
    left = node;
    right = r;
  }
  update(node);
}

std::int32_t OffsetTree::merge(std::int32_t left, std::int32_t right) {
  if (left < 0) return right;
  if (right < 0) return left;
  Node& l = nodes_[static_cast<std::size_t>(left)];
  Node& r = nodes_[static_cast<std::size_t>(right)];
  if (l.priority >= r.priority) {
    const std::int32_t merged = merge(l.right, right);
    nodes_[static_cast<std::size_t>(left)].right = merged;
    update(left);
    return left;
  }
  const std::int32_t merged = merge(left, r.left);
  nodes_[static_cast<std::size_t>(right)].left = merged;
  update(right);
  return right;
}

std::int32_t OffsetTree::nodeAt(std::size_t index) const {
  std::int32_t node = root_;
  while (node >= 0) {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    const std::size_t before = countOf(n.left);
    if (index < before) {
      node = n.left;
    } else if (index == before) {
      return node;
    } else {
      index -= before + 1;
      node = n.right;
    }
  }
  return -1;
}

CGFloat OffsetTree::at(std::size_t index) const {
  const std::int32_t node = nodeAt(index);
  return node < 0 ? 0 : nodes_[static_cast<std::size_t>(node)].length;
}

CGFloat OffsetTree::offsetOf(std::size_t index) const {
  return index >= size() ? total() : placeOf(index).offset;
}

OffsetTree::Place OffsetTree::placeOf(std::size_t index) const {
  CGFloat offset = 0;
  std::int32_t node = root_;
  while (node >= 0) {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    const std::size_t before = countOf(n.left);
    if (index < before) {
      node = n.left;
    } else if (index == before) {
      return {offset + sumOf(n.left), n.length};
    } else {
      offset += sumOf(n.left) + n.length;
      index -= before + 1;
      node = n.right;
    }
  }
  return {offset, 0};
}

std::size_t OffsetTree::indexAt(CGFloat offset) const {
  std::size_t index = 0;
  std::int32_t node = root_;
  while (node >= 0) {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    const CGFloat before = sumOf(n.left);
    if (offset < before) {
      node = n.left;
    } else if (offset < before + n.length) {
      return index + countOf(n.left);
    } else {
      offset -= before + n.length;
      index += countOf(n.left) + 1;
      node = n.right;
    }
  }
  return index;
}

void OffsetTree::insert(std::size_t index, CGFloat length) {
  index = std::min(index, size());
  std::int32_t left = -1;
  std::int32_t right = -1;
  split(root_, index, left, right);
  root_ = merge(merge(left, newNode(length, nextPriority())), right);
}

void OffsetTree::insert(std::size_t index, const std::vector<CGFloat>& lengths) {
  if (lengths.empty()) return;
  index = std::min(index, size());
  // The run is built as a tree of its own and joined in one split and two
  // merges: a thousand appended rows cost a thousand nodes, not a thousand
  // walks down the whole tree.
  const std::int32_t run = build(lengths);
  std::int32_t left = -1;
  std::int32_t right = -1;
  split(root_, index, left, right);
  root_ = merge(merge(left, run), right);
}

void OffsetTree::erase(std::size_t index) {
  if (index >= size()) return;
  std::int32_t left = -1;
  std::int32_t rest = -1;
  split(root_, index, left, rest);
  std::int32_t gone = -1;
  std::int32_t right = -1;
  split(rest, 1, gone, right);
  free_.push_back(gone);
  root_ = merge(left, right);
}

void OffsetTree::set(std::size_t index, CGFloat length) {
  if (index >= size()) return;
  // Walk down, then fix the sums on the way back up.
  std::vector<std::int32_t> path;
  std::int32_t node = root_;
  while (node >= 0) {
    path.push_back(node);
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    const std::size_t before = countOf(n.left);
    if (index < before) {
      node = n.left;
    } else if (index == before) {
      break;
    } else {
      index -= before + 1;
      node = n.right;
    }
  }
  nodes_[static_cast<std::size_t>(path.back())].length = length;
  for (auto it = path.rbegin(); it != path.rend(); ++it) update(*it);
}

}  // namespace platform
