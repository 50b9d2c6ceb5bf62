// place_memory: where a campus's places and their pins live. A school may
// have a hundred thousand places, each a record, its texts and a pin:
// hundreds of thousands of small blocks that come in one reply and go
// together when the student leaves the map. Made by the allocator's small
// blocks, they lie among whatever else the process makes meanwhile, and
// the few of those that stay hold the pages of the many that went. Here
// they are cut from slabs of their own, kSlabBytes each, mapped apart from
// the allocator's heaps; a slab is unmapped, its pages given back at once,
// when the last block cut from it goes and no thread cuts from it any more.
//
// Each thread cuts from a slab of its own (the records are made where the
// reply is read, the pins on main); a block may go on any thread. A block
// larger than a slab's quarter has a mapping of its own. Once the main
// thread has filled a slab (or is told many blocks are coming), its next
// two are mapped, their pages made, on the global queue while it cuts from
// the current one, so pinning a long list takes no page fault on the main
// thread; those made ahead stay until the thread takes them, is told its
// list has gone or ends, and mappedSlabs() counts one once it is taken.
//
// Thread: any.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace place_memory {

inline constexpr std::size_t kSlabBytes = std::size_t{256} << 10;

// `bytes` aligned to `alignment` (at most 64); never null (throws
// std::bad_alloc when the system has no memory to map).
void* allocate(std::size_t bytes, std::size_t alignment);
// A block from allocate(), on any thread.
void deallocate(void* block) noexcept;
// Called on the main thread before it cuts many blocks at once (the pins of
// a long list are coming): its next slab is made ahead from now, not only
// once it has filled one. Elsewhere it does nothing.
void prepareToCutMany();
// Called on the main thread when its long list has gone (the map screen
// is left): the slabs made ahead are unmapped, and made again only once it
// fills a slab or is told many blocks are coming. Elsewhere it does nothing.
void stopCuttingMany();
// The slabs (and large blocks' mappings) mapped now.
std::size_t mappedSlabs();

// The standard allocator interface over the slabs, for std::allocate_shared
// and containers.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(place_memory::allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { place_memory::deallocate(p); }
  template <class U>
  friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
    return true;
  }
};

// A shared T made in the slabs (as std::make_shared makes one elsewhere).
template <class T, class... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  return std::allocate_shared<T>(Allocator<T>(), std::forward<Args>(args)...);
}

}  // namespace place_memory
