// NSDate: a point in time, as seconds since 1970 (UTC).
//
// A small value type rather than a shared object: the app only compares,
// offsets and formats dates, never shares one mutable date between owners,
// so copying eight bytes beats reference counting. "No date" (the phone's
// nil) is std::optional<NSDate>.
//
// now() reads the main run loop's clock, so tests that advance the manual
// clock move "now" too. Ownership: a value. Thread: any.
#pragma once

#include <compare>

class NSDate {
 public:
  // 1 January 1970 00:00:00 UTC.
  constexpr NSDate() = default;

  static NSDate now();
  static constexpr NSDate dateWithTimeIntervalSince1970(double seconds) { return NSDate(seconds); }

  constexpr double timeIntervalSince1970() const { return seconds_; }
  // Positive when this date is later than `other`.
  constexpr double timeIntervalSinceDate(NSDate other) const { return seconds_ - other.seconds_; }
  double timeIntervalSinceNow() const;
  constexpr NSDate dateByAddingTimeInterval(double seconds) const {
    return NSDate(seconds_ + seconds);
  }

  constexpr auto operator<=>(const NSDate&) const = default;

 private:
  constexpr explicit NSDate(double seconds) : seconds_(seconds) {}
  double seconds_ = 0;
};
