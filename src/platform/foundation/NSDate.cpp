#include "platform/foundation/NSDate.h"

#include "platform/foundation/RunLoop.h"

NSDate NSDate::now() {
  return NSDate(platform::RunLoop::main().now());
}

NSDate NSDate::dateWithTimeIntervalSinceNow(double seconds) {
  return now().dateByAddingTimeInterval(seconds);
}

double NSDate::timeIntervalSinceNow() const {
  return timeIntervalSinceDate(now());
}
