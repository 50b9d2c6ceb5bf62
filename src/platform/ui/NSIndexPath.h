// NSIndexPath: the place of a row (or item) in a sectioned list, as table,
// collection and picker views name their rows.
//
// On the phone an index path is an immutable object; here it is a plain
// value, ordered by section, then row, so it can key maps and sort.
//
// Ownership: a value. Thread: any.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>

class NSIndexPath {
 public:
  constexpr NSIndexPath() = default;
  constexpr NSIndexPath(int section, int row) : section_(section), row_(row) {}

  static constexpr NSIndexPath indexPathForRow(int row, int section) { return {section, row}; }

  constexpr int section() const { return section_; }
  constexpr int row() const { return row_; }
  // The collection view's name for the row.
  constexpr int item() const { return row_; }

  friend constexpr bool operator==(const NSIndexPath&, const NSIndexPath&) = default;
  friend constexpr std::strong_ordering operator<=>(const NSIndexPath&,
                                                    const NSIndexPath&) = default;

 private:
  int section_ = 0;
  int row_ = 0;
};

template <>
struct std::hash<NSIndexPath> {
  std::size_t operator()(const NSIndexPath& p) const noexcept {
    return std::hash<long long>()((static_cast<long long>(p.section()) << 32) ^
                                  static_cast<unsigned>(p.row()));
  }
};
