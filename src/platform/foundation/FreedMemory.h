// platform::settleFreedMemory: the small blocks a burst of work has let go
// of, sorted back into the allocator now.
//
// glibc keeps freed small blocks aside, unsorted, and sorts all of them at
// the next larger request, whoever makes it. Work split into slices, one a
// pass of the main loop, that frees thousands of small blocks a slice (a
// batch's messages as they came off the wire, the models a row was measured
// with) would otherwise leave the sorting of every slice's blocks to one
// later pass: a frame lost long after the slices that each kept to their
// share. A slice that frees many calls this at its end, so each pass sorts
// only what it freed.
//
// Thread: any (the allocator locks what it sorts).
#pragma once

namespace platform {

void settleFreedMemory();

}  // namespace platform
