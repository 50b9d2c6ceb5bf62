// Getting texts ready to draw before a screen shows them, on a worker:
// - each of their characters is drawn once, off screen, at the window's
//   scale, so the glyphs' outlines, extents and pixel masks are in the font
//   caches that every thread's drawing shares (cairo keeps one scaled font
//   per face, size, transform and options for the whole process);
// - each text is shaped as a layout of the given options shapes it, and its
//   lines and glyphs are kept as values any thread may read. A layout of
//   the same text, font and breaking on the main thread then takes them
//   instead of shaping, and draws the glyphs with cairo alone.
// The screen's own pass then only places and draws the texts. Worth it for
// a screen that shows many new texts at once (the timetable's course
// names, a post's comments) between a reply and its first frame. A text the
// kept values cannot draw exactly as pango would (a missing glyph, colour
// glyphs, justified lines) is left to be shaped where it shows. An
// attributed text's runs keep their colours.
//
// The worker lays out with its own thread's text engine and never touches
// the caller's layouts or contexts.
//
// Ownership: free functions; a preparation is a job on the global dispatch
// queue; the shaped texts are kept in a bounded table of the text layouts'
// (TextLayoutImpl.h). Thread: prepareTextsForDrawing is called on the main
// thread and `done` runs there; prepareTextOnThisThread on any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/OneShot.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"

class NSAttributedString;
class UIFont;

namespace platform {

// Draws each character of `texts` once in `font` with `options` (as a label
// of that width draws it) on a scratch bitmap of `scale` pixels a point and
// shapes each text with `options`, on a worker, then runs `done` on the
// main loop. `done` runs whether or
// not anything was prepared (no texts, a worker's failure), and never
// before this returns; it does not run when the dispatch queue ends first,
// at the end of the process.
void prepareTextsForDrawing(std::vector<std::string> texts, const UIFont& font,
                            const TextLayout::Options& options, CGFloat scale,
                            OneShot<void()> done);

// The same, and with them, in the same job, the attributed texts
// `attributed` (a screen's styled comments), each shaped whole with
// `options` and its characters drawn in their runs' fonts (the system font
// at 12 points where a run has none, as a layout made without a font has
// it); they must not change afterwards. One with picture boxes, underlined
// or struck runs is only drawn ahead, not shaped.
void prepareTextsForDrawing(std::vector<std::string> texts, const UIFont& font,
                            std::vector<std::shared_ptr<const NSAttributedString>> attributed,
                            const TextLayout::Options& options, CGFloat scale,
                            OneShot<void()> done);

// Shapes `text` with `options` now, on the calling thread, and keeps it as
// prepareTextsForDrawing does, for every thread's layouts. For work that
// already runs off the main thread and hands its result over when it is
// done (a screen's serial queue making rows): the text is ready when the
// result arrives, where a job of its own could still be running then.
// Draws nothing: the characters a screen shows again and again are in the
// glyph caches after its first frame. Any thread.
void prepareTextOnThisThread(std::string_view text, const UIFont& font,
                             const TextLayout::Options& options);

// While held, preparations asked for wait on the main thread, in order,
// and are started when the hold ends: a test keeps a screen's names
// unprepared while its replies, read on the same queue, go on. Main thread.
void holdTextPreparationsForTesting(bool hold);

}  // namespace platform
