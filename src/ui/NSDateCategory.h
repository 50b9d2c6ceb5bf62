// NSDateCategory: the app's date extension as free functions, receiver
// first: the chat's time rows and millisecond timestamps.
//
// "Now" is NSDate::now() (the run loop's clock); calendar questions use the
// default time zone and the current locale, so tests inject all three. The
// time-row patterns come from the localized table under kDateTextKeys
// (texts 8 to 13), with the empty text for a missing key.
//
// Ownership: no state. Thread: any (each call makes its own calendar and
// formatters).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"

// "NSDateCategory.text1" … "NSDateCategory.text14"; kDateTextKeys[0] is text1.
inline constexpr std::array<std::string_view, 14> kDateTextKeys = {
    "NSDateCategory.text1",  "NSDateCategory.text2",  "NSDateCategory.text3",
    "NSDateCategory.text4",  "NSDateCategory.text5",  "NSDateCategory.text6",
    "NSDateCategory.text7",  "NSDateCategory.text8",  "NSDateCategory.text9",
    "NSDateCategory.text10", "NSDateCategory.text11", "NSDateCategory.text12",
    "NSDateCategory.text13", "NSDateCategory.text14"};

// The chat's time rows.
std::string formattedTime(NSDate date);
// True when the current locale's hour pattern (skeleton "j") shows a day
// period marker, i.e. the locale reads a 12-hour clock.
bool localeUsesTwelveHourClock();

// Values above 1.4e11 are milliseconds; anything else is seconds.
NSDate dateWithTimeIntervalInMilliSecondSince1970(double value);

// Whole hours from `other` to `date`, toward zero.
long hoursAfterDate(NSDate date, NSDate other);
