// The campus-information screens the frame makes by class name.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
// Registers "RoomViewController", "BusViewController" and
// "DeliveryViewController" in the screen factory.
void registerCampusScreens();
}  // namespace talvenor
