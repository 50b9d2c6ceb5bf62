// NSRange: a run of text counted in UTF-16 units, as the app's text
// delegates and attributed strings count it. The same type as the
// attributed string's ranges, so the two mix freely.
//
// A plain value; any thread.
#pragma once

#include "platform/graphics/NSAttributedString.h"

using NSRange = NSAttributedString::Range;
