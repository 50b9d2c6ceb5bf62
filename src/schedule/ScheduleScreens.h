// The course-schedule screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "ScheduleViewController" in the screen factory.
void registerScheduleScreens();
}  // namespace talvenor
