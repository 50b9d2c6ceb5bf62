#include "map/PlaceMemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace place_memory {
namespace {

// At the start of every slab (and of every mapping of one large block).
struct alignas(64) Slab {
  // The blocks cut from it still there, and one more while a thread cuts
  // from it.
  std::atomic<std::size_t> holds{1};
  std::size_t mappedBytes = 0;
};

constexpr std::size_t kHeader = sizeof(Slab);

std::atomic<std::size_t> slabsMapped{0};

// A mapping of `bytes` (a multiple of kSlabBytes) that starts at a multiple
// of kSlabBytes, so a block's slab is found from its address alone.
Slab* mapSlab(std::size_t bytes) {
  const std::size_t over = bytes + kSlabBytes;
  void* mapped = ::mmap(nullptr, over, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + over;
  if (end > aligned + bytes)
    ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  auto* slab = new (reinterpret_cast<void*>(aligned)) Slab;
  slab->mappedBytes = bytes;
  slabsMapped.fetch_add(1, std::memory_order_relaxed);
  return slab;
}

void release(Slab* slab) noexcept {
  if (slab->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::size_t bytes = slab->mappedBytes;
  slab->~Slab();
  ::munmap(slab, bytes);
  slabsMapped.fetch_sub(1, std::memory_order_relaxed);
}

// The slab this thread cuts from, let go of when the thread ends.
struct Cutting {
  Slab* slab = nullptr;
  std::size_t used = 0;
  ~Cutting() {
    if (slab) release(slab);
  }
};

thread_local Cutting cutting;

}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment) {
  if (alignment > alignof(Slab) || (alignment & (alignment - 1)) != 0) throw std::bad_alloc();
  if (bytes == 0) bytes = 1;
  if (bytes > kSlabBytes / 4) {
    // A mapping of its own, held by this block alone.
    const std::size_t mapped = (kHeader + bytes + kSlabBytes - 1) & ~(kSlabBytes - 1);
    Slab* slab = mapSlab(mapped);
    return reinterpret_cast<char*>(slab) + kHeader;
  }
  auto& c = cutting;
  std::size_t at = (c.used + alignment - 1) & ~(alignment - 1);
  if (!c.slab || at + bytes > kSlabBytes) {
    Slab* fresh = mapSlab(kSlabBytes);
    if (c.slab) release(c.slab);
    c.slab = fresh;
    at = kHeader;
  }
  c.slab->holds.fetch_add(1, std::memory_order_relaxed);
  c.used = at + bytes;
  return reinterpret_cast<char*>(c.slab) + at;
}

void deallocate(void* block) noexcept {
  if (!block) return;
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  release(reinterpret_cast<Slab*>(address & ~(kSlabBytes - 1)));
}

std::size_t mappedSlabs() {
  return slabsMapped.load(std::memory_order_relaxed);
}

}  // namespace place_memory
