#include "map/PlaceMemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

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
// of kSlabBytes, so a block's slab is found from its address alone. Counted
// in slabsMapped when `counted`; a slab made ahead counts once it is taken.
Slab* mapSlab(std::size_t bytes, bool counted = true) {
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
  if (counted) slabsMapped.fetch_add(1, std::memory_order_relaxed);
  return slab;
}

void unmap(Slab* slab) noexcept {
  const std::size_t bytes = slab->mappedBytes;
  slab->~Slab();
  ::munmap(slab, bytes);
}

void release(Slab* slab) noexcept {
  if (slab->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  unmap(slab);
  slabsMapped.fetch_sub(1, std::memory_order_relaxed);
}

// The main thread's next slabs, mapped with their pages on the global queue
// while the main thread still cuts from the one before: a fresh page costs
// a fault of a few microseconds at its first touch, some seventy a slice of
// pins, which the main thread would otherwise take inside its passes. Two
// are kept ready: slices that follow each other without a frame between
// fill a slab about as fast as a worker makes one.
struct Ahead {
  static constexpr int kReady = 2;
  // The slabs made ahead, not yet taken; not counted in slabsMapped.
  std::atomic<Slab*> ready[kReady] = {};
  // A job is asked for and has not yet made its slabs (or was dropped with
  // its queue).
  std::atomic<bool> asked{false};
  // The thread they were made for has ended: the job unmaps what it makes.
  std::atomic<bool> closed{false};

  Slab* take() {
    for (auto& slot : ready) {
      if (Slab* slab = slot.exchange(nullptr)) return slab;
    }
    return nullptr;
  }
  bool full() const {
    for (const auto& slot : ready) {
      if (!slot.load()) return false;
    }
    return true;
  }
};

// Held by the job: it is through when the job's captures go.
struct AheadJob {
  explicit AheadJob(std::shared_ptr<Ahead> a) : ahead(std::move(a)) {}
  ~AheadJob() { ahead->asked.store(false); }
  std::shared_ptr<Ahead> ahead;
};

// Fills every empty slot of `ahead` (only this job fills them).
void makeAhead(Ahead& ahead) {
  for (auto& slot : ahead.ready) {
    if (slot.load()) continue;
    Slab* slab = nullptr;
    try {
      slab = mapSlab(kSlabBytes, false);
    } catch (const std::bad_alloc&) {
      break;  // the thread maps its own, as without a job
    }
    // Each page made by a write of its own: a fault takes only its own
    // mapping's lock, where populating the slab at once would hold the
    // process's mappings for a while, and the main thread's next mapping
    // (a long vector, a slab of its own) would wait for it.
    auto* bytes = reinterpret_cast<volatile char*>(slab);
    for (std::size_t at = kHeader; at < kSlabBytes; at += 4096) bytes[at] = 0;
    slot.store(slab);
    // Ended meanwhile: whichever of the thread and the job takes it back
    // unmaps it.
    if (ahead.closed.load()) {
      if (Slab* left = slot.exchange(nullptr)) unmap(left);
      break;
    }
  }
  ahead.asked.store(false);  // more may be asked for as soon as one is taken
}

// The slab this thread cuts from, let go of when the thread ends.
struct Cutting {
  Slab* slab = nullptr;
  std::size_t used = 0;
  // The main thread's only: its next slabs made ahead.
  std::shared_ptr<Ahead> ahead;
  ~Cutting() {
    if (slab) release(slab);
    if (ahead) {
      ahead->closed.store(true);
      while (Slab* left = ahead->take()) unmap(left);
    }
  }
};

thread_local Cutting cutting;

// Asks the global queue for `c`'s next slabs, unless they are made or
// being made.
void askAhead(Cutting& c) {
  if (!c.ahead) c.ahead = std::make_shared<Ahead>();
  if (!c.ahead->full() && !c.ahead->asked.exchange(true)) {
    platform::DispatchQueue::global()->async(
        [job = std::make_shared<AheadJob>(c.ahead)] { makeAhead(*job->ahead); });
  }
}

// The next slab for `c`: one made ahead when there is one, else one mapped
// now. The main thread, having filled a slab (it cuts many), or cutting
// from one made ahead, asks for more.
Slab* freshSlab(Cutting& c) {
  Slab* fresh = c.ahead ? c.ahead->take() : nullptr;
  const bool wasAhead = fresh != nullptr;
  if (fresh) {
    slabsMapped.fetch_add(1, std::memory_order_relaxed);
  } else {
    fresh = mapSlab(kSlabBytes);
  }
  if ((c.slab || wasAhead) && platform::RunLoop::main().isMainThread()) askAhead(c);
  return fresh;
}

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
    Slab* fresh = freshSlab(c);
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

void prepareToCutMany() {
  if (platform::RunLoop::main().isMainThread()) askAhead(cutting);
}

void stopCuttingMany() {
  auto& c = cutting;
  if (!c.ahead || !platform::RunLoop::main().isMainThread()) return;
  // As at the thread's end: a job still making one unmaps it.
  c.ahead->closed.store(true);
  while (Slab* left = c.ahead->take()) unmap(left);
  c.ahead.reset();
}

std::size_t mappedSlabs() {
  return slabsMapped.load(std::memory_order_relaxed);
}

}  // namespace place_memory
