// NSDateFormatterCategory: the app's date formatter factories. Every call
// makes a fresh formatter in the default time zone and current locale, so a
// caller may change the one it gets without touching anyone else's.
//
// Ownership: the caller owns the formatter it gets. Thread: any.
#pragma once

#include <string_view>

#include "platform/foundation/NSDateFormatter.h"

NSDateFormatter dateFormatter();
NSDateFormatter dateFormatterWithFormat(std::string_view pattern);
// "yyyy-MM-dd HH:mm:ss".
NSDateFormatter defaultDateFormatter();
