#include "platform/foundation/NSTimer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace {
// Timers shorter than this are raised to it, as the phone does, so a zero
// interval cannot spin the loop.
constexpr double kMinimumInterval = 0.0001;
}  // namespace

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : interval_(interval > kMinimumInterval ? interval : kMinimumInterval),
      repeats_(repeats),
      block_(std::move(block)) {}

NSTimer::~NSTimer() {
  disarm();
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                 Block block) {
  auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
  timer->schedule();
  return timer;
}

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats,
                                                        Block block) {
  return std::make_shared<NSTimer>(interval, repeats, std::move(block));
}

void NSTimer::schedule() {
  if (!valid_ || workId_) return;
  arm(platform::RunLoop::main().now() + interval_);
}

void NSTimer::arm(double date) {
  disarm();
  auto& loop = platform::RunLoop::main();
  fireDate_ = date;
  // The run loop owns a valid scheduled timer, as on the phone.
  auto self = sharedSelf<NSTimer>();
  if (!self) return;  // only timers made by the factories can be scheduled
  workId_ = loop.schedule(date - loop.now(), [self] { self->onFire(); });
}

void NSTimer::disarm() {
  if (workId_) {
    platform::RunLoop::main().cancel(workId_);
    workId_ = 0;
  }
}

void NSTimer::onFire() {
  workId_ = 0;
  if (!valid_) return;
  auto keepAlive = sharedSelf<NSTimer>();
  if (repeats_) {
    // Keep the phase; skip firings that are already in the past.
    const double now = platform::RunLoop::main().now();
    double next = fireDate_ + interval_;
    if (next <= now) next += std::ceil((now - next) / interval_ + 1e-9) * interval_;
    if (next <= now) next = now + interval_;
    arm(next);
  } else {
    valid_ = false;
    fireDate_ = 0;
  }
  runBlock();
}

void NSTimer::runBlock() {
  firing_ = true;
  if (block_) block_(*this);
  firing_ = false;
  if (!valid_) block_ = nullptr;  // release what the block captured
}

void NSTimer::invalidate() {
  valid_ = false;
  fireDate_ = 0;
  disarm();
  // The block may hold the timer's owner; dropping it breaks the cycle.
  // Not while the block runs: runBlock releases it afterwards.
  if (!firing_) block_ = nullptr;
}

void NSTimer::setFireDate(double date) {
  if (!valid_) return;
  arm(date);
}
