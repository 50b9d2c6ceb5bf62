// HashMix: folds one more value's hash into a running hash, for the keys of
// the platform's caches (a key of several fields hashed as one).
//
// Ownership: none (a function). Thread: any; it keeps no state.
#pragma once

#include <cstddef>

namespace platform {

// Mixes `value` into `seed`: the order of the values matters, so keys whose
// fields are swapped hash apart.
inline void hashMix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace platform
