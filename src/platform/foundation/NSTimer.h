// NSTimer: a one-shot or repeating timer on the main run loop.
//
// A scheduled timer is kept alive by the run loop until it is invalidated
// (or, for a one-shot timer, until it has fired); the block it runs should
// hold its receiver weakly. A repeating timer keeps its phase: it fires at
// start + k × interval, skipping firings it fell too far behind for.
//
// Ownership: shared; the run loop holds a valid scheduled timer. Thread: main.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSObject.h"

class NSTimer : public NSObject {
 public:
  using Block = std::function<void(NSTimer&)>;

  // Made and scheduled on the main run loop at once.
  static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                 Block block);
  // Made but not scheduled; schedule() puts it on the run loop.
  static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);

  NSTimer(double interval, bool repeats, Block block);
  ~NSTimer() override;

  void schedule();
  void invalidate();
  bool isValid() const { return valid_; }
  // Moves the next firing to `date` (run-loop clock).
  void setFireDate(double date);

 private:
  void arm(double date);
  void disarm();
  void onFire();
  void runBlock();

  double interval_;
  bool repeats_;
  Block block_;
  bool valid_ = true;
  bool firing_ = false;
  double fireDate_ = 0;
  unsigned long long workId_ = 0;
};
