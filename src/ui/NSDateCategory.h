// NSDateCategory: the app's date extension as free functions, receiver
// first: relative texts for chat rows and lists, millisecond timestamps,
// fixed-second offsets, calendar tests and components.
//
// "Now" is NSDate::now() (the run loop's clock); calendar questions use the
// default time zone and the current locale, so tests inject all three. The
// relative texts come from the localized table under kDateTextKeys, with
// the empty text for a missing key; texts that take a value mark its place
// with "%@", filled with the value already turned into text, so a whole
// number and a fractional one can share a text without a format mismatch.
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

// --- relative texts ---
std::string timeIntervalDescription(NSDate date);
std::string minuteDescription(NSDate date);
std::string formattedDateDescription(NSDate date);
// The chat's time rows.
std::string formattedTime(NSDate date);
std::string formattedTimeFromTimeInterval(std::int64_t milliseconds);
// True when the current locale's hour pattern (skeleton "j") shows a day
// period marker, i.e. the locale reads a 12-hour clock.
bool localeUsesTwelveHourClock();

// --- timestamps ---
double timeIntervalSince1970InMilliSecond(NSDate date);
// Values above 1.4e11 are milliseconds; anything else is seconds.
NSDate dateWithTimeIntervalInMilliSecondSince1970(double value);

// --- dates relative to now (fixed seconds) ---
NSDate dateWithDaysFromNow(int days);
NSDate dateWithDaysBeforeNow(int days);
NSDate dateTomorrow();
NSDate dateYesterday();
NSDate dateWithHoursFromNow(int hours);
NSDate dateWithHoursBeforeNow(int hours);
NSDate dateWithMinutesFromNow(int minutes);
NSDate dateWithMinutesBeforeNow(int minutes);

// --- arithmetic on the receiver: fixed seconds, not calendar days ---
NSDate dateByAddingDays(NSDate date, int days);
NSDate dateBySubtractingDays(NSDate date, int days);
NSDate dateByAddingHours(NSDate date, int hours);
NSDate dateBySubtractingHours(NSDate date, int hours);
NSDate dateByAddingMinutes(NSDate date, int minutes);
NSDate dateBySubtractingMinutes(NSDate date, int minutes);

// --- tests ---
bool isEqualToDateIgnoringTime(NSDate date, NSDate other);
bool isToday(NSDate date);
bool isTomorrow(NSDate date);
bool isYesterday(NSDate date);
bool isSameWeekAsDate(NSDate date, NSDate other);
bool isThisWeek(NSDate date);
bool isNextWeek(NSDate date);
bool isLastWeek(NSDate date);
bool isSameMonthAsDate(NSDate date, NSDate other);
bool isThisMonth(NSDate date);
bool isSameYearAsDate(NSDate date, NSDate other);
bool isThisYear(NSDate date);
bool isNextYear(NSDate date);
bool isLastYear(NSDate date);
bool isEarlierThanDate(NSDate date, NSDate other);
bool isLaterThanDate(NSDate date, NSDate other);
bool isInFuture(NSDate date);
bool isInPast(NSDate date);
bool isTypicallyWeekend(NSDate date);
bool isTypicallyWorkday(NSDate date);

// --- components and distances ---
NSDate dateAtStartOfDay(NSDate date);
// The calendar difference from `other` to `date`, whole weeks taken before
// days. A weekday is no distance, and the platform's components carry no
// weekday ordinal, so neither is filled.
NSDateComponents componentsWithOffsetFromDate(NSDate date, NSDate other);
// Truncated toward zero.
long minutesAfterDate(NSDate date, NSDate other);
long hoursAfterDate(NSDate date, NSDate other);
long daysAfterDate(NSDate date, NSDate other);
long minutesBeforeDate(NSDate date, NSDate other);
long hoursBeforeDate(NSDate date, NSDate other);
long daysBeforeDate(NSDate date, NSDate other);
int distanceInDaysToDate(NSDate date, NSDate other);
// The hour of now + 30 minutes; the receiver plays no part.
int nearestHour(NSDate date);
int hour(NSDate date);
int minute(NSDate date);
int seconds(NSDate date);
int day(NSDate date);
int month(NSDate date);
int week(NSDate date);
int weekday(NSDate date);
int nthWeekday(NSDate date);
int year(NSDate date);
