/*
 * Takes the present from the main run loop's clock for both functions.
 */
#include "platform/foundation/NSDate.h"

#include "platform/foundation/RunLoop.h"

NSDate NSDate::now() {
  return NSDate(platform::RunLoop::main().now());
}

double NSDate::timeIntervalSinceNow() const {
  return timeIntervalSinceDate(now());
}
