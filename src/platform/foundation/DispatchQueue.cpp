#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <thread>

#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WorkQueue.h"

namespace platform {

namespace {

// Enough workers for a few jobs at once on a small machine, never more than
// the background work of a phone would get.
int globalWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 2, 4);
}

}  // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
  static SharedObject<DispatchQueue> slot(
      {.stage = SharedObjectStage::Service,
       .make = [] { return std::make_shared<DispatchQueue>("global", globalWorkers()); }});
  return slot.get();
}

std::unique_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  return std::make_unique<DispatchQueue>(std::move(label), 1);
}

DispatchQueue::DispatchQueue(std::string label, int workers)
    : label_(std::move(label)),
      workers_(std::max(workers, 1)),
      queue_(std::make_unique<WorkQueue>(workers_)) {}

DispatchQueue::~DispatchQueue() {
  queue_->cancelAll();
}

void DispatchQueue::async(std::function<void()> work) {
  queue_->add(std::make_shared<WorkOperation>(), std::move(work));
}

void DispatchQueue::waitUntilIdle() {
  queue_->waitUntilIdle();
}

void DispatchQueue::setSuspendedForTesting(bool suspended) {
  queue_->setSuspended(suspended);
}

}  // namespace platform
