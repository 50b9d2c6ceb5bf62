// The two strips at the top of the home and "发现" tabs, behind their
// lists: the brand yellow under the status bar (30 points) over the
// screens' grey (50 points), each the screen's width.
//
// A free function; the views belong to the host. Thread: main.
#pragma once

#include "platform/graphics/Geometry.h"

class UIView;

namespace talvenor {

inline constexpr CGFloat kHomeYellowStripHeight = 30;
inline constexpr CGFloat kHomeGreyStripHeight = 50;

// Adds both strips, `width` wide, to `host`, above what it holds so far.
void addHomeTopStrips(UIView& host, CGFloat width);

}  // namespace talvenor
