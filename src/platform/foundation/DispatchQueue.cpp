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
      queue_(std::make_unique<WorkQueue>(workers_)) {
  busyProbe_ =
      RunLoop::main().addBusyProbe([inFlight = inFlight_] { return inFlight->load() > 0; },
                                   [label = label_] { return "work on the queue " + label; });
}

DispatchQueue::~DispatchQueue() {
  RunLoop::main().removeBusyProbe(busyProbe_);
  queue_->cancelAll();
}

void DispatchQueue::async(std::function<void()> work) {
  add(std::move(work));
}

void DispatchQueue::add(std::function<void()> work) {
  ++*inFlight_;
  // Counted down after the work, which posts a job's answer first: the loop
  // has the answer to run before the queue stops counting as busy.
  queue_->add(std::make_shared<WorkOperation>(),
              [inFlight = inFlight_, work = std::move(work)]() mutable {
                work();
                // The job's captures go before the count: a release due on
                // the main thread is then posted already.
                work = nullptr;
                --*inFlight;
              });
}

void DispatchQueue::waitUntilIdle() {
  queue_->waitUntilIdle();
}

bool DispatchQueue::isIdleForTesting() {
  return queue_->isIdle();
}

}  // namespace platform
