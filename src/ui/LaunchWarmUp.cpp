#include "ui/LaunchWarmUp.h"

#include <utility>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"

namespace talvenor {
namespace {

// A day read and a distance in days, as the screens read theirs: in the
// app's locale and the default zone, so the same data is what gets loaded.
void warmDates() {
  const NSDateFormatter formatter("yyyy-MM-dd");
  const auto start = formatter.dateFromString("2026-08-31");
  const auto end = formatter.dateFromString("2027-01-17");
  if (!start || !end) return;
  const auto calendar = NSCalendar::currentCalendar();
  calendar.components(NSCalendarUnit::Day, calendar.startOfDayForDate(*start),
                      calendar.startOfDayForDate(*end));
  if (const auto next = calendar.dateByAddingComponents({.day = 1}, *start)) {
    calendar.components(NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day |
                            NSCalendarUnit::Weekday,
                        *next);
  }
}

}  // namespace

void warmUpAfterLaunch(std::function<void()> done) {
  platform::DispatchQueue::global()->async([done = std::move(done)] {
    platform::Keychain::prepare();
    warmDates();
    if (done) done();
  });
}

}  // namespace talvenor
