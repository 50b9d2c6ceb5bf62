// ScreenFonts: the sizes of the system font the app's screens draw their
// texts in, and their look-up ahead of a screen's first frame.
//
// The text engine finds the faces of a font size the first time a text is
// laid out at it, on two threads it starts for that size, and the layout
// waits for them; on a busy machine that wait is as long as the threads
// wait for a core, inside the pass that opens a screen. Started once the
// app has drawn its first frame, those look-ups are done by the time a
// student opens a screen, whose first layout then waits for nothing.
//
// Ownership: none (a function). Thread: main (the look-ups serve the main
// thread's text engine, which draws every screen).
#pragma once

#include <span>

namespace talvenor {

// How long after the launch's first pass the look-ups start: after the
// home page's first frames, long before a student's first tap.
constexpr double kScreenFontsAfterLaunch = 0.25;

// The system font's sizes the screens use, regular and bold.
std::span<const double> screenFontSizes();
std::span<const double> boldScreenFontSizes();

// Starts the look-up of every size above and returns without waiting.
void prepareScreenFonts();

}  // namespace talvenor
