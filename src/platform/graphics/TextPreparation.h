// Getting texts ready to draw before a screen shows them: a worker draws
// each of their characters once, off screen, at the window's scale, so the
// glyphs' outlines, extents and pixel masks are in the font caches that
// every thread's drawing shares (cairo keeps one scaled font per face, size,
// transform and options for the whole process). The screen's own pass then
// finds them there instead of loading and rasterising each glyph as it
// draws. Worth it for a screen that shows many new glyphs at once (the
// timetable's course names) between a reply and its first frame.
//
// The worker lays out with its own thread's text engine and never touches
// the caller's layouts or contexts. Nothing it makes is kept but the font
// caches: the caller's layouts and measurements are its own to make.
//
// Ownership: free functions; a preparation is a job on the global dispatch
// queue. Thread: called on the main thread; `done` runs on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/OneShot.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"

class UIFont;

namespace platform {

// Draws each character of `texts` once in `font` with `options` (as a label
// of that width draws it) on a scratch bitmap of `scale` pixels a point,
// on a worker, then runs `done` on the main loop. `done` runs whether or
// not anything was prepared (no texts, a worker's failure), and never
// before this returns; it does not run when the dispatch queue ends first,
// at the end of the process.
void prepareTextsForDrawing(std::vector<std::string> texts, const UIFont& font,
                            const TextLayout::Options& options, CGFloat scale,
                            OneShot<void()> done);

}  // namespace platform
